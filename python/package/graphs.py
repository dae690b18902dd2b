# SPDX-License-Identifier: BSD-3-Clause
"""Diagrams and Trees from networkx graphs: the way back from
Result.to_networkx(), and a way in for a program that keeps its diagram as
a graph. Nothing here imports networkx: any graph with its node and edge
views (DiGraph, MultiDiGraph) is read.

A node is a block: its attributes "type", "name" (the node's id when
absent), "in_ports" and "properties" are the file format's. An edge u -> v
is a wire from u into v: "out_port" (0 when absent) and "in_port" (when
absent, the lowest input of v that no other edge names, in the order the
graph lists v's edges). A node without "in_ports" has one more than the
highest input its edges feed (0 with none)."""

from ._blockorder import Block, Tree

__all__ = ["diagram_from_networkx", "tree_from_networkx"]


def _wires(graph):
    """(u, out_port, v, in_port) for every edge, in_port filled in."""
    wires = []
    for node in graph.nodes:
        edges = list(graph.in_edges(node, data=True))
        taken = {data["in_port"] for _, _, data in edges if "in_port" in data}
        free = 0
        for source, _, data in edges:
            in_port = data.get("in_port")
            if in_port is None:
                while free in taken:
                    free += 1
                in_port = free
                taken.add(free)
            wires.append((source, data.get("out_port", 0), node, in_port))
    return wires


def _ids(graph):
    """Each node's id as the file format names it: the node itself when it is a str."""
    ids, owner = {}, {}
    for node in graph.nodes:
        key = node if isinstance(node, str) else str(node)
        if key in owner:
            raise ValueError(f'two nodes have the id "{key}"')
        ids[node] = owner[key] = key
    return ids


def _in_ports(graph, wires):
    highest = {}
    for _, _, node, in_port in wires:
        highest[node] = max(highest.get(node, -1), in_port)
    return {node: graph.nodes[node].get("in_ports", highest.get(node, -1) + 1) for node in graph.nodes}


def diagram_from_networkx(graph):
    """The graph as a diagram in the file format, a dict that order() takes."""
    ids = _ids(graph)
    wires = _wires(graph)
    in_ports = _in_ports(graph, wires)
    blocks = []
    for node, attributes in graph.nodes(data=True):
        block = {"id": ids[node], "type": attributes.get("type", ""), "name": attributes.get("name", ids[node]),
                 "inPorts": in_ports[node]}
        if attributes.get("properties"):
            block["properties"] = dict(attributes["properties"])
        blocks.append(block)
    return {"blocks": blocks,
            "wires": [{"from": ids[u], "outPort": out_port, "to": ids[v], "inPort": in_port}
                      for u, out_port, v, in_port in wires]}


def tree_from_networkx(graph, *, lang=None):
    """A Tree of the graph and its blocks by node. A node's attribute
    "delayed_inputs" names inputs that do not feed through within a step:
    True for all of them, or a list of ports (Tree.set_delayed_inputs()).
    ValueError for a port the block does not have, or an input fed twice."""
    ids = _ids(graph)
    wires = _wires(graph)
    in_ports = _in_ports(graph, wires)
    tree = Tree(lang=lang)
    blocks = {}
    for node, attributes in graph.nodes(data=True):
        block = Block(attributes.get("type", ""), attributes.get("name", ids[node]), in_ports[node],
                      attributes.get("properties"))
        blocks[node] = block
        tree.add(block)
    for u, out_port, v, in_port in wires:
        if not tree.connect(blocks[v], blocks[u], in_port, out_port):
            raise ValueError(f'input {in_port} of "{ids[v]}" is fed twice')
    for node, delayed in graph.nodes(data="delayed_inputs"):
        if delayed is True:
            tree.set_delayed_inputs(blocks[node])
        elif delayed:
            for in_port in delayed:
                tree.set_delayed_inputs(blocks[node], in_port)
    return tree, blocks
