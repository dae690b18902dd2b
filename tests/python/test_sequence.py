# SPDX-License-Identifier: BSD-3-Clause
"""The sequence from Python: order() gives the program's steps, schedule and
explanations; a Tree gives the library's sequence, priorities, warnings,
stages and schedule, the same as order() for the same diagram."""
import json
import os

import pytest

import blockorder
from conftest import EXAMPLES, generated_files, run_cli
from tree_of import build


def without_delays(diagram):
    """The diagram as a Tree sees it: a Tree reads no delaying property."""
    for block in diagram["blocks"]:
        for key in ("delaysOutput", "delayedInputs"):
            (block.get("properties") or {}).pop(key, None)
    return diagram


def test_a_tree_gives_the_sequence_of_order(tmp_path):
    ordered = []
    for seed, path in enumerate(generated_files(str(tmp_path))):
        with open(path, encoding="utf-8") as f:
            diagram = without_delays(json.load(f))
        for entry in diagram["blocks"][::3]:
            entry.setdefault("properties", {})["priority"] = (seed * 7 + len(entry["id"])) % 5 - 2
        ordered.append(same_as_order(diagram))
    assert sum(ordered) >= 4, ordered  # the acyclic kinds at least: dag, chain, plant, a random one


def same_as_order(diagram):
    expected = blockorder.order(diagram, delay_types=(), lang="en", algebraic_loops="ignore")
    tree, blocks = build(diagram)
    ids = {id(block): key for key, block in blocks.items()}
    for entry in diagram["blocks"]:
        priority = (entry.get("properties") or {}).get("priority", 0)
        assert tree.set_priority(blocks[entry["id"]], priority)
    assert tree.check(order="dataflow") == expected["ok"]
    if not expected["ok"]:
        assert tree.sequence == [] and tree.stages is None and tree.warnings == [] and tree.positions() is None
        return False
    assert [ids[id(b)] for b in tree.sequence] == [e["id"] for e in expected["levels"]]
    assert [w.text.rstrip("^") for w in tree.warnings] == \
        [w["message"] for w in expected["warnings"] if w["code"] == "priority-overridden"]
    stages = tree.stages
    assert stages["widths"] == expected["summary"]["widths"]
    assert [ids[id(b)] for b in stages["critical_path"]] == expected["summary"]["criticalPath"]
    # In bulk, node by node in the order added: the same places and levels.
    step_of = {entry["id"]: step for step, entry in enumerate(expected["levels"])}
    level_of = {entry["id"]: entry["level"] for entry in expected["levels"]}
    assert list(tree.positions()) == [step_of[ids[id(b)]] for b in tree]
    assert [(r["name"], r["level"], r["position"]) for r in tree.rows()] == \
        [(b.name, level_of[ids[id(b)]], step_of[ids[id(b)]]) for b in tree]
    for step, entry in enumerate(expected["levels"]):
        order = tree.block_order(blocks[entry["id"]])
        assert order["position"] == step and order["level"] == entry["level"] and order["slack"] == entry["slack"]
        wire = order["level_wire"]
        assert (wire is None) == ("levelWire" not in entry)
        if wire is not None:
            assert ids[id(wire.src)] == entry["levelWire"]["from"] and wire.in_port == entry["levelWire"]["inPort"]
    schedule = tree.schedule(3)
    ends = {}
    for core in schedule["cores"]:
        free = 0
        for block, start, end in core:
            assert start >= free
            free = end
            ends[ids[id(block)]] = (start, end)
    assert sorted(ends) == sorted(blocks)
    assert schedule["length"] >= schedule["lower_bound"]
    # Walk: no stages, no schedule; the sequence still there.
    assert tree.check(order="walk")
    assert tree.stages is None and tree.schedule(2) is None and len(tree.sequence) == len(blocks)
    return True


def test_priorities_warnings_and_refusals_on_a_tree():
    a = blockorder.Block("input", "A", properties={"InputKeyId": "AI"})
    b = blockorder.Block("gain", "B", 1)
    c = blockorder.Block("output", "C", 1, {"OutputKeyId": "AO"})
    stranger = blockorder.Block("gain", "S", 0)
    tree = blockorder.Tree(lang="en")
    for block in (a, b, c):
        tree.add(block)
    assert tree.connect(b, a) and tree.connect(c, b)
    assert tree.sequence == [] and tree.block_order(a) is None
    assert tree.set_priority(b, 3) and tree.set_priority(c, -1)
    assert not tree.set_priority(stranger, 1) and not tree.set_cost(b, -1) and tree.set_cost(b, 5)
    assert tree.check(order="dataflow")
    assert tree.sequence == [a, b, c]
    warning, = tree.warnings
    assert warning.code == "priority-overridden" and warning.block is c
    assert warning.text == "C: priority overridden by the data flow: B feeds it on input 0 and must run first^"
    assert tree.stages["critical_length"] == 7 and tree.stages["work"] == 7
    assert tree.block_order(b)["priority"] == 3
    assert tree.schedule(0) is None
    tree.set_priority(c, 9)
    assert tree.sequence == [] and tree.warnings == [] and tree.positions() is None  # until the next check
    assert [r["position"] for r in tree.rows()] == [None] * 3


def test_places_in_bulk_follow_the_order_added_not_the_sequence():
    a = blockorder.Block("input", "A", properties={"InputKeyId": "AI"})
    b = blockorder.Block("gain", "B", 1)
    c = blockorder.Block("output", "C", 1, {"OutputKeyId": "AO"})
    tree = blockorder.Tree(lang="en")
    for block in (c, b, a):
        tree.add(block)
    assert tree.connect(b, a) and tree.connect(c, b)
    assert tree.check(order="dataflow"), tree.message
    assert tree.sequence == [a, b, c]
    assert list(tree.positions()) == [2, 1, 0] and list(tree.levels()) == [3, 2, 1]
    assert tree.rows()[1] == {"name": "B", "type": "gain", "level": 2, "position": 1}


def test_explain_and_cores_are_the_programs():
    path = os.path.join(EXAMPLES, "tank-level.json")
    result = blockorder.order(path, lang="en", cores=2)
    status, out, err = run_cli(path, "--lang", "en", "--explain", "XA101")
    assert status == 0 and result.explain("XA101").encode("utf-8") == out
    status, out, err = run_cli(path, "--lang", "en", "--format", "json", "--cores", "2")
    assert status == 0 and json.loads(out)["schedule"] == result["schedule"]
    with pytest.raises(KeyError):
        result.explain("NONE")
    with pytest.raises(ValueError):
        blockorder.order(path, order="walk").explain("XA101")
    with pytest.raises(ValueError):
        blockorder.order(path, cores=0)
