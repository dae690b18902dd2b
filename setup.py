# SPDX-License-Identifier: BSD-3-Clause
"""The Python package from the project's CMake build: the module, its
stubs and py.typed as `cmake --install` lays them out, with the project's
shared libraries and translations inside the package (the module looks
beside itself for both), so that the wheel stands alone.

BLOCKORDER_CMAKE_BUILD_DIR names a configured build tree to build in
(the tests use their own); otherwise one is configured under build/pip."""
import glob
import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = os.path.dirname(os.path.abspath(__file__))
BASE = os.environ.get("BLOCKORDER_PIP_BUILD_BASE", os.path.join(ROOT, "build", "pip"))


def version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(BlockOrder\s+VERSION\s+([0-9.]+)", f.read()).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = os.environ.get("BLOCKORDER_CMAKE_BUILD_DIR") or os.path.join(BASE, "cmake")
        if not os.path.exists(os.path.join(build, "CMakeCache.txt")):
            subprocess.run(["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                            f"-DPython_EXECUTABLE={sys.executable}", "-DBLOCKORDER_BUILD_PYTHON=ON",
                            "-DBLOCKORDER_BUILD_TESTS=OFF", "-DBLOCKORDER_BUILD_BENCH=OFF",
                            "-DBLOCKORDER_CONSUMER_TEST=OFF"], check=True)
        # All of it: the install that the package is taken from installs every part.
        subprocess.run(["cmake", "--build", build, "-j", str(os.cpu_count() or 2)], check=True)
        stage = os.path.join(BASE, "stage")
        shutil.rmtree(stage, ignore_errors=True)
        subprocess.run(["cmake", "--install", build, "--prefix", stage], check=True, stdout=subprocess.DEVNULL)
        init, = glob.glob(os.path.join(stage, "lib*", "**", "blockorder", "__init__.py"), recursive=True)
        package = os.path.join(os.path.abspath(self.build_lib), "blockorder")
        shutil.rmtree(package, ignore_errors=True)
        shutil.copytree(os.path.dirname(init), package)
        # Each library under the name the module asks for (its soname), the link copied as the file it names.
        for library in glob.glob(os.path.join(stage, "lib*", "**", "lib*.so.*"), recursive=True):
            if re.search(r"\.so\.\d+$", library):
                shutil.copy(library, package)
        shutil.copytree(os.path.join(stage, "share", "blockorder", "translations"),
                        os.path.join(package, "translations"))
        built = self.get_ext_fullpath(ext.name)
        if not os.path.exists(built):
            raise RuntimeError(f"the build did not make {built}")


os.makedirs(BASE, exist_ok=True)
setup(
    version=version(),
    ext_modules=[Extension("blockorder._blockorder", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
    options={"build": {"build_base": BASE}, "egg_info": {"egg_base": BASE}},
    zip_safe=False,
)
