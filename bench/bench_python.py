#!/usr/bin/python3
# SPDX-License-Identifier: BSD-3-Clause
"""The Python module beside the program and the C++ check, by turns.

usage: taskset -c 1 bench/bench_python.py [BUILD_DIR] [--rounds N]

On a plant-like diagram (make_diagram plant, 3% inputs bound to measurement
points, outputs on every block that feeds nothing, named middle types) with
a few loops broken by delay blocks added near its outputs:
- order(path).to_json() on 200,000 blocks beside the program's whole run
  (blockorder --format json -o /dev/null FILE, a process of its own);
- the same as a fresh process (python3 -c: the interpreter's start, the
  import, order(path).to_json() written to /dev/null), and the import alone;
- order(dict).to_json() on the same diagram already in memory as a dict;
- Tree.check() on 100,000 blocks built from Python beside the C++ check of
  the same file's blocks (bench_host's FileCheckFirst and FileCheckRepeated).
Each round runs every side once; the figures are the median and the
range over the rounds.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def plant_file(build, blocks, loops, path):
    """make_diagram's plant with loops broken by delay blocks added: each
    delay is fed by a block two wires downstream of the block it feeds."""
    text = subprocess.run([os.path.join(build, "tests", "make_diagram"), "plant", str(blocks), "7"],
                          capture_output=True, check=True).stdout
    diagram = json.loads(text)
    index = {b["id"]: b for b in diagram["blocks"]}
    downstream = {}
    for wire in diagram["wires"]:
        downstream.setdefault(wire["from"], []).append(wire["to"])
    # Near the outputs, where the walk from the roots meets them first:
    # deeper in, the parallel paths through a loop put levels past an int.
    step = 150
    for n in range(loops):
        start = f"B{blocks - (n + 1) * step}"
        end = start
        for _ in range(2):
            end = downstream.get(end, [end])[0]
        delay = f"D{n}"
        diagram["blocks"].append({"id": delay, "type": "delay", "name": f"delay {n}", "inPorts": 1})
        diagram["wires"].append({"from": end, "outPort": 0, "to": delay, "inPort": 0})
        target = index[start]
        diagram["wires"].append({"from": delay, "outPort": 0, "to": start, "inPort": target.get("inPorts", 0)})
        target["inPorts"] = target.get("inPorts", 0) + 1
    with open(path, "w") as f:
        json.dump(diagram, f, separators=(",", ":"))
    return diagram


def timed(call):
    start = time.perf_counter()
    call()
    return time.perf_counter() - start


def build_tree(diagram):
    from tree_of import build  # tests/python: the way the tests build a Tree
    return build(diagram)[0]


def cpp_checks(build, path):
    """The C++ check of the file's blocks: (first, repeated) in seconds."""
    env = dict(os.environ, BLOCKORDER_BENCH_DIAGRAM=path)
    out = subprocess.run([os.path.join(build, "bench", "bench_host"), "--benchmark_filter=^FileCheck",
                          "--benchmark_format=json"], capture_output=True, check=True, env=env, text=True).stdout
    runs = {r["name"].split("/")[0]: r["real_time"] / 1e3 for r in json.loads(out)["benchmarks"]}
    return runs["FileCheckFirst"], runs["FileCheckRepeated"]


def summary(name, times, floor=None):
    median = statistics.median(times)
    if median < 1e-3:  # a single call: in microseconds
        line = f"{name:44s} {median * 1e6:9.2f} us  ({min(times) * 1e6:.2f}-{max(times) * 1e6:.2f})"
    else:
        line = f"{name:44s} {median * 1e3:9.1f} ms  ({min(times) * 1e3:.1f}-{max(times) * 1e3:.1f})"
    if floor:
        ratios = [t / f for t, f in zip(times, floor)]
        line += f"  {statistics.median(ratios):.2f}x ({min(ratios):.2f}-{max(ratios):.2f})"
    print(line)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build", "default"))
    parser.add_argument("--rounds", type=int, default=7)
    args = parser.parse_args()
    sys.path.insert(0, os.path.join(args.build, "python"))
    sys.path.insert(0, os.path.join(ROOT, "tests", "python"))
    import blockorder

    cli = os.path.join(args.build, "tools", "blockorder", "blockorder")
    work = tempfile.mkdtemp(prefix="bench-python-")
    large = os.path.join(work, "plant-200k.json")
    small = os.path.join(work, "plant-100k.json")
    large_dict = plant_file(args.build, 200000, 10, large)
    small_dict = plant_file(args.build, 100000, 10, small)
    print(f"{os.path.getsize(large) / 1e6:.1f} MB, {len(large_dict['blocks'])} blocks, "
          f"{len(large_dict['wires'])} wires; {len(small_dict['blocks'])} blocks for the check")

    rows = {k: [] for k in ("program", "path", "path_json", "fresh", "import", "bare", "dict_json", "check",
                            "check_cpp", "again", "again_cpp", "levels", "level_each", "remove")}
    env = dict(os.environ, PYTHONPATH=os.path.join(args.build, "python"))
    fresh = "import sys, blockorder; sys.stdout.write(blockorder.order(sys.argv[1], lang='en').to_json())"
    for _ in range(args.rounds):
        rows["program"].append(timed(lambda: subprocess.run(
            [cli, "--format", "json", "--lang", "en", "-o", os.devnull, large], check=True,
            stderr=subprocess.DEVNULL)))
        with open(os.devnull, "w") as null:
            rows["fresh"].append(timed(lambda: subprocess.run(
                [sys.executable, "-c", fresh, large], check=True, stdout=null, stderr=subprocess.DEVNULL, env=env)))
        rows["import"].append(timed(lambda: subprocess.run([sys.executable, "-c", "import blockorder"], check=True,
                                                           env=env)))
        rows["bare"].append(timed(lambda: subprocess.run([sys.executable, "-c", "pass"], check=True, env=env)))
        rows["path"].append(timed(lambda: blockorder.order(large, lang="en")))
        rows["path_json"].append(timed(lambda: blockorder.order(large, lang="en").to_json()))
        rows["dict_json"].append(timed(lambda: blockorder.order(large_dict, lang="en").to_json()))
        tree = build_tree(small_dict)
        rows["check"].append(timed(lambda: tree.check()))
        # As Google Benchmark gives it: the mean of 20 checks.
        rows["again"].append(timed(lambda: [tree.check() for _ in range(20)]) / 20)
        rows["levels"].append(timed(lambda: [tree.levels() for _ in range(20)]) / 20)
        rows["level_each"].append(timed(lambda: [b.level for b in tree.blocks]))
        # Blocks taken out one by one, as an editor deletes them: per call.
        blocks = tree.blocks
        picked = [blocks[(k * 7919) % len(blocks)] for k in range(1000)]
        rows["remove"].append(timed(lambda: [tree.remove(b) for b in picked]) / 1000)
        del tree, blocks, picked
        first, again = cpp_checks(args.build, small)
        rows["check_cpp"].append(first)
        rows["again_cpp"].append(again)

    summary("program, whole run, --format json", rows["program"])
    summary("order(path)", rows["path"], rows["program"])
    summary("order(path).to_json()", rows["path_json"], rows["program"])
    summary("fresh process: order(path).to_json()", rows["fresh"], rows["program"])
    summary("fresh process: import blockorder alone", rows["import"])
    summary("fresh process: python3 -c pass", rows["bare"])
    summary("order(dict).to_json()", rows["dict_json"], rows["program"])
    summary("C++ check, first after building", rows["check_cpp"])
    summary("Tree.check(), first after building", rows["check"], rows["check_cpp"])
    summary("C++ check, repeated", rows["again_cpp"])
    summary("Tree.check(), repeated", rows["again"], rows["again_cpp"])
    summary("Tree.levels()", rows["levels"], rows["level_each"])
    summary("[b.level for b in tree.blocks]", rows["level_each"])
    summary("Tree.remove(block), per call", rows["remove"])


if __name__ == "__main__":
    main()
