# SPDX-License-Identifier: BSD-3-Clause
"""pip installs the source tree into a fresh virtual environment that sees
Debian's packages (--system-site-packages, no index), and the package
imports, orders an example in both languages, shows its version and
metadata, and uninstalls leaving nothing of it.

usage: pip_installed.py SOURCE_DIR BUILD_DIR WORK_DIR EXAMPLES"""
import os
import shutil
import subprocess
import sys

source, build, work, examples = sys.argv[1:5]
shutil.rmtree(work, ignore_errors=True)
venv = os.path.join(work, "venv")
subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", venv], check=True)
python = os.path.join(venv, "bin", "python")
env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "LD_PRELOAD")}
env.update(BLOCKORDER_CMAKE_BUILD_DIR=build, BLOCKORDER_PIP_BUILD_BASE=os.path.join(work, "pip"),
           PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1")


def run(*args, **kwargs):
    return subprocess.run([python, *args], check=True, capture_output=True, text=True, env=env, cwd=work, **kwargs)


run("-m", "pip", "install", "--no-build-isolation", "--no-index", source)
probe = """
import importlib.metadata, sys, blockorder
result = blockorder.order(sys.argv[1], lang="en")
print(blockorder.__file__.startswith(sys.prefix), blockorder.__version__ == importlib.metadata.version("blockorder"))
print(result["levels"][0], blockorder.order(sys.argv[2], lang="zh")["errors"][0]["code"])
"""
out = run("-c", probe, os.path.join(examples, "tank-level.json"), os.path.join(examples, "wiring-errors.json")).stdout
expected = "True True\n{'id': 'LT101', 'level': 1, 'slack': 0, 'step': 1} input-point-unset\n"
if out != expected:
    sys.exit(f"the pip-installed package gave:\n{out}")
site = run("-c", "import sysconfig; print(sysconfig.get_path('platlib'))").stdout.strip()
run("-m", "pip", "uninstall", "-y", "blockorder")
left = [name for name in os.listdir(site) if name.startswith("blockorder")]
gone = subprocess.run([python, "-c", "import blockorder"], capture_output=True, env=env, cwd=work)
if left or gone.returncode == 0:
    sys.exit(f"pip uninstall left {left}; import gives {gone.returncode}")
print("installed, ran and uninstalled")
