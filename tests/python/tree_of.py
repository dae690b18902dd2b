# SPDX-License-Identifier: BSD-3-Clause
"""A Tree made block by block from a diagram in the file format, as a
program that builds diagrams itself would make it; for the tests and the
benchmark alike."""
import blockorder


def build(diagram, lang="en"):
    """The Tree of @p diagram and its blocks by id; every wire must take."""
    tree = blockorder.Tree(lang=lang)
    blocks = {}
    for entry in diagram["blocks"]:
        block = blockorder.Block(entry.get("type", ""), entry.get("name", entry["id"]), entry.get("inPorts", 0),
                                 entry.get("properties"))
        blocks[entry["id"]] = block
        tree.add(block)
    for wire in diagram["wires"]:
        if not tree.connect(blocks[wire["to"]], blocks[wire["from"]], wire.get("inPort", 0), wire.get("outPort", 0)):
            raise ValueError(f"the wire {wire} does not take")
    return tree, blocks
