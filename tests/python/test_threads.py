# SPDX-License-Identifier: BSD-3-Clause
"""Trees and results used from threads while checks run without the GIL:
nothing is read half done, a cleared tree is a new tree, a language waits
no longer than the calls already running, and threads still inside a call
when the interpreter exits let it exit cleanly."""
import os
import subprocess
import sys
import textwrap
import threading
import time

import pytest

import blockorder
from test_tree import chain
from tree_of import build


def unbound_inputs(count):
    """A diagram whose check fails with one entry per block: a long error text, rewritten by every check."""
    return {"blocks": [{"id": f"I{b}", "type": "input", "name": f"Input {b}"} for b in range(count)], "wires": []}


def run_while(thread, read):
    """Calls read() until thread ends; the number of calls."""
    reads = 0
    while thread.is_alive():
        read()
        reads += 1
    return reads


def test_a_running_check_is_read_as_the_last_finished_one():
    tree, blocks = build(unbound_inputs(60000))
    one = blocks["I0"]
    # Before any check the tree reads as new; each later read is the first
    # check's outcome, never a text being written.
    states = {("", 0, 0)}
    seen = set()
    refused = set()
    thread = threading.Thread(target=lambda: [tree.check() for _ in range(6)])

    def read():
        seen.add((tree.message, len(tree.failed), len(tree.findings)))
        assert len(tree) == 60000 and len(tree.blocks) == 60000 and tree.lang == "en"
        try:
            one.level
        except RuntimeError:
            refused.add("level")
        if repr(one).endswith("level=(being checked))"):
            refused.add("repr")

    thread.start()
    reads = run_while(thread, read)
    thread.join()
    assert not tree.check()
    states.add((tree.message, 60000, 60000))
    assert tree.message.count("^") == 60000
    assert reads > 20 and seen <= states and (tree.message, 60000, 60000) in seen
    assert refused == {"level", "repr"}


def fill(tree, diagram):
    """Adds diagram's blocks and wires to tree; its blocks by id."""
    blocks = {}
    for entry in diagram["blocks"]:
        blocks[entry["id"]] = blockorder.Block(entry.get("type", ""), entry.get("name", entry["id"]),
                                               entry.get("inPorts", 0), entry.get("properties"))
        tree.add(blocks[entry["id"]])
    for wire in diagram["wires"]:
        assert tree.connect(blocks[wire["to"]], blocks[wire["from"]], wire.get("inPort", 0), wire.get("outPort", 0))
    return blocks


def test_a_cleared_tree_is_a_new_tree():
    big = chain(120000, 40)
    tree = blockorder.Tree(lang="en")
    fill(tree, big)
    assert tree.check()
    tree.add(blockorder.Block("output", "Unbound"))
    assert not tree.check() and tree.findings
    tree.clear()
    assert (len(tree), tree.blocks, tree.message, tree.failed, tree.findings) == (0, [], "", [], [])
    assert tree.feedback_loops == [] and not tree.check() and tree.findings[0].code == "no-root"

    # Filled again, it reports what a new tree reports, naming its blocks.
    faulty = {"blocks": [{"id": "A", "type": "input"}, {"id": "B", "type": "gain", "inPorts": 2}],
              "wires": [{"from": "A", "to": "B"}]}
    tree.clear()
    blocks = fill(tree, faulty)
    new = blockorder.Tree(lang="en")
    fill(new, faulty)
    assert not tree.check() and not new.check()
    assert tree.message == new.message
    assert [(f.code, f.block.name) for f in tree.findings] == [(f.code, f.block.name) for f in new.findings]
    assert tree.failed == [blocks["A"], blocks["B"]]

    # And its blocks are guarded while it checks.
    tree.clear()
    blocks = fill(tree, big)
    one = blocks["B1"]
    refused = []

    def change():
        try:
            one.in_ports = one.in_ports
        except RuntimeError:
            refused.append(True)
        else:
            refused.append(False)

    thread = threading.Thread(target=lambda: [tree.check() for _ in range(4)])
    thread.start()
    run_while(thread, change)
    thread.join()
    assert refused.count(True) > 20 and tree.check()


def test_a_language_waits_no_longer_than_the_calls_running():
    # Trees in English, checked back to back on four threads, so that some
    # English call is nearly always running; meanwhile calls in Chinese.
    trees = [build(chain(150000, 30))[0] for _ in range(4)]
    stop = threading.Event()
    longest = [0.0] * len(trees)
    calls = [0] * len(trees)

    def english(i):
        while not stop.is_set():
            started = time.monotonic()
            trees[i].check()
            longest[i] = max(longest[i], time.monotonic() - started)
            calls[i] += 1

    workers = [threading.Thread(target=english, args=(i,)) for i in range(len(trees))]
    for worker in workers:
        worker.start()
    waits = []
    try:
        while min(calls) < 2:
            time.sleep(0.01)
        for _ in range(8):
            chinese = blockorder.Tree(lang="zh")
            chinese.add(blockorder.Block("input", "孤立"))
            started = time.monotonic()
            done = threading.Thread(target=chinese.check)
            done.start()
            done.join(timeout=60)
            waits.append(time.monotonic() - started)
            assert not done.is_alive(), "the call in Chinese was not served while English calls overlapped"
            assert chinese.message == "孤立 输入测点未设置^"
            time.sleep(0.02)
    finally:
        stop.set()
        for worker in workers:
            worker.join()
    # Its turn comes once the calls running when it came have ended: at most
    # one call's time (of a call as long as any here); beside that it waits
    # for the GIL, which a call starting holds while it looks for blocks
    # shared with the trees being checked (slow under the sanitizers). A
    # starved call waits a hundred calls and more.
    assert max(waits) < 4 * max(longest) + 0.25, (waits, longest)


EXIT_SCRIPT = textwrap.dedent("""
    import sys, threading, time
    sys.path.insert(0, sys.argv[1])
    import blockorder
    from test_tree import chain
    from tree_of import build

    what = sys.argv[2]
    result = blockorder.order({"blocks": [{"id": "A", "type": "input", "properties": {"InputKeyId": "AI"}},
                                          {"id": "B", "type": "output", "inPorts": 1,
                                           "properties": {"OutputKeyId": "AO"}}],
                               "wires": [{"from": "A", "to": "B"}]})
    started = threading.Barrier(5)

    def run():
        tree, _ = build(chain(60000, 20))  # one tree per thread, built on it
        call = {"check": tree.check, "svg": result.svg, "loops": lambda: tree.feedback_loops}[what]
        started.wait()
        while True:
            call()

    for _ in range(4):
        threading.Thread(target=run, daemon=True).start()
    started.wait()
    time.sleep(float(sys.argv[3]))
    print("exiting", flush=True)
""")


@pytest.mark.parametrize("what", ["check", "svg", "loops"])
def test_threads_inside_a_call_at_exit_let_the_interpreter_exit(what):
    here = os.path.dirname(os.path.abspath(__file__))
    for delay in ("0.05", "0.2", "0.5"):
        done = subprocess.run([sys.executable, "-c", EXIT_SCRIPT, here, what, delay], capture_output=True,
                              timeout=120)
        assert (done.returncode, done.stdout) == (0, b"exiting\n"), done.stderr.decode(errors="replace")
