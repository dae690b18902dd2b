# SPDX-License-Identifier: BSD-3-Clause
"""Tree and Block: the library driven from Python gives what order() reports
for the same diagram; blocks live while a tree holds them; trees are
independent and are checked on threads at once, without the GIL."""
import gc
import json
import sys
import threading
import weakref

import pytest

import blockorder
from conftest import example_paths, generated_files, random_diagram
from tree_of import build


def wire_dict(wire, ids):
    return {"from": ids[id(wire.src)], "outPort": wire.out_port, "to": ids[id(wire.dst)], "inPort": wire.in_port}


def diagrams(tmp_dir):
    for path in example_paths() + generated_files(tmp_dir):
        with open(path, encoding="utf-8") as f:
            yield path, json.load(f)


@pytest.mark.parametrize("lang", ["en", "zh"])
def test_a_tree_reports_what_order_reports(tmp_path, lang):
    for path, diagram in diagrams(str(tmp_path)):
        expected = blockorder.order(diagram, order="walk", lang=lang, algebraic_loops="ignore")
        tree, blocks = build(diagram, lang)
        ids = {id(block): key for key, block in blocks.items()}
        assert tree.check() == expected["ok"], path
        if expected["ok"]:
            assert {e["id"]: e["level"] for e in expected["levels"]} == {k: b.level for k, b in blocks.items()}
            assert tree.message == "" and tree.findings == [] and tree.failed == []
        else:
            assert tree.message == expected["message"]
            assert [ids[id(b)] for b in tree.failed] == expected["failedBlocks"]
            assert [(f.code, f.text.rstrip("^") if f.block else f.text, ids[id(f.block)] if f.block else None)
                    for f in tree.findings] == [(e["code"], e["text"], e["block"]) for e in expected["errors"]]
            assert all(b.level == 0 for b in blocks.values()) or tree.findings[0].code not in ("no-root",)
        loops = tree.feedback_loops
        assert [[ids[id(b)] for b in loop.blocks] for loop in loops] == expected["loops"]
        for loop, feedback in zip(loops, expected["feedback"]):
            assert [wire_dict(w, ids) for w in loop.cycle] == feedback["cycle"]
            assert [wire_dict(w, ids) for w in loop.cut_wires] == feedback["cutWires"]
            assert loop.entry is loop.cycle[0].src


def small_tree():
    a = blockorder.Block("input", "Level", properties={"InputKeyId": "LT-101"})
    b = blockorder.Block("pid", "PID", 1)
    c = blockorder.Block("output", "Valve", 1, {"OutputKeyId": "FV-101"})
    tree = blockorder.Tree(lang="en")
    for block in (a, b, c):
        tree.add(block)
    assert tree.connect(b, a) and tree.connect(c, b, 0, 0)
    return tree, (a, b, c)


def test_a_tree_keeps_its_blocks_alive_and_lets_them_go():
    tree, blocks = small_tree()
    refs = [weakref.ref(b) for b in blocks]
    del blocks
    gc.collect()
    assert all(r() is not None for r in refs)
    assert tree.check() and [r().level for r in refs] == [1, 2, 3]
    assert [b is r() for b, r in zip(tree.blocks, refs)] == [True] * 3
    del tree
    gc.collect()
    assert all(r() is None for r in refs)


def test_references_follow_adds_and_clears():
    block = blockorder.Block("gain", "G", 0)
    base = sys.getrefcount(block)
    tree = blockorder.Tree()
    tree.add(block)
    tree.add(block)  # two nodes, two references
    assert sys.getrefcount(block) == base + 2 and len(tree) == 2
    tree.clear()
    assert sys.getrefcount(block) == base and len(tree) == 0
    tree.add(block)
    del tree
    gc.collect()
    assert sys.getrefcount(block) == base


def test_blocks_outlive_a_deleted_tree():
    tree, (a, b, c) = small_tree()
    assert tree.check()
    del tree
    gc.collect()
    assert (a.level, b.level, c.level) == (1, 2, 3)
    b.name = "Renamed"
    again = blockorder.Tree()
    for block in (a, b, c):
        again.add(block)
    assert again.connect(b, a) and again.connect(c, b)
    assert again.check() and c.level == 3


def test_what_failed_stays_with_its_blocks_after_a_clear():
    tree, (a, b, c) = small_tree()
    c.set_property("OutputKeyId", None)
    assert not tree.check()
    assert tree.message == "Valve output measurement point not set^"
    findings, failed = tree.findings, tree.failed
    tree.clear()
    del c
    gc.collect()
    # The cleared tree is new; what was taken from it before keeps its blocks.
    assert (tree.message, tree.findings, tree.failed) == ("", [], [])
    finding, = findings
    assert finding.code == "output-point-unset" and finding.block.name == "Valve"
    assert failed == [finding.block]


def test_connect_refuses_unknown_blocks_and_fed_inputs():
    tree, (a, b, c) = small_tree()
    stranger = blockorder.Block("gain", "S", 1)
    assert not tree.connect(stranger, a)
    assert not tree.connect(b, stranger)
    assert not tree.connect(b, c, 0, 0)  # input 0 of b is fed already
    b.in_ports = 2                       # one more input, not wired
    assert not tree.check()
    assert tree.findings[0].code == "inputs-unwired" and tree.findings[0].wired_ports == [0]
    assert tree.findings[0].in_ports == 2


def test_block_properties():
    block = blockorder.Block(properties={"s": "text", "i": 3, "f": 0.5, "b": True})
    assert block.properties == {"s": "text", "i": 3, "f": 0.5, "b": True}
    block.set_property("i", None)
    assert "i" not in block.properties
    block.properties = {"only": "this"}
    assert block.properties == {"only": "this"}
    for bad, error in [([1], TypeError), (2 ** 70, OverflowError)]:
        with pytest.raises(error):
            block.set_property("x", bad)
    with pytest.raises(TypeError):
        block.properties = {"ok": 1, "bad": object()}
    assert block.properties == {"only": "this"}  # a refused dict changes nothing
    with pytest.raises(ValueError):
        block.set_property("", 1)
    with pytest.raises(AttributeError):
        block.level = 3


def test_trees_do_not_disturb_each_other():
    first, blocks = small_tree()
    second = blockorder.Tree(lang="zh")
    second.add(blockorder.Block("input", "Lone"))  # no measurement point
    assert not second.check()
    blockorder.order({"blocks": [{"id": "X", "type": "output"}]})
    assert first.message == "" and first.check()
    assert second.message == "Lone 输入测点未设置^"
    assert [b.level for b in blocks] == [1, 2, 3]


def chain(blocks, loops):
    """A long diagram whose check takes a while: a chain with feedback loops."""
    diagram = {"blocks": [{"id": "B0", "type": "input", "properties": {"InputKeyId": "AI"}}], "wires": []}
    for b in range(1, blocks):
        back = b % (blocks // loops) == 0
        diagram["blocks"].append({"id": f"B{b}", "type": "sum", "inPorts": 2 if back else 1})
        diagram["wires"].append({"from": f"B{b - 1}", "to": f"B{b}", "inPort": 0})
        if back:
            diagram["wires"].append({"from": f"B{b + 1 if b + 1 < blocks else b}", "to": f"B{b}", "inPort": 1})
    return diagram


def test_two_trees_check_at_once_on_two_threads():
    diagrams = [chain(60000, 50), random_diagram(7, 400)]
    expected = []
    for diagram in diagrams:
        tree, blocks = build(diagram)
        expected.append((tree.check(), tree.message, {k: b.level for k, b in blocks.items()}))
    built = [build(diagram) for diagram in diagrams]
    got = [None, None]
    start = threading.Barrier(2)

    def run(i):
        tree, blocks = built[i]
        start.wait()
        for _ in range(3):
            ok = tree.check()
        got[i] = (ok, tree.message, {k: b.level for k, b in blocks.items()})

    threads = [threading.Thread(target=run, args=(i,)) for i in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert got == expected


def test_a_check_runs_without_the_gil_and_refuses_changes_meanwhile():
    tree, blocks = build(chain(200000, 100))
    one = blocks["B1"]
    other = blockorder.Tree()
    other.add(one)
    refusals = set()
    spins = 0
    thread = threading.Thread(target=tree.check)
    thread.start()
    while thread.is_alive():
        spins += 1
        for name, change in [("block", lambda: setattr(one, "name", one.name)),
                             ("add", lambda: tree.add(one)),
                             ("other tree", other.check)]:
            try:
                change()
            except RuntimeError:
                refusals.add(name)
    thread.join()
    # This thread ran while the check did, and every change was refused.
    assert spins > 100 and refusals == {"block", "add", "other tree"}
    assert blocks["B199999"].level > 0


@pytest.mark.parametrize("call,error", [
    (lambda: blockorder.Tree(lang="de"), ValueError),
    (lambda: blockorder.Tree().check(order="fastest"), ValueError),
    (lambda: blockorder.Tree().set_delayed_inputs(blockorder.Block(), "0"), TypeError),
    (lambda: blockorder.Tree().add(None), TypeError),
    (lambda: blockorder.Tree().connect(blockorder.Block(), "B"), TypeError),
    (lambda: blockorder.Tree().connect(blockorder.Block(), blockorder.Block(), 2 ** 40), TypeError),
])
def test_bad_arguments_are_refused(call, error):
    with pytest.raises(error):
        call()


def test_a_tree_refuses_choices_in_the_words_order_uses():
    for call, options in [(blockorder.Tree, dict(lang="de")), (blockorder.Tree().check, dict(order="fastest"))]:
        with pytest.raises(ValueError) as from_tree:
            call(**options)
        with pytest.raises(ValueError) as from_order:
            blockorder.order({"blocks": []}, **options)
        assert str(from_tree.value) == str(from_order.value)


def test_blocks_made_and_dropped_in_any_order_keep_their_own_contents():
    # Many blocks, dropped in a scattered order and made again into the
    # room they left.
    count = 10000
    blocks = [blockorder.Block("gain", f"G{n}", n % 3, {"k": n}) for n in range(count)]
    kept = {n: b for n, b in enumerate(blocks) if n % 7 in (1, 4)}
    del blocks
    gc.collect()
    again = [blockorder.Block("sum", f"S{n}", 1, {"k": -n}) for n in range(count)]
    # Blocks of one type share its text; a new type for one is its own.
    kept[1].type = "pid"
    assert kept[1].type == "pid" and kept[4].type == "gain"
    kept[1].type = "gain"
    for n, block in kept.items():
        assert (block.type, block.name, block.in_ports, block.properties) == ("gain", f"G{n}", n % 3, {"k": n})
    for n, block in enumerate(again):
        assert (block.type, block.name, block.in_ports, block.properties) == ("sum", f"S{n}", 1, {"k": -n})
    # A chain through all of them levels as a chain.
    tree = blockorder.Tree(lang="en")
    chain = [blockorder.Block("input", "in", 0, {"InputKeyId": "p"})] + list(kept.values()) + again
    for block in chain:
        block.in_ports = 0 if block is chain[0] else 1
        tree.add(block)
    for src, dst in zip(chain, chain[1:]):
        assert tree.connect(dst, src)
    chain.append(blockorder.Block("output", "out", 1, {"OutputKeyId": "q"}))
    tree.add(chain[-1])
    assert tree.connect(chain[-1], chain[-2])
    assert tree.check(order="dataflow"), tree.message
    assert list(tree.levels()) == list(range(1, len(chain) + 1))
