# SPDX-License-Identifier: BSD-3-Clause
"""The Result's formats are the program's, byte for byte, and what a notebook
shows of a Result is well-formed SVG and HTML."""
import html.parser
import json
import os
import xml.etree.ElementTree as ElementTree

import pytest

import blockorder
from conftest import example_paths, run_cli

FORMATS = ["table", "dot", "svg", "html"]


@pytest.mark.parametrize("lang", ["zh", "en"])
@pytest.mark.parametrize("path", example_paths(), ids=os.path.basename)
def test_formats_are_the_programs(path, lang):
    # Under the walk, whose pictures of the examples stay within the layout's
    # reach when its child starts from any parent (the dataflow order's
    # picture of control-plant.json is laid out differently from one parent
    # heap to another: Graphviz orders some of its work by address).
    result = blockorder.order(path, order="walk", lang=lang, algebraic_loops="ignore")
    for name in FORMATS:
        status, out, err = run_cli(path, "--order", "walk", "--format", name, "--lang", lang,
                                   "--algebraic-loops", "ignore")
        if status == 2:
            # A picture past its cost is refused by both, in the same words.
            with pytest.raises(ValueError) as caught:
                getattr(result, name)()
            assert err == "blockorder: " + str(caught.value) + "\n", name
            continue
        assert getattr(result, name)().encode("utf-8") == out, name


class Frames(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.frames = []

    def handle_starttag(self, tag, attrs):
        if tag == "iframe":
            self.frames.append(dict(attrs))


@pytest.mark.parametrize("path", example_paths(), ids=os.path.basename)
def test_notebook_shows_well_formed_svg_and_html(path):
    result = blockorder.order(path, order="walk", lang="en", algebraic_loops="ignore")
    if result._repr_svg_() is None:
        # Past the picture's cost: the notebook shows the page, which says why.
        assert "<iframe" in result._repr_html_()
        return
    svg = ElementTree.fromstring(result._repr_svg_())
    assert svg.tag == "{http://www.w3.org/2000/svg}svg"
    shown = {g.get("data-block-id") for g in svg.iter("{http://www.w3.org/2000/svg}g") if g.get("data-block-id")}
    assert shown == {entry["id"] for entry in result.get("levels", [])} or not result["ok"]

    page = result._repr_html_()
    frames = Frames()
    frames.feed(page)
    frames.close()
    frame, = frames.frames
    assert frame["srcdoc"] == result.html() and "allow-scripts" in frame["sandbox"]
    # The page's own picture is the SVG above.
    inner = result.html()
    assert inner.startswith("<!DOCTYPE html>")
    start, end = inner.index("<svg"), inner.index("</svg>") + len("</svg>")
    assert ElementTree.fromstring(inner[start:end]).tag.endswith("svg")


def test_a_diagram_too_large_to_draw_says_why(tmp_path):
    # Every block fed by every one before it: wires across many levels, a
    # layout cost far past what is drawn.
    blocks = [{"id": f"B{b}", "type": "gain", "inPorts": b} for b in range(200)]
    wires = [{"from": f"B{a}", "to": f"B{b}", "inPort": a} for b in range(200) for a in range(b)]
    diagram = {"blocks": blocks, "wires": wires}
    path = tmp_path / "large.json"
    path.write_text(json.dumps(diagram))
    status, _, err = run_cli(str(path), "--format", "svg", "--lang", "en")
    result = blockorder.order(diagram, lang="en")
    with pytest.raises(ValueError) as caught:
        result.svg()
    assert status == 2 and err == "blockorder: " + str(caught.value) + "\n"
    assert result._repr_svg_() is None
    assert "<iframe" in result._repr_html_()
