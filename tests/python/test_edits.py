# SPDX-License-Identifier: BSD-3-Clause
"""Removing from a Tree: a removed block stays a usable object that says it
is no longer in a tree; after any edits a check gives what a tree built
afresh by the calls still in effect gives."""
import gc
import random
import sys

import blockorder


def outcome(tree, blocks, order):
    ok = tree.check(order=order)
    names = {id(b): i for i, b in enumerate(blocks)}
    loops = [([names[id(b)] for b in loop.blocks], names[id(loop.entry)], loop.entered, loop.exact,
              [(names[id(w.src)], w.out_port, names[id(w.dst)], w.in_port) for w in loop.cycle])
             for loop in tree.feedback_loops]
    return (ok, tree.message, [names[id(b)] for b in tree.failed],
            [(f.code, f.text, f.wired_ports) for f in tree.findings],
            [names[id(b)] for b in tree.blocks], [b.level for b in tree.blocks], loops)


def replay(calls, blocks):
    tree = blockorder.Tree(lang="en")
    for call in calls:
        kind, args = call[0], call[1:]
        if kind == "add":
            tree.add(blocks[args[0]])
        elif kind == "connect":
            assert tree.connect(blocks[args[0]], blocks[args[1]], args[2], args[3])
        else:
            assert tree.set_delayed_inputs(blocks[args[0]], args[1])
    return tree


def test_a_removed_block_stays_and_says_it_is_in_no_tree():
    a = blockorder.Block("input", "In", properties={"InputKeyId": "AI-1"})
    b = blockorder.Block("gain", "Gain", 1)
    c = blockorder.Block("output", "Out", 1, {"OutputKeyId": "AO-1"})
    tree = blockorder.Tree(lang="en")
    for block in (a, b, c, b):
        tree.add(block)
    assert tree.connect(b, a) and tree.connect(c, b)
    assert tree.check() is False  # the second node of b has no input wired
    held = sys.getrefcount(b)
    assert b.in_tree and tree.remove(b)
    # The tree lets go of both adds; the last check's results keep theirs.
    assert not b.in_tree and sys.getrefcount(b) == held - 2 and tree.failed == [b]
    assert not tree.remove(b)
    assert tree.blocks == [a, c] and len(tree) == 2
    b.name = "still a block"  # usable as before
    assert repr(b).startswith("Block(type='gain'")
    c.in_ports = 0
    assert tree.check() and tree.message == ""
    # Added again: a new node at the end, wired anew.
    tree.add(b)
    assert b.in_tree and tree.connect(b, a) and tree.blocks == [a, c, b]
    assert not tree.disconnect(c, 0)
    assert tree.disconnect(b, 0) and not tree.disconnect(b, 0)


def test_in_tree_follows_every_tree_that_holds_the_block():
    block = blockorder.Block("gain", "G")
    first, second = blockorder.Tree(), blockorder.Tree()
    assert not block.in_tree
    first.add(block)
    second.add(block)
    assert first.remove(block) and block.in_tree
    second.clear()
    assert not block.in_tree
    second.add(block)
    del second
    gc.collect()
    assert not block.in_tree


def test_delay_names_are_taken_back():
    a = blockorder.Block("input", "In", properties={"InputKeyId": "AI-1"})
    s = blockorder.Block("sum", "Sum", 2)
    d = blockorder.Block("unitdelay", "Delay", 1)
    tree = blockorder.Tree(lang="en")
    for block in (a, s, d):
        tree.add(block)
    assert tree.connect(s, a, 0) and tree.connect(s, d, 1) and tree.connect(d, s, 0)
    assert not tree.clear_delayed_inputs(d) and not tree.check(order="dataflow")
    assert tree.set_delayed_inputs(d, 0) and tree.check(order="dataflow")
    assert not tree.clear_delayed_inputs(d, 1) and tree.clear_delayed_inputs(d, 0)
    assert not tree.check(order="dataflow")
    assert tree.set_delayed_inputs(d) and tree.check(order="dataflow")
    assert (a.level, s.level, d.level) == (1, 2, 1)
    assert tree.clear_delayed_inputs(d) and not tree.check(order="dataflow")
    stranger = blockorder.Block()
    assert not tree.set_delayed_inputs(stranger) and not tree.clear_delayed_inputs(stranger, 0)


def test_random_edits_check_as_a_fresh_tree():
    rng = random.Random(7)
    checks = 0
    for _ in range(60):
        blocks = [blockorder.Block(rng.choice(["gain", "sum", "unitdelay"]), "B%d" % i, 1 + rng.randrange(3))
                  for i in range(8)]
        tree = blockorder.Tree(lang="en")
        calls = []
        for _ in range(60):
            kind = rng.randrange(10)
            b = rng.randrange(len(blocks))
            port = rng.randrange(3)
            if kind < 2:
                tree.add(blocks[b])
                calls.append(("add", b))
            elif kind < 5:
                src, out = rng.randrange(len(blocks)), rng.randrange(2)
                if port < blocks[b].in_ports and tree.connect(blocks[b], blocks[src], port, out):
                    calls.append(("connect", b, src, port, out))
            elif kind < 6:
                delayed = None if rng.randrange(2) or port >= blocks[b].in_ports else port
                if tree.set_delayed_inputs(blocks[b], delayed):
                    calls.append(("delay", b, delayed))
            elif kind < 7:
                removed = tree.remove(blocks[b])
                assert removed == any(c[0] == "add" and c[1] == b for c in calls)
                calls = [c for c in calls if c[1] != b and not (c[0] == "connect" and c[2] == b)]
            elif kind < 8:
                disconnected = tree.disconnect(blocks[b], port)
                kept = [c for c in calls if not (c[0] == "connect" and c[1] == b and c[3] == port)]
                assert disconnected == (len(kept) != len(calls))
                calls = kept
            elif kind < 9:
                delayed = None if rng.randrange(2) else port
                cleared = tree.clear_delayed_inputs(blocks[b], delayed)
                kept = [c for c in calls if not (c[0] == "delay" and c[1] == b and (delayed is None or c[2] == delayed))]
                assert cleared == (len(kept) != len(calls))
                calls = kept
            else:
                order = rng.choice(["walk", "dataflow"])
                edited = outcome(tree, blocks, order)
                fresh = outcome(replay(calls, blocks), blocks, order)
                assert edited == fresh, calls
                checks += 1
    assert checks > 300


def test_many_removals_keep_the_order_the_index_and_the_levels():
    # Enough removals that the places they leave are closed up several
    # times; blocks added twice, removed and added again, wired in a chain.
    rng = random.Random(11)
    count = 300
    blocks = [blockorder.Block("gain", "B%d" % i, 1) for i in range(count)]
    tree = blockorder.Tree(lang="en")
    calls = []

    def add(b):
        tree.add(blocks[b])
        calls.append(("add", b))
        src = rng.randrange(count)
        blocks[b].in_ports = max(blocks[b].in_ports, 1)
        if src != b and any(c == ("add", src) for c in calls) and tree.connect(blocks[b], blocks[src], 0, 0):
            calls.append(("connect", b, src, 0, 0))

    for b in range(count):
        add(b)
    for b in rng.sample(range(count), 40):
        add(b)
    compared = 0
    for step in range(900):
        b = rng.randrange(count)
        removed = tree.remove(blocks[b])
        assert removed == any(c == ("add", b) for c in calls)
        calls = [c for c in calls if c[1] != b and not (c[0] == "connect" and c[2] == b)]
        if rng.randrange(3) == 0:
            add(b)
        if step % 30 == 0:
            # Ports as wired, so that the walk levels the blocks; the failed
            # ones otherwise, which the tree names through its index.
            for i, block in enumerate(blocks):
                block.in_ports = sum(1 for c in calls if c[0] == "connect" and c[1] == i) if step % 60 else 1
            fresh = replay(calls, blocks)
            assert len(tree) == len(fresh) == sum(1 for c in calls if c[0] == "add")
            for order in ("walk", "dataflow"):
                assert outcome(tree, blocks, order) == outcome(fresh, blocks, order), step
                tree.check(order=order)
                edited_levels = list(tree.levels())
                edited_rows = tree.rows()  # places and levels, past the places removals left
                fresh.check(order=order)
                assert edited_levels == list(fresh.levels()) and edited_rows == fresh.rows()
            compared += 1
    assert compared == 30 and len(tree) > 0
