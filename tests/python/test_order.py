# SPDX-License-Identifier: BSD-3-Clause
"""order() against the program: the same bytes for the same diagram and
options, whichever way the diagram is given; the result as a mapping; the
algebraic loops as warnings or an exception."""
import json
import os
import pathlib
import signal
import subprocess
import sys
import threading
import time

import pytest

import blockorder
from conftest import MAKE_DIAGRAM, ORDER_ARGS, cli_args, example_paths, random_diagram, run_cli, run_module

MODES = [
    dict(order=order, lang=lang, delay_types=delay, algebraic_loops=algebraic)
    for order in ORDER_ARGS
    for lang in ("zh", "en")
    # With spaces as a shell user types them: "pid, unitdelay" names unitdelay.
    for delay, algebraic in [(None, "warn"), ("pid,limit", "error"), ((), "ignore"), ("pid, unitdelay", "error")]
]


def mode_id(mode):
    return "-".join(str(mode[k]) for k in ("order", "lang", "delay_types", "algebraic_loops"))


@pytest.mark.parametrize("mode", MODES, ids=mode_id)
@pytest.mark.parametrize("path", example_paths(), ids=os.path.basename)
def test_examples_give_the_programs_json(path, mode):
    status, out, _ = run_cli(path, "--format", "json", *cli_args(**mode))
    result, _, raised = run_module(path, **mode)
    assert result.to_json().encode("utf-8") == out
    # The program's exit status and the module's exception tell the same.
    assert raised == (mode["algebraic_loops"] == "error" and any(f["algebraic"] for f in result["feedback"]))
    assert status == (0 if result["ok"] and not raised else 1)


@pytest.mark.parametrize("order", list(ORDER_ARGS))
@pytest.mark.parametrize("lang,delay_types", [("en", None), ("zh", "gain,sum")])
def test_generated_diagrams_give_the_programs_json(generated, order, lang, delay_types, result_validator):
    for path in generated:
        mode = dict(order=order, lang=lang, delay_types=delay_types, algebraic_loops="ignore")
        _, out, _ = run_cli(path, "--format", "json", *cli_args(**mode))
        result, _, _ = run_module(path, **mode)
        assert result.to_json().encode("utf-8") == out, path
        errors = list(result_validator.iter_errors(dict(result)))
        assert not errors, (path, errors[:1])


@pytest.mark.parametrize("seed", range(6))
def test_a_dict_text_and_path_are_read_alike(tmp_path, seed, diagram_validator):
    diagram = random_diagram(100 + seed, 30)
    assert not list(diagram_validator.iter_errors(diagram))
    text = json.dumps(diagram, ensure_ascii=False, indent=2)
    path = tmp_path / "d.json"
    path.write_text(text, encoding="utf-8")
    _, out, _ = run_cli(str(path), "--format", "json", "--lang", "en", "--algebraic-loops", "ignore")
    for given in (diagram, text, "\n " + text, str(path), path, os.fsencode(path)):
        result, _, _ = run_module(given, lang="en", algebraic_loops="ignore")
        assert result.to_json().encode("utf-8") == out, type(given)


def test_a_non_utf8_file_name_is_kept_as_bytes(tmp_path):
    name = os.path.join(os.fsencode(tmp_path), b"diagram-\xff.json")
    with open(os.path.join(EXAMPLE_DIR, "split-merge.json"), "rb") as f:
        data = f.read()
    with open(name, "wb") as f:
        f.write(data)
    _, out, _ = run_cli(name, "--format", "json", "--lang", "en")
    assert blockorder.order(name, lang="en").to_json().encode() == out
    # A bad file is named in the message as the program names it.
    with open(name, "wb") as f:
        f.write(b'{"blocks": 3}')
    _, _, err = run_cli(name, "--lang", "en")
    with pytest.raises(blockorder.DiagramError) as caught:
        blockorder.order(name, lang="en")
    assert caught.value.message + "\n" == err
    assert "\\udcff" in caught.value.message  # the byte 0xff, written out as every message writes it


EXAMPLE_DIR = os.path.dirname(example_paths()[0])


def test_the_result_reads_as_a_read_only_mapping():
    result = blockorder.order(os.path.join(EXAMPLE_DIR, "tank-level.json"), lang="en")
    parsed = json.loads(result.to_json())
    assert dict(result) == parsed and result == parsed
    assert list(result) == list(parsed) and len(result) == len(parsed)
    assert result["levels"][0] == {"id": "LT101", "level": 1, "step": 1, "slack": 0}
    assert result.get("message", "none") == "none" and "levels" in result and "message" not in result
    # As a dict says it: the key itself.
    with pytest.raises(KeyError) as caught:
        result["message"]
    assert caught.value.args == ("message",)
    with pytest.raises(TypeError):
        result["ok"] = False
    from collections.abc import Mapping
    assert isinstance(result, Mapping)
    # What a caller does to a value stays out of the formats.
    result["levels"].clear()
    assert json.loads(result.to_json())["levels"][0]["id"] == "LT101"


def test_algebraic_loops_warn_raise_or_stay_quiet(tmp_path):
    # Two loops, one broken by a delay; the other is algebraic, which the
    # walk levels (the dataflow order refuses it).
    diagram = {
        "blocks": [{"id": "IN", "type": "input", "properties": {"InputKeyId": "AI"}},
                   {"id": "A", "type": "sum", "inPorts": 2}, {"id": "B", "type": "gain", "inPorts": 1},
                   {"id": "C", "type": "sum", "inPorts": 2}, {"id": "M", "type": "delay", "inPorts": 1},
                   {"id": "OUT", "type": "output", "inPorts": 2, "properties": {"OutputKeyId": "AO"}}],
        "wires": [{"from": "IN", "to": "A", "inPort": 0}, {"from": "B", "to": "A", "inPort": 1},
                  {"from": "A", "to": "B", "inPort": 0}, {"from": "IN", "to": "C", "inPort": 0},
                  {"from": "M", "to": "C", "inPort": 1}, {"from": "C", "to": "M", "inPort": 0},
                  {"from": "B", "to": "OUT", "inPort": 0}, {"from": "C", "to": "OUT", "inPort": 1}]}
    path = tmp_path / "loops.json"
    path.write_text(json.dumps(diagram))
    _, table, err = run_cli(str(path), "--order", "walk", "--lang", "en")
    algebraic_lines = [line for line in table.decode().splitlines() if ", algebraic:" in line]
    assert len(algebraic_lines) == 1 and len(err.splitlines()) == 1

    result, texts, raised = run_module(diagram, order="walk", lang="en")
    assert texts == algebraic_lines and not raised
    result, texts, raised = run_module(diagram, order="walk", lang="en", algebraic_loops="ignore")
    assert texts == [] and not raised
    with pytest.raises(blockorder.AlgebraicLoopError) as caught:
        blockorder.order(diagram, order="walk", lang="en", algebraic_loops="error")
    assert str(caught.value) == algebraic_lines[0]
    # The same levels; the run failed, as the program's JSON says.
    assert caught.value.result["levels"] == result["levels"] and result["ok"]
    assert not caught.value.result["ok"] and caught.value.result["errors"][0]["code"] == "algebraic-loop"
    # Delaying B too breaks both.
    result, texts, raised = run_module(diagram, order="walk", lang="en", delay_types=["delay", "gain"], algebraic_loops="error")
    assert texts == [] and not raised and not any(f["algebraic"] for f in result["feedback"])


# Each message quotes as every other message does: the value given and the
# names it may take in double quotes.
@pytest.mark.parametrize("options,error,says", [
    (dict(order="fastest"), ValueError, 'unknown order "fastest": use "dataflow" or "walk"'),
    (dict(algebraic_loops="loud"), ValueError, 'unknown algebraic_loops mode "loud": use "warn", "error" or "ignore"'),
    (dict(lang="fr"), ValueError, 'unknown language "fr": use "zh" or "en"'),
    (dict(lang=b"en"), ValueError, 'lang must be "zh", "en" or None, not bytes'),
    (dict(delay_types=[1, 2]), TypeError, "delay_types must be a str or an iterable of str"),
])
def test_bad_options_are_refused(options, error, says):
    with pytest.raises(error) as caught:
        blockorder.order({"blocks": []}, **options)
    assert str(caught.value) == says


def test_a_missing_file_raises_the_systems_error(tmp_path):
    with pytest.raises(FileNotFoundError):
        blockorder.order(str(tmp_path / "nothing.json"))
    with pytest.raises(IsADirectoryError):
        blockorder.order(tmp_path)
    with pytest.raises(TypeError):
        blockorder.order(42)


@pytest.mark.parametrize("locale,expect", [("zh_CN.UTF-8", "未关联"), ("C", "not all input ports are connected")])
def test_without_lang_the_locale_decides_as_for_the_program(locale, expect):
    path = os.path.join(EXAMPLE_DIR, "wiring-errors.json")
    env = {k: v for k, v in os.environ.items() if k not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES")}
    env["LANG"] = locale
    _, out, _ = run_cli(path, "--format", "json", env=env)
    line = "import sys, blockorder; sys.stdout.buffer.write(blockorder.order(sys.argv[1]).to_json().encode())"
    done = subprocess.run([sys.executable, "-c", line, path], capture_output=True, env=env, check=True)
    assert done.stdout == out
    assert expect in json.loads(out)["message"]


def test_threads_order_at_once_each_in_its_language():
    paths = example_paths()
    expected = {(path, lang): blockorder.order(path, lang=lang, algebraic_loops="ignore").to_json()
                for path in paths for lang in ("zh", "en")}
    failures = []
    start = threading.Barrier(4)

    def run(lang):
        start.wait()
        for _ in range(15):
            for path in paths:
                got = blockorder.order(path, lang=lang, algebraic_loops="ignore").to_json()
                if got != expected[(path, lang)]:
                    failures.append((path, lang))

    threads = [threading.Thread(target=run, args=(lang,)) for lang in ("zh", "en", "zh", "en")]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert failures == []


def test_a_device_or_fifo_is_read_up_to_the_programs_limit(tmp_path):
    # What the program refuses, the module refuses, after as many bytes.
    status, _, err = run_cli("/dev/zero", "--lang", "en")
    assert status == 2 and "larger than the 1024 MiB" in err
    with pytest.raises(blockorder.DiagramError, match="larger than the 1024 MiB that the reader takes"):
        blockorder.order("/dev/zero", lang="en")
    # A FIFO is read to its end.
    fifo = tmp_path / "diagram.fifo"
    os.mkfifo(fifo)
    text = json.dumps(random_diagram(3, 40)).encode("utf-8")
    writer = threading.Thread(target=fifo.write_bytes, args=(text,))
    writer.start()
    result = blockorder.order(fifo, lang="en", algebraic_loops="ignore")
    writer.join()
    assert result == blockorder.order(text.decode("utf-8"), lang="en", algebraic_loops="ignore")


INTERRUPT_SCRIPT = """
import sys, time
import blockorder
print("ordering", flush=True)
try:
    blockorder.order(sys.argv[1], algebraic_loops="ignore")
    print("finished", flush=True)
except KeyboardInterrupt:
    print("interrupted", flush=True)
"""


def test_ctrl_c_interrupts_a_long_order(tmp_path):
    path = tmp_path / "large.json"
    with open(path, "wb") as out:
        subprocess.run([MAKE_DIAGRAM, "plant", "600000", "4"], stdout=out, check=True)
    for pause in (0.1, 0.4):
        child = subprocess.Popen([sys.executable, "-c", INTERRUPT_SCRIPT, str(path)], stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
        assert child.stdout.readline() == b"ordering\n"
        time.sleep(pause)
        child.send_signal(signal.SIGINT)
        sent = time.monotonic()
        line = child.stdout.readline()
        answered = time.monotonic() - sent
        _, err = child.communicate(timeout=120)
        # Answered at once, and the work left behind does not spoil the exit.
        assert (line, child.returncode) == (b"interrupted\n", 0), err.decode(errors="replace")
        assert answered < 0.5, answered
