#!/usr/bin/python3
# SPDX-License-Identifier: BSD-3-Clause
"""The diagram schema takes exactly what the reader takes without a warning.

usage: schema_vs_reader.py BLOCKORDER SCHEMA SEED...

Each seed's diagram and every one-fault mutant of it (diagram_mutants.py)
is read by the program (its errors and its warnings, which --strict makes
errors) and checked against the schema; the
two must agree, except where the reader refuses a rule that spans several
values (unique ids, known wire ends, ports against counts), which no schema
of one value at a time can say. Prints each disagreement; exits 1 if any.
"""
import json
import os
import subprocess
import sys

import jsonschema

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import diagram_mutants  # noqa: E402

ACROSS = ("repeats the id", "names the unknown block", "is not an input of", "already feeds",
          "each a whole number below")

# Slips that the generated mutants do not make, each a key or a type one
# edit away from a known one, and a few that are not.
EXTRA = [
    {"blocks": [{"id": "A"}], "Wires": []},
    {"blocks": [{"id": "A"}], "wire": []},
    {"blocks": [{"id": "A"}], "wiress": []},
    {"blocks": [{"id": "A"}], "layout": {}},
    {"blocks": [{"id": "A", "Type": "gain"}]},
    {"blocks": [{"id": "A", "nam": "x"}]},
    {"blocks": [{"id": "A", "inputs": 1}]},
    {"blocks": [{"id": "A", "delaysOutput": True}]},
    {"blocks": [{"id": "A", "delayedInput": [0]}]},
    {"blocks": [{"id": "A", "x": 1, "y": 2, "colour": "red"}]},
    {"blocks": [{"id": "A", "properties": {"InputKeyID": "P"}}]},
    {"blocks": [{"id": "A", "properties": {"delayOutput": True}}]},
    {"blocks": [{"id": "A", "properties": {"unit": "bar"}}]},
    {"blocks": [{"id": "A", "type": "Input"}]},
    {"blocks": [{"id": "A", "type": " output"}]},
    {"blocks": [{"id": "A", "type": "out put f"}]},
    {"blocks": [{"id": "A", "type": "inputs"}]},
    {"blocks": [{"id": "A", "type": "INPUTF", "properties": {"InputKeyId": "P"}}]},
]


# The reader's warnings, which --strict makes errors; the host's own ones
# (a block that feeds nothing, say) are not the file's shape.
READER_WARNINGS = ("key-slip", "property-out-of-place", "type-case")


def read(tool, text):
    """The reader's first error or warning, or None when it takes the text as it is."""
    run = subprocess.run([tool, "--lang", "en", "--algebraic-loops", "ignore", "-f", "json", "-"],
                         input=text.encode("utf-8"), capture_output=True, check=False)
    result = json.loads(run.stdout)
    said = [note for note in result["warnings"] if note["code"] in READER_WARNINGS]
    if run.returncode == 2:
        said = result["errors"] + said
    return said[0]["message"] if said else None


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    tool, schema_path = argv[1], argv[2]
    with open(schema_path, encoding="utf-8") as f:
        validator = jsonschema.Draft202012Validator(json.load(f))
    documents = list(EXTRA)
    for seed in argv[3:]:
        base = diagram_mutants.base_diagram(int(seed))
        documents.append(base)
        documents += [changed for _, changed in diagram_mutants.mutants(base)]
    failed = 0
    across = 0
    for document in documents:
        text = json.dumps(document)
        error = read(tool, text)
        if error is not None and any(rule in error for rule in ACROSS):
            across += 1
            continue
        schema_errors = list(validator.iter_errors(document))
        if (error is None) != (not schema_errors):
            failed += 1
            said = schema_errors[0].message if schema_errors else "valid"
            print(f"disagree: {text[:300]}\n  reader: {error or 'takes it'}\n  schema: {said[:200]}")
    print(f"schema_vs_reader: {len(documents)} diagrams, {across} refused by rules across values, {failed} disagree")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
