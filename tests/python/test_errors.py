# SPDX-License-Identifier: BSD-3-Clause
"""A diagram that cannot be read raises DiagramError with the reader's
message, as the program prints it ("FILE:LINE:COLUMN: what"), and where in
the text the fault is."""
import os

import pytest

import blockorder
from conftest import run_cli

# Each text, what its message says, and the text that begins where the
# fault is (its nth occurrence): a key at fault, a wire's or a block's brace.
BAD = [
    ("Empty", "  \n", "the file holds no JSON", None),
    ("Syntax", '{"blocks": [\n  {"id": "A",, "x": 1}]}', "where a string belongs", (', "x"', 0)),
    ("Unfinished", '{"blocks": [\n', "the file ends before the JSON does", None),
    ("RepeatedKey", '{"blocks": [{"id": "A", "id": "B"}]}', "repeated", ('"id": "B"', 0)),
    ("Nul", '{"blocks": [\x00]}', "a NUL byte", ("\x00", 0)),
    ("NotAnObject", '[1, 2]', "must be an object", ("[", 0)),
    ("BlocksNotArray", '{"blocks": 3,\n "wires": []}', '"blocks" must be an array', ("3", 0)),
    ("BlockWithoutId", '{"blocks": [\n {"type": "gain"}\n]}', 'needs an "id"', ('{"type"', 0)),
    ("WideBeforeFault", '{"blocks": [\n{"id": "液位", "inPorts": -1}]}', '"inPorts" must be', ('"inPorts"', 0)),
    ("UnknownBlock", '{"blocks": [{"id": "A", "inPorts": 1}],\n "wires": [{"from": "Z", "to": "A"}]}',
     'names the unknown block "Z"', ('"from"', 0)),
    ("PortFedTwice", '{"blocks": [{"id": "A", "inPorts": 1}], "wires": [{"from": "A", "to": "A"},\n'
     ' {"from": "A", "to": "A"}]}', "already feeds", ('{"from"', 1)),
    ("NotUtf8", b'{"blocks": [{"id": "\xff"}]}', "not UTF-8", None),
]


def where(text, mark):
    """The offset, line and column (characters, from 1) where mark begins."""
    if mark is None:
        return None
    found, nth = mark
    at = text.index(found)
    for _ in range(nth):
        at = text.index(found, at + 1)
    before = text[:at]
    return len(before.encode("utf-8")), before.count("\n") + 1, len(before.rsplit("\n", 1)[-1]) + 1


@pytest.mark.parametrize("name,text,says,mark", BAD, ids=[row[0] for row in BAD])
def test_bad_text_raises_the_readers_error(tmp_path, name, text, says, mark):
    data = text if isinstance(text, bytes) else text.encode("utf-8")
    path = tmp_path / f"{name}.json"
    path.write_bytes(data)
    status, _, err = run_cli(str(path), "--lang", "en")
    assert status == 2
    with pytest.raises(blockorder.DiagramError) as caught:
        blockorder.order(str(path), lang="en")
    error = caught.value
    assert isinstance(error, ValueError)
    assert error.message + "\n" == err
    assert str(error) == error.message and says in error.message
    # The message names the place given as attributes.
    assert error.message.startswith(f"{path}:{error.line}:{error.column}: ")
    if mark is not None:
        assert (error.offset, error.line, error.column) == where(text, mark)
    else:
        assert error.line == data[:error.offset].count(b"\n") + 1
    # As text, the same, under the text's own name.
    if isinstance(text, str) and text.lstrip()[:1] in "{[" and text.strip():
        with pytest.raises(blockorder.DiagramError) as as_text:
            blockorder.order(text, lang="en")
        assert as_text.value.message == error.message.replace(str(path), "<string>", 1)
        assert (as_text.value.offset, as_text.value.line, as_text.value.column) == (error.offset, error.line, error.column)


@pytest.mark.parametrize("diagram,says", [
    ({"blocks": [{"id": "A", "inPorts": "two"}]}, '"inPorts" must be a whole number'),
    ({"blocks": [{"id": "A"}, {"id": "A"}]}, 'repeats the id "A"'),
    ({"blocks": [{"id": "A", "properties": {"p": [1]}}]}, 'property "p" must be a string or a number'),
    ({"blocks": [{"id": "A", "properties": {"p": float("nan")}}]}, "Out of range float"),
    ({"blocks": [{"id": "A", "properties": {"p": {1, 2}}}]}, "not JSON serializable"),
    ({"blocks": [{"id": "\ud800"}]}, "surrogate"),
])
def test_a_bad_dict_raises_without_a_place(diagram, says):
    with pytest.raises(blockorder.DiagramError) as caught:
        blockorder.order(diagram, lang="en")
    error = caught.value
    assert error.message.startswith("<dict>: ") and says in error.message
    assert (error.offset, error.line, error.column) == (None, None, None)


def test_an_error_is_in_the_language_asked_for(tmp_path):
    path = tmp_path / "bad.json"
    path.write_text('{"blocks": [{"type": "gain"}]}')
    for lang in ("zh", "en"):
        _, _, err = run_cli(str(path), "--lang", lang)
        with pytest.raises(blockorder.DiagramError) as caught:
            blockorder.order(os.fspath(path), lang=lang)
        assert caught.value.message + "\n" == err
