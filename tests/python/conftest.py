# SPDX-License-Identifier: BSD-3-Clause
"""Shared fixtures of the Python module's tests: the program to compare with,
diagrams to order, and one call that runs the program and one that runs the
module with the same options.

ctest sets BLOCKORDER_CLI, BLOCKORDER_MAKE_DIAGRAM, BLOCKORDER_EXAMPLES and
BLOCKORDER_SCHEMAS and puts the module on PYTHONPATH; run by hand, they
default to the default preset's build tree.
"""
import json
import os
import random
import subprocess
import warnings

import pytest

import blockorder

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.join(ROOT, "build", "default")
CLI = os.environ.get("BLOCKORDER_CLI", os.path.join(BUILD, "tools", "blockorder", "blockorder"))
MAKE_DIAGRAM = os.environ.get("BLOCKORDER_MAKE_DIAGRAM", os.path.join(BUILD, "tests", "make_diagram"))
EXAMPLES = os.environ.get("BLOCKORDER_EXAMPLES", os.path.join(ROOT, "examples"))
SCHEMAS = os.environ.get("BLOCKORDER_SCHEMAS", os.path.join(ROOT, "host", "schema"))

# The program's arguments for each value of order=.
ORDER_ARGS = {"walk": ["--order", "walk"], "dataflow": ["--order", "dataflow"]}


def cli_args(order="walk", delay_types=None, algebraic_loops="warn", lang=None):
    args = list(ORDER_ARGS[order])
    if delay_types is not None:
        args += ["--delay-types", delay_types if isinstance(delay_types, str) else ",".join(delay_types)]
    args += ["--algebraic-loops", algebraic_loops]
    if lang is not None:
        args += ["--lang", lang]
    return args


def run_cli(path, *args, env=None):
    """The program's run on a file: (exit status, stdout bytes, stderr text)."""
    done = subprocess.run([CLI, *args, os.fsdecode(path) if isinstance(path, bytes) else path],
                          capture_output=True, env=env)
    return done.returncode, done.stdout, done.stderr.decode("utf-8")


def run_module(diagram, **options):
    """order() with its warnings and its AlgebraicLoopError caught: (result, warning texts, raised)."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        try:
            result = blockorder.order(diagram, **options)
            raised = False
        except blockorder.AlgebraicLoopError as error:
            result = error.result
            raised = True
    texts = [str(w.message) for w in caught if issubclass(w.category, blockorder.AlgebraicLoopWarning)]
    return result, texts, raised


def random_diagram(seed, blocks):
    """A diagram in the file format with what the check refuses now and then:
    unbound measurement points, unwired inputs, loops with and without
    delaying blocks, names in several scripts and with control characters."""
    rng = random.Random(seed)
    types = ["gain", "sum", "pid", "limit", "delay", "memory", "unitdelay", "input", "inputf", "output", "outputf", "增益"]
    names = ["Tank level", "液位", "Ventil\tA", "x" * 50, "ж", ""]
    diagram = {"blocks": [], "wires": []}
    for b in range(blocks):
        kind = rng.choice(types)
        block = {"id": f"B{b}", "type": kind}
        if kind.startswith("input"):
            block["inPorts"] = 0
            if rng.random() < 0.95:
                block["properties"] = {"InputKeyId": f"AI-{b}"}
        else:
            block["inPorts"] = rng.randint(1, 3)
            if kind.startswith("output") and rng.random() < 0.95:
                block["properties"] = {"OutputKeyId": f"AO-{b}", "scale": rng.random()}
        if rng.random() < 0.1:
            block.setdefault("properties", {})["delaysOutput"] = rng.random() < 0.5
        if rng.random() < 0.7:
            block["name"] = rng.choice(names)
        diagram["blocks"].append(block)
    for b, block in enumerate(diagram["blocks"]):
        for port in range(block["inPorts"]):
            if rng.random() < 0.97:
                # Mostly from upstream, sometimes from anywhere: loops.
                src = rng.randrange(b) if b and rng.random() < 0.85 else rng.randrange(blocks)
                diagram["wires"].append({"from": f"B{src}", "outPort": rng.randint(0, 1), "to": f"B{b}", "inPort": port})
    rng.shuffle(diagram["wires"])
    return diagram


def generated_files(tmp_dir):
    """Diagram files: the program's generator's kinds, and random ones with faults."""
    files = []
    for kind, blocks, seed in [("dag", 400, 1), ("loops", 300, 2), ("loops", 120, 9), ("chain", 300, 1), ("plant", 2000, 3)]:
        path = os.path.join(tmp_dir, f"{kind}-{blocks}-{seed}.json")
        with open(path, "wb") as out:
            subprocess.run([MAKE_DIAGRAM, kind, str(blocks), str(seed)], stdout=out, check=True)
        files.append(path)
    for seed in range(12):
        path = os.path.join(tmp_dir, f"random-{seed}.json")
        with open(path, "w", encoding="utf-8") as out:
            json.dump(random_diagram(seed, 8 + 5 * seed), out, ensure_ascii=False, indent=1)
        files.append(path)
    return files


@pytest.fixture(scope="session")
def generated(tmp_path_factory):
    return generated_files(str(tmp_path_factory.mktemp("generated")))


def example_paths():
    return sorted(os.path.join(EXAMPLES, name) for name in os.listdir(EXAMPLES) if name.endswith(".json"))


@pytest.fixture(scope="session")
def result_validator():
    import jsonschema
    with open(os.path.join(SCHEMAS, "result.schema.json"), encoding="utf-8") as f:
        schema = json.load(f)
    cls = jsonschema.validators.validator_for(schema)
    cls.check_schema(schema)
    return cls(schema)


@pytest.fixture(scope="session")
def diagram_validator():
    import jsonschema
    with open(os.path.join(SCHEMAS, "diagram.schema.json"), encoding="utf-8") as f:
        schema = json.load(f)
    return jsonschema.validators.validator_for(schema)(schema)
