#!/usr/bin/python3
# SPDX-License-Identifier: BSD-3-Clause
"""Levels and places read back from a Tree in bulk, by turns.

usage: taskset -c 1 bench/bench_python_bulk.py [BUILD_DIR] [--blocks N] [--rounds N]

On bench_python.py's plant (make_diagram plant with loops broken by delay
blocks near its outputs, the delays named on the Tree) of a million blocks,
built block by block from Python and checked in the dataflow order once:
each round reads Tree.levels(), Tree.positions() and, as a program would
without them, [b.level for b in tree]. The figures are the median and the
range over the rounds, and each bulk read against the per-block read of
the same round.
"""
import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_python import ROOT, plant_file, summary, timed  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build", "default"))
    parser.add_argument("--blocks", type=int, default=1000000)
    parser.add_argument("--rounds", type=int, default=15)
    args = parser.parse_args()
    sys.path.insert(0, os.path.join(args.build, "python"))
    sys.path.insert(0, os.path.join(ROOT, "tests", "python"))
    from tree_of import build

    work = tempfile.mkdtemp(prefix="bench-python-bulk-")
    diagram = plant_file(args.build, args.blocks, 10, os.path.join(work, "plant.json"))
    tree, blocks = build(diagram)
    for entry in diagram["blocks"]:
        if entry["type"] == "delay":
            tree.set_delayed_inputs(blocks[entry["id"]])
    del diagram
    if not tree.check(order="dataflow"):
        raise SystemExit(tree.message)
    print(f"{len(tree)} blocks")

    rows = {k: [] for k in ("levels", "positions", "each")}
    for _ in range(args.rounds):
        rows["levels"].append(timed(tree.levels))
        rows["positions"].append(timed(tree.positions))
        rows["each"].append(timed(lambda: [b.level for b in tree]))
    summary("Tree.levels()", rows["levels"], rows["each"])
    summary("Tree.positions()", rows["positions"], rows["each"])
    summary("[b.level for b in tree]", rows["each"])


if __name__ == "__main__":
    main()
