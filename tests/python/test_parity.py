# SPDX-License-Identifier: BSD-3-Clause
"""Tree has what the library has: delayed inputs and the dataflow check,
every field of its loops and findings, ports by the reader's rule; and
the shapes Python users expect: levels in bulk, iteration, plain dicts,
rows, pickles and a networkx graph."""
import concurrent.futures
import json
import os
import pickle
import random
import re

import pytest

import blockorder
from conftest import ROOT, generated_files, random_diagram
from test_tree import wire_dict
from tree_of import build

DEFAULT_DELAY_TYPES = ("delay", "unitdelay", "memory")


def delay_broken(seed, loops):
    """A chain below an input with loops back through a delaying block, and,
    where algebraic, one loop that no delay breaks."""
    diagram = {"blocks": [{"id": "IN", "type": "input", "properties": {"InputKeyId": "AI"}}], "wires": []}
    prev = "IN"
    for n in range(loops):
        s, d = f"S{n}", f"D{n}"
        delayed = seed % 3 != 0 or n != loops // 2
        diagram["blocks"] += [{"id": s, "type": "sum", "inPorts": 2, "name": f"Sum {n}"},
                              {"id": d, "type": "unitdelay" if n % 2 else "gain", "inPorts": 1,
                               "properties": {"delaysOutput": delayed}}]
        diagram["wires"] += [{"from": prev, "to": s, "inPort": 0}, {"from": s, "to": d},
                             {"from": d, "to": s, "inPort": 1}]
        prev = s
    diagram["blocks"].append({"id": "OUT", "type": "output", "inPorts": 1, "properties": {"OutputKeyId": "AO"}})
    diagram["wires"].append({"from": prev, "to": "OUT"})
    return diagram


def delayed_tree(diagram):
    """The Tree of diagram with the inputs named that order() takes as delayed."""
    tree, blocks = build(diagram)
    for entry in diagram["blocks"]:
        delays = entry.get("properties", {}).get("delaysOutput", entry.get("type") in DEFAULT_DELAY_TYPES)
        if delays:
            assert tree.set_delayed_inputs(blocks[entry["id"]])
    return tree, blocks


def dataflow_diagrams(tmp_path):
    for seed in range(6):
        yield f"delay-broken-{seed}", delay_broken(seed, 4 + seed)
    for seed in range(8):
        yield f"random-{seed}", random_diagram(200 + seed, 25 + 4 * seed)
    for path in generated_files(str(tmp_path)):
        with open(path, encoding="utf-8") as f:
            yield path, json.load(f)


def test_a_dataflow_tree_reports_what_order_reports(tmp_path):
    kinds = set()
    for name, diagram in dataflow_diagrams(tmp_path):
        expected = blockorder.order(diagram, order="dataflow", lang="en", algebraic_loops="ignore")
        tree, blocks = delayed_tree(diagram)
        ids = {id(block): key for key, block in blocks.items()}
        assert tree.check(order="dataflow") == expected["ok"], name
        kinds.add(expected["ok"])
        if expected["ok"]:
            assert {e["id"]: e["level"] for e in expected["levels"]} == {k: b.level for k, b in blocks.items()}
            assert list(tree.levels()) == [b.level for b in tree]
        else:
            assert tree.message == expected["message"], name
            for finding, error in zip(tree.findings, expected["errors"]):
                assert finding.code == error["code"]
                if finding.code == "algebraic-loop":
                    kinds.add("algebraic")
                    assert [ids[id(b)] for b in finding.blocks] == error["blocks"]
                    assert [wire_dict(w, ids) for w in finding.cycle] == error["cycle"]
                else:
                    assert finding.blocks == [] and finding.cycle == []
        loops = tree.feedback_loops
        assert [[ids[id(b)] for b in loop.blocks] for loop in loops] == expected["loops"], name
        for loop, feedback in zip(loops, expected["feedback"]):
            assert loop.algebraic == feedback["algebraic"]
            assert [wire_dict(w, ids) for w in loop.algebraic_cycle] == feedback.get("algebraicCycle", [])
            assert loop.late_wires_known == feedback["lateWiresKnown"]
            assert [wire_dict(w, ids) for w in loop.late_wires] == feedback["lateWires"]
            assert [ids[id(b)] for b in loop.delaying_blocks] == feedback["delays"]
            assert loop.cycle_shortest == feedback["cycleShortest"]
            assert loop.algebraic_cycle_shortest == feedback.get("algebraicCycleShortest", True)
    assert kinds == {True, False, "algebraic"}


def test_a_delayed_input_alone_and_blocks_not_added():
    # The sum's loop input is delayed, its other input feeds through.
    diagram = delay_broken(1, 1)
    diagram["blocks"][2]["properties"]["delaysOutput"] = False
    tree, blocks = build(diagram)
    assert not tree.check(order="dataflow") and tree.findings[0].code == "algebraic-loop"
    assert tree.set_delayed_inputs(blocks["S0"], 1)
    assert tree.check(order="dataflow")
    assert [blocks[k].level for k in ("IN", "S0", "D0", "OUT")] == [1, 2, 3, 3]
    assert not tree.set_delayed_inputs(blockorder.Block("gain", "Stranger", 1))
    with pytest.raises(ValueError):
        tree.set_delayed_inputs(blocks["S0"], 2)
    # Taken back, the loop is algebraic again; named whole, then taken back whole.
    assert tree.clear_delayed_inputs(blocks["S0"], 1) and not tree.clear_delayed_inputs(blocks["S0"], 1)
    assert not tree.check(order="dataflow")
    assert tree.set_delayed_inputs(blocks["D0"]) and tree.check(order="dataflow")
    assert not tree.clear_delayed_inputs(blocks["D0"], 0)  # a name of the whole block stays
    assert tree.clear_delayed_inputs(blocks["D0"]) and not tree.check(order="dataflow")
    # A wire taken out: the next check is the check of a tree built without it.
    assert tree.disconnect(blocks["S0"], 1) and not tree.disconnect(blocks["S0"], 1)
    new = blockorder.Tree(lang="en")
    for block in blocks.values():
        new.add(block)
    for wire in diagram["wires"]:
        if (wire["to"], wire.get("inPort", 0)) != ("S0", 1):
            new.connect(blocks[wire["to"]], blocks[wire["from"]], wire.get("inPort", 0))
    assert tree.check(order="dataflow") == new.check(order="dataflow")
    assert tree.message == new.message and [f.code for f in tree.findings] == [f.code for f in new.findings]
    tree.clear()
    blocks = {k: b for k, b in blocks.items()}
    for block in blocks.values():
        tree.add(block)
    for wire in diagram["wires"]:
        tree.connect(blocks[wire["to"]], blocks[wire["from"]], wire.get("inPort", 0))
    assert not tree.check(order="dataflow")  # the names went with the clear


PORTS = [
    ("input -1", lambda t, a, b: t.connect(b, a, -1), "in_port -1 is not an input"),
    ("input past the count", lambda t, a, b: t.connect(b, a, 1), "in_port 1 is not an input"),
    ("input far out", lambda t, a, b: t.connect(b, a, 2 ** 31 - 1), "which has 1 input ports"),
    ("output -5", lambda t, a, b: t.connect(b, a, 0, -5), "out_port -5 must be at least 0"),
    ("delayed input past the count", lambda t, a, b: t.set_delayed_inputs(b, 1), "in_port 1 is not an input"),
    ("negative count", lambda t, a, b: blockorder.Block("gain", "G", -5), "in_ports must be at least 0"),
    ("negative count set", lambda t, a, b: setattr(b, "in_ports", -1), "in_ports must be at least 0"),
]


@pytest.mark.parametrize("call,says", [row[1:] for row in PORTS], ids=[row[0] for row in PORTS])
def test_ports_a_block_does_not_have_are_refused_as_the_reader_refuses_them(call, says):
    a = blockorder.Block("input", "In", 0, {"InputKeyId": "AI"})
    b = blockorder.Block("gain", "G", 1)
    c = blockorder.Block("output", "Out", 1, {"OutputKeyId": "AO"})
    tree = blockorder.Tree()
    for block in (a, b, c):
        tree.add(block)
    with pytest.raises(ValueError, match=says):
        call(tree, a, b)
    assert tree.connect(b, a) and tree.connect(c, b)
    assert tree.check() and b.in_ports == 1


def test_the_reader_refuses_the_same_ports():
    base = {"blocks": [{"id": "A", "type": "gain"}, {"id": "B", "type": "gain", "inPorts": 1}]}
    for wire, says in [({"from": "A", "to": "B", "inPort": 1}, "is not an input"),
                       ({"from": "A", "to": "B", "inPort": -1}, "is not an input"),
                       ({"from": "A", "to": "B", "outPort": -5}, "must be at least 0")]:
        with pytest.raises(blockorder.DiagramError, match=says):
            blockorder.order(dict(base, wires=[wire]), lang="en")
    with pytest.raises(blockorder.DiagramError, match="at least 0"):
        blockorder.order({"blocks": [{"id": "A", "inPorts": -5}]}, lang="en")


def test_levels_in_bulk_and_a_tree_iterates_its_blocks():
    tree, blocks = build(random_diagram(5, 300))
    tree.check(order="dataflow")
    assert list(tree) == tree.blocks and len(list(tree)) == len(tree)
    levels = tree.levels()
    assert levels.typecode == "i" and list(levels) == [b.level for b in tree]
    assert len(blockorder.Tree().levels()) == 0


def test_the_result_as_a_dict_rows_and_a_networkx_graph():
    nx = pytest.importorskip("networkx")
    diagram = delay_broken(1, 3)
    result = blockorder.order(diagram, order="dataflow", lang="en", algebraic_loops="ignore")
    plain = result.to_dict()
    assert type(plain) is dict and json.loads(json.dumps(plain)) == plain == dict(result)
    plain["ok"] = "changed"
    assert result["ok"] is True
    by_id = {b["id"]: b for b in diagram["blocks"]}
    rows = result.rows()
    assert [(r["id"], r["level"], r["loop"]) for r in rows] == [
        (e["id"], e["level"], e.get("loop")) for e in result["levels"]]
    assert all(r["type"] == by_id[r["id"]]["type"] and r["name"] == by_id[r["id"]].get("name", r["id"]) for r in rows)

    graph = result.to_networkx()
    assert isinstance(graph, nx.DiGraph) and graph.graph["ok"]
    assert sorted(graph.nodes) == sorted(by_id)
    assert sorted((u, v, d["out_port"], d["in_port"]) for u, v, d in graph.edges(data=True)) == sorted(
        (w["from"], w["to"], w.get("outPort", 0), w.get("inPort", 0)) for w in diagram["wires"])
    assert {n: d["level"] for n, d in graph.nodes(data=True)} == {r["id"]: r["level"] for r in rows}
    # The dataflow levels are the graph's topological generations once the
    # wires into delayed inputs are gone.
    cut = nx.DiGraph((u, v) for u, v, d in graph.edges(data=True)
                     if not by_id[v].get("properties", {}).get("delaysOutput", False))
    cut.add_nodes_from(graph.nodes)
    generations = {n: g + 1 for g, nodes in enumerate(nx.topological_generations(cut)) for n in nodes}
    assert generations == {r["id"]: r["level"] for r in rows}
    assert blockorder.order({"blocks": [{"id": "X", "type": "input"}]}).rows() == []


def load_and_tell(data):
    result = pickle.loads(data)
    return result.to_json(), result.table()


def test_a_result_pickles_across_processes():
    for diagram, options in [(delay_broken(2, 3), dict(order="dataflow", lang="zh")),
                             (random_diagram(9, 40), dict(delay_types=" pid , limit", lang="en")),
                             ({"blocks": [{"id": "X", "type": "input"}]}, dict(lang="en"))]:
        result = blockorder.order(diagram, algebraic_loops="ignore", **options)
        again = pickle.loads(pickle.dumps(result))
        assert again.to_json() == result.to_json() and again.table() == result.table()
        with concurrent.futures.ProcessPoolExecutor(max_workers=1) as pool:
            assert pool.submit(load_and_tell, pickle.dumps(result)).result() == (result.to_json(), result.table())


def test_a_result_graph_makes_its_diagram_again(tmp_path):
    pytest.importorskip("networkx")
    for path in generated_files(str(tmp_path)):
        for order in ("walk", "dataflow"):
            result = blockorder.order(path, order=order, lang="en", algebraic_loops="ignore")
            again = blockorder.order(blockorder.diagram_from_networkx(result.to_networkx()), order=order, lang="en",
                                     algebraic_loops="ignore")
            assert again.to_dict() == result.to_dict(), path


def program_graph(nx, seed):
    """A graph as a program keeps its diagram: int nodes, no ports named,
    inputs at the sources, outputs at the sinks, and loops each closed
    through a unit delay whose input is named delayed."""
    rng = random.Random(seed)
    graph = nx.DiGraph()
    graph.add_nodes_from(range(200))
    graph.add_edges_from((u, v) for u in range(200) for v in range(u + 1, min(u + 12, 200)) if rng.random() < 0.15)
    for n in list(graph.nodes):
        if graph.in_degree(n) == 0:
            graph.nodes[n].update(type="input", properties={"InputKeyId": f"P{n}"})
        elif graph.out_degree(n) == 0:
            graph.nodes[n].update(type="output", properties={"OutputKeyId": f"Q{n}"})
        else:
            graph.nodes[n]["type"] = "gain"
    for k in range(6):
        late = rng.randrange(100, 190)
        if graph.out_degree(late) == 0:
            continue
        delay = f"delay {k}"
        graph.add_node(delay, type="unitdelay", delayed_inputs=True)
        graph.add_edge(late, delay)
        graph.add_edge(delay, rng.randrange(1, late - 20))
    return graph


@pytest.mark.parametrize("seed", range(4))
def test_a_programs_graph_levels_as_its_topological_generations(seed):
    nx = pytest.importorskip("networkx")
    graph = program_graph(nx, seed)
    cut = nx.DiGraph((u, v) for u, v in graph.edges if graph.nodes[v].get("delayed_inputs") is not True)
    cut.add_nodes_from(graph.nodes)
    generations = {n: g + 1 for g, nodes in enumerate(nx.topological_generations(cut)) for n in nodes}
    tree, blocks = blockorder.tree_from_networkx(graph, lang="en")
    assert tree.check(order="dataflow"), tree.message
    assert {n: b.level for n, b in blocks.items()} == generations
    # The same graph as a diagram: "unitdelay" is a delaying type by default.
    result = blockorder.order(blockorder.diagram_from_networkx(graph), lang="en")
    assert {e["id"]: e["level"] for e in result["levels"]} == {str(n): level for n, level in generations.items()}


def test_a_graph_that_names_a_port_twice_or_an_id_twice_is_refused():
    nx = pytest.importorskip("networkx")
    fed_twice = nx.MultiDiGraph()
    fed_twice.add_node("A", type="input", properties={"InputKeyId": "P"})
    fed_twice.add_node("B", type="gain", in_ports=2)
    fed_twice.add_edge("A", "B", in_port=1)
    fed_twice.add_edge("A", "B", in_port=1)
    with pytest.raises(ValueError, match='input 1 of "B" is fed twice'):
        blockorder.tree_from_networkx(fed_twice)
    with pytest.raises(blockorder.DiagramError):
        blockorder.order(blockorder.diagram_from_networkx(fed_twice))
    # Ports not named take the inputs left free, in the graph's order.
    fed_twice.remove_edge("A", "B")
    fed_twice.add_edge("A", "B")
    tree, blocks = blockorder.tree_from_networkx(fed_twice)
    assert not tree.connect(blocks["B"], blocks["A"], 0) and not tree.connect(blocks["B"], blocks["A"], 1)
    clash = nx.DiGraph()
    clash.add_nodes_from([1, "1"])
    for make in (blockorder.tree_from_networkx, blockorder.diagram_from_networkx):
        with pytest.raises(ValueError, match='two nodes have the id "1"'):
            make(clash)


def test_the_pandas_and_networkx_example_of_the_docs_runs(monkeypatch):
    with open(os.path.join(ROOT, "docs", "python.md"), encoding="utf-8") as f:
        code = re.search(r"```python\n(import pandas, networkx\n.*?)```", f.read(), re.S).group(1)
    monkeypatch.chdir(ROOT)
    space = {"blockorder": blockorder}
    exec(code, space)
    result, frame = space["result"], space["frame"]
    assert list(frame.columns) == ["id", "name", "type", "level", "step", "loop"]
    assert frame["id"].tolist() == [e["id"] for e in result["levels"]]
    assert frame["level"].tolist() == [e["level"] for e in result["levels"]]
    assert space["again"].to_dict() == result.to_dict()
    assert {n: g + 1 for g, nodes in enumerate(space["generations"]) for n in nodes} == {
        e["id"]: e["level"] for e in result["levels"]}
    levels = space["levels"]
    assert levels["level"].to_dict() == {"level": 1, "pid": 2, "valve": 3}
    assert levels["position"].tolist() == [0, 1, 2] and levels.loc["pid", "type"] == ""
