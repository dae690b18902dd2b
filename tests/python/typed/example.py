# SPDX-License-Identifier: BSD-3-Clause
"""A typed program on the module, which mypy --strict must accept."""
import blockorder


def levels_of(path: str) -> dict[str, int]:
    result = blockorder.order(path, order="dataflow", lang="en", algebraic_loops="ignore")
    return {row["id"]: row["level"] for row in result.rows()}


def checked() -> list[int]:
    source = blockorder.Block("input", "Level", properties={"InputKeyId": "LT-101"})
    delay = blockorder.Block("unitdelay", "Delay", 1)
    tree = blockorder.Tree(lang="zh")
    for block in (source, delay):
        tree.add(block)
    tree.connect(delay, source, in_port=0)
    tree.set_delayed_inputs(delay)
    if not tree.check(order="dataflow"):
        codes: list[str] = [finding.code for finding in tree.findings]
        raise ValueError(", ".join(codes))
    positions = tree.positions()
    assert positions is not None and [row["position"] for row in tree.rows()] == list(positions)
    return list(tree.levels())
