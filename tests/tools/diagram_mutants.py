#!/usr/bin/python3
# SPDX-License-Identifier: BSD-3-Clause
"""Generated diagrams and their one-fault mutants, for comparing what the
reader accepts with what the diagram schema accepts.

A base diagram is made from a seed (inputs with measurement points, middle
blocks with and without properties, an output, a delayed loop); each mutant
changes one value of it to another JSON type or value, drops one key or adds
one. Rules that span several values (unique ids, known wire ends, ports in
range, one wire per input) are the reader's alone; mutants that break them
say so, and the schema is not asked about them.

usage: diagram_mutants.py SEED DIR   writes base.json and one file per mutant
"""
import copy
import json
import os
import random
import sys

VALUES = [None, True, False, 0, 1, -1, 1.5, 2147483648, "", "x", "input", [], [0], {}, {"k": "v"}]
KEYS = ["extra", "Id", "wire", "wirez", "delaysOutput", "inports", "from", "InputKeyId", ""]


def base_diagram(seed):
    rng = random.Random(seed)
    blocks, wires = [], []
    n_in = rng.randint(1, 3)
    for i in range(n_in):
        blocks.append({"id": f"in{i}", "type": rng.choice(["input", "inputf"]), "name": f"Input {i}",
                       "properties": {"InputKeyId": f"P{i}", "unit": "bar", "scale": 2}})
    last = [f"in{i}" for i in range(n_in)]
    for m in range(rng.randint(1, 4)):
        bid = f"mid{m}"
        block = {"id": bid, "type": rng.choice(["gain", "sum", "pid"]), "inPorts": len(last)}
        if rng.random() < 0.5:
            block["properties"] = {"gain": 1.5}
        blocks.append(block)
        for port, src in enumerate(last):
            wires.append({"from": src, "to": bid, "inPort": port, "outPort": 0})
        last = [bid]
    blocks.append({"id": "d", "type": "unitdelay", "inPorts": 1, "properties": {"delaysOutput": True}})
    blocks.append({"id": "fb", "type": "sum", "inPorts": 2, "properties": {"delayedInputs": [1]}})
    wires.append({"from": last[0], "to": "fb", "inPort": 0})
    wires.append({"from": "fb", "to": "d"})
    wires.append({"from": "d", "to": "fb", "inPort": 1})
    blocks.append({"id": "out", "type": rng.choice(["output", "outputf"]), "inPorts": 1,
                   "properties": {"OutputKeyId": "Q"}})
    wires.append({"from": "fb", "to": "out"})
    doc = {"blocks": blocks, "wires": wires}
    if rng.random() < 0.3:
        doc = {"wires": wires, "blocks": blocks}  # wires first
    return doc


def paths(node, prefix=()):
    yield prefix
    if isinstance(node, dict):
        for key, value in node.items():
            yield from paths(value, prefix + (key,))
    elif isinstance(node, list):
        for index, value in enumerate(node):
            yield from paths(value, prefix + (index,))


def at(doc, path):
    for step in path:
        doc = doc[step]
    return doc


def mutants(doc):
    """Yields (label, document) for each one-fault change of @p doc."""
    for path in paths(doc):
        for value in VALUES:
            if path and at(doc, path) == value and type(at(doc, path)) is type(value):
                continue
            changed = copy.deepcopy(doc)
            if path:
                at(changed, path[:-1])[path[-1]] = value
            else:
                changed = value
            yield f"set {'/'.join(map(str, path))} = {json.dumps(value)}", changed
        node = at(doc, path)
        if isinstance(node, dict):
            for key in list(node):
                changed = copy.deepcopy(doc)
                del at(changed, path)[key]
                yield f"drop {'/'.join(map(str, path + (key,)))}", changed
            for key in KEYS:
                if key in node:
                    continue
                changed = copy.deepcopy(doc)
                at(changed, path)[key] = "v"
                yield f"add {'/'.join(map(str, path + (key,)))}", changed
        if isinstance(node, list) and node:
            changed = copy.deepcopy(doc)
            del at(changed, path)[0]
            yield f"drop {'/'.join(map(str, path + (0,)))}", changed


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    seed, out = int(argv[1]), argv[2]
    os.makedirs(out, exist_ok=True)
    doc = base_diagram(seed)
    with open(os.path.join(out, "base.json"), "w", encoding="utf-8") as f:
        json.dump(doc, f)
    for n, (label, changed) in enumerate(mutants(doc)):
        with open(os.path.join(out, f"m{n:05d}.json"), "w", encoding="utf-8") as f:
            json.dump(changed, f, indent=1)
        with open(os.path.join(out, f"m{n:05d}.label"), "w", encoding="utf-8") as f:
            f.write(label + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
