# SPDX-License-Identifier: BSD-3-Clause
"""The stubs, checked by mypy --strict: a typed program passes, and option
values the module refuses at run time are refused before it; help() shows
the real parameter names."""
import os
import re
import subprocess
import sys

import pytest

import blockorder
from conftest import ROOT

TYPED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "typed")


def mypy(tmp_path, name):
    # The package as built: its __init__.pyi and py.typed.
    env = dict(os.environ, MYPYPATH=os.path.dirname(os.path.dirname(os.path.abspath(blockorder.__file__))))
    done = subprocess.run([sys.executable, "-m", "mypy", "--strict", "--cache-dir", str(tmp_path / "cache"),
                           "--no-error-summary", os.path.join(TYPED, name)], capture_output=True, text=True, env=env)
    return done.returncode, done.stdout


def test_mypy_strict_takes_a_typed_program_and_refuses_wrong_choices(tmp_path):
    pytest.importorskip("mypy")
    status, out = mypy(tmp_path, "example.py")
    assert (status, out) == (0, "")
    status, out = mypy(tmp_path, "wrong.py")
    with open(os.path.join(TYPED, "wrong.py"), encoding="utf-8") as f:
        marked = {n for n, line in enumerate(f, 1) if "# refused" in line}
    assert status == 1 and {int(n) for n in re.findall(r"wrong\.py:(\d+): error", out)} == marked, out


def test_the_typed_program_runs():
    sys.path.insert(0, TYPED)
    try:
        import example
    finally:
        sys.path.remove(TYPED)
    assert example.checked() == [1, 1]
    assert example.levels_of(os.path.join(ROOT, "examples", "tank-level.json"))["LT101"] == 1


def test_help_shows_the_parameters_as_the_stubs_type_them():
    first = blockorder.order.__doc__.split("\n\n")[0]
    for shown in ["order(diagram: dict | str | bytes | os.PathLike, *", "order: Literal['dataflow', 'walk'] = 'dataflow'",
                  "delay_types: str | Iterable[str] | None = None", "lang: Literal['zh', 'en'] | None = None",
                  "-> blockorder.Result"]:
        assert shown in first, first
    # The choices as the stubs name them, in their order.
    with open(os.path.join(ROOT, "python", "blockorder.pyi"), encoding="utf-8") as f:
        stubs = f.read()
    choice = {name: re.search(rf"^{name} = Literal\[(.*)\]$", stubs, re.M).group(1).replace('"', "'")
              for name in ("Order", "Language")}
    for call, signature in [
            (blockorder.Tree.__init__, f"__init__(self, *, lang: Literal[{choice['Language']}] | None = None) -> None"),
            (blockorder.Tree.check, f"check(self, *, order: Literal[{choice['Order']}] = 'walk') -> bool")]:
        assert call.__doc__.split("\n")[0] == signature
    for call in (blockorder.Tree.set_delayed_inputs, blockorder.Tree.clear_delayed_inputs):
        assert "block: blockorder.Block, in_port: Optional[int] = None) -> bool" in call.__doc__
