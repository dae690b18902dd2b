#!/usr/bin/python3
# SPDX-License-Identifier: BSD-3-Clause
"""The HTML report in a real browser: headless Chromium driven by Selenium
opens reports of the shipped examples from file:// addresses and checks the
fit (never past 100%), the selection brought into view, links to a block,
the narrow, paper (every row printed) and dark styles, the
search (Enter takes the first match), the click on a block and its panel
(with a failed block's errors and ports), deselecting (Escape, a click on the
background), zoom, pan and fit, the error and loop lists, bidirectional text
kept isolated, the page's language, and that the console shows no error. A
missing browser fails the test.

usage: test_report.py TOOL EXAMPLES_DIR WORK_DIR [--screenshot PNG]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import json
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

TOOL = EXAMPLES = WORK = SCREENSHOT = None
MAKE_DIAGRAM = os.environ.get("BLOCKORDER_MAKE_DIAGRAM")


def command_line(args):
    """The three paths a browser test is given, made absolute (the work
    directory created), and the screenshot's path or None."""
    screenshot = None
    if "--screenshot" in args:
        at = args.index("--screenshot")
        screenshot = os.path.abspath(args[at + 1])
        args = args[:at] + args[at + 2:]
    first, examples, work = (os.path.abspath(a) for a in args[:3])
    os.makedirs(work, exist_ok=True)
    return first, examples, work, screenshot


def find_browser():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError("no Chromium on PATH: install Debian's chromium and chromium-driver")


def make_driver():
    options = webdriver.ChromeOptions()
    options.binary_location = find_browser()
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--window-size=1400,1000"):
        options.add_argument(flag)
    options.add_argument("--user-data-dir=" + tempfile.mkdtemp(dir=WORK))
    # Chromium does not start as root without it; users run the tests as themselves.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver_path = shutil.which("chromedriver")
    if not driver_path:
        raise RuntimeError("no chromedriver on PATH: install Debian's chromium-driver")
    return webdriver.Chrome(service=Service(driver_path), options=options)


def report(example, *args, lang="en", path=None):
    out = os.path.join(WORK, example + "-" + lang + ".html")
    result = subprocess.run([TOOL, "--format", "html", "--lang", lang, "--algebraic-loops", "ignore", "-o", out, *args,
                             path or os.path.join(EXAMPLES, example + ".json")], capture_output=True, text=True)
    if result.returncode not in (0, 1):
        raise RuntimeError(f"{example}: exit {result.returncode}: {result.stderr}")
    return "file://" + out


def plain(text):
    """Text without the isolates that keep ids from reordering a sentence."""
    if isinstance(text, list):
        return [plain(t) for t in text]
    return text.replace("\u2068", "").replace("\u2069", "")


class ReportTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.driver = make_driver()

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def open(self, example, *args, **kwargs):
        self.driver.get(report(example, *args, **kwargs))
        self.driver.get_log("browser")  # what loading said is checked by no_console_errors

    def selected(self):
        return sorted(g.get_attribute("data-block-id")
                      for g in self.driver.find_elements(By.CSS_SELECTOR, "g[data-block-id].selected"))

    def view_box(self):
        box = self.driver.execute_script("return document.querySelector('#picture svg').getAttribute('viewBox')")
        return [float(v) for v in box.split()]

    def highlighted(self):
        return sorted(g.get_attribute("data-block-id")
                      for g in self.driver.find_elements(By.CSS_SELECTOR, "g[data-block-id].highlight"))

    def no_console_errors(self):
        errors = [entry for entry in self.driver.get_log("browser") if entry["level"] == "SEVERE"]
        self.assertEqual(errors, [])

    def test_search_highlights_matching_blocks(self):
        self.open("tank-level")
        search = self.driver.find_element(By.CSS_SELECTOR, "input[type=search]")
        search.send_keys("level")  # in the names of LT101, SP, ERR, PID1 and HI ("High level")
        self.assertEqual(self.highlighted(), ["ERR", "HI", "LT101", "PID1", "SP", "XA101"])
        search.clear()
        search.send_keys("FV1")
        self.assertEqual(self.highlighted(), ["FV101"])
        search.send_keys(Keys.BACKSPACE * 3)
        self.assertEqual(self.highlighted(), [])
        self.no_console_errors()

    def test_click_shows_feeders_targets_loop_and_details(self):
        self.open("tank-level")
        self.driver.find_element(By.CSS_SELECTOR, 'g[data-block-id="PID1"]').click()
        # ERR and MEM feed it, LIM takes its output; LIM and MEM are its loop.
        self.assertEqual(self.highlighted(), ["ERR", "LIM", "MEM", "PID1"])
        details = self.driver.find_element(By.ID, "details").text
        for text in ("PID1", "Level controller", "pid", "3", "loop 1: PID1 → LIM → MEM → PID1, broken by MEM"):
            self.assertIn(text, details)
        # The keyboard reaches a block too: the picture's tab stop is the block selected.
        block = self.driver.find_element(By.CSS_SELECTOR, 'g[data-block-id="PID1"]')
        self.assertEqual(block.get_attribute("tabindex"), "0")
        self.driver.execute_script("document.querySelector('g[data-block-id=\"LT101\"]').focus()")
        self.driver.switch_to.active_element.send_keys(Keys.ENTER)
        self.assertIn("LT-101", self.driver.find_element(By.ID, "details").text)
        self.no_console_errors()
        if SCREENSHOT:
            self.driver.find_element(By.CSS_SELECTOR, 'g[data-block-id="PID1"]').click()
            self.driver.save_screenshot(SCREENSHOT)

    def test_loop_list_highlights_its_blocks(self):
        self.open("tank-level")
        loops = self.driver.find_elements(By.CSS_SELECTOR, "#loops button")
        self.assertEqual([b.text for b in loops], ["loop 1: PID1 → LIM → MEM → PID1, broken by MEM"])
        loops[0].click()
        self.assertEqual(self.highlighted(), ["LIM", "MEM", "PID1"])
        self.no_console_errors()

    def test_error_list_highlights_the_block_at_fault(self):
        self.open("wiring-errors")
        errors = self.driver.find_elements(By.CSS_SELECTOR, "#errors button")
        self.assertEqual(len(errors), 3)
        self.assertIn("Heater controller", errors[1].text)
        errors[1].click()
        self.assertEqual(self.highlighted(), ["PID2"])
        self.no_console_errors()

    def test_picture_has_one_group_per_block(self):
        self.open("split-merge")
        ids = [g.get_attribute("data-block-id") for g in self.driver.find_elements(By.CSS_SELECTOR, "g[data-block-id]")]
        self.assertEqual(len(ids), 9)
        self.assertEqual(len(set(ids)), 9)
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "script[src], link[href], img[src]")), 0)
        self.no_console_errors()

    def test_failed_block_panel_shows_its_errors_and_ports(self):
        self.open("wiring-errors")
        self.driver.find_element(By.CSS_SELECTOR, 'g[data-block-id="PID2"]').click()
        details = self.driver.find_element(By.ID, "details").text
        self.assertIn("Heater controller not all input ports are connected", details)
        self.assertIn("2 input ports declared, wired: 0", details)
        # A block at fault for a measurement point has no port line.
        self.driver.find_element(By.CSS_SELECTOR, 'g[data-block-id="FT201"]').click()
        details = self.driver.find_element(By.ID, "details").text
        self.assertIn("Feed flow input measurement point not set", details)
        self.assertNotIn("declared", details)
        self.no_console_errors()

    def test_escape_and_a_click_on_the_background_deselect(self):
        self.open("tank-level")
        block = self.driver.find_element(By.CSS_SELECTOR, 'g[data-block-id="PID1"]')
        for deselect in ("escape", "background"):
            block.click()
            self.assertEqual(self.selected(), ["PID1"])
            if deselect == "escape":
                self.driver.find_element(By.TAG_NAME, "body").send_keys(Keys.ESCAPE)
            else:
                picture = self.driver.find_element(By.ID, "picture")
                # The top left corner of the picture holds no block.
                ActionChains(self.driver).move_to_element_with_offset(picture, -picture.size["width"] // 2 + 5,
                                                                      -picture.size["height"] // 2 + 5).click().perform()
            self.assertEqual(self.selected(), [], deselect)
            self.assertEqual(self.highlighted(), [], deselect)
            self.assertIn("Select a block", self.driver.find_element(By.ID, "details").text)
        self.no_console_errors()

    def test_enter_in_the_search_selects_the_first_match(self):
        self.open("tank-level")
        search = self.driver.find_element(By.CSS_SELECTOR, "input[type=search]")
        search.send_keys("valve")  # "Last valve command" (MEM) comes before "Inlet valve" (FV101) and "Valve limits"
        self.assertEqual(self.highlighted(), ["FV101", "LIM", "MEM"])
        self.assertEqual(self.driver.find_element(By.ID, "status").text, "3 blocks match")
        search.send_keys(Keys.ENTER)
        self.assertEqual(self.selected(), ["LIM"])  # LIM is the file's fifth block, MEM its sixth
        self.assertIn("Valve limits", self.driver.find_element(By.ID, "details").text)
        search.clear()
        search.send_keys("FV1")
        self.assertEqual(self.driver.find_element(By.ID, "status").text, "1 block matches")
        self.no_console_errors()

    def test_zoom_pan_and_fit(self):
        self.open("tank-level")
        whole = self.view_box()
        # Fitted on load: the whole picture in view, no scrollbar across the page.
        svg = self.driver.find_element(By.CSS_SELECTOR, "#picture svg")
        picture = self.driver.find_element(By.ID, "picture")
        self.assertLessEqual(svg.size["width"], picture.size["width"])
        self.assertLessEqual(self.driver.execute_script("return document.documentElement.scrollWidth"),
                             self.driver.execute_script("return window.innerWidth"))
        self.driver.find_element(By.ID, "zoom-in").click()
        zoomed = self.view_box()
        self.assertAlmostEqual(zoomed[2], whole[2] / 1.25, places=1)
        # The wheel zooms around the pointer, out as well as in.
        self.driver.execute_script("""
            const svg = document.querySelector('#picture svg'), box = svg.getBoundingClientRect();
            svg.dispatchEvent(new WheelEvent('wheel', {deltaY: 120, clientX: box.left + 10, clientY: box.top + 10,
                                                       bubbles: true, cancelable: true}));""")
        self.assertAlmostEqual(self.view_box()[2], zoomed[2] / 0.8, places=1)
        # The keyboard, on the picture's block: Shift and an arrow pan, 0 fits.
        stop = self.driver.find_element(By.CSS_SELECTOR, '#picture g.node[tabindex="0"]')
        ActionChains(self.driver).key_down(Keys.SHIFT).send_keys_to_element(stop, Keys.ARROW_RIGHT) \
            .key_up(Keys.SHIFT).perform()
        self.assertGreater(self.view_box()[0], whole[0])
        stop.send_keys("0")
        self.assertEqual(self.view_box(), whole)
        self.driver.find_element(By.ID, "zoom-out").click()
        self.assertGreater(self.view_box()[2], whole[2])
        self.driver.find_element(By.ID, "zoom-fit").click()
        self.assertEqual(self.view_box(), whole)
        # A drag pans.
        ActionChains(self.driver).move_to_element_with_offset(picture, -picture.size["width"] // 2 + 5,
                                                              -picture.size["height"] // 2 + 5) \
            .click_and_hold().move_by_offset(60, 0).release().perform()
        self.assertLess(self.view_box()[0], whole[0])
        self.no_console_errors()

    def px_per_unit(self):
        return self.driver.execute_script(
            "const svg = document.querySelector('#picture svg');"
            "const box = svg.getBoundingClientRect(); const v = svg.viewBox.baseVal;"
            "return Math.min(box.width / v.width, box.height / v.height);")

    def on_screen(self, block):
        """The block's box in the picture's (px), or None when it is not all inside it."""
        return self.driver.execute_script(
            "const g = document.querySelector('g[data-block-id=\"' + arguments[0] + '\"]');"
            "const r = g.getBoundingClientRect(); const p = document.getElementById('picture').getBoundingClientRect();"
            "return r.left >= p.left && r.right <= p.right && r.top >= p.top && r.bottom <= p.bottom"
            "  ? [r.width, r.height] : null;", block)

    def test_fit_never_enlarges_past_its_own_size(self):
        # Two blocks: fitted to the picture's width they were drawn about 5 times their size.
        path = os.path.join(WORK, "two.json")
        with open(path, "w", encoding="utf-8") as out:
            json.dump({"blocks": [{"id": "IN", "type": "input", "properties": {"InputKeyId": "AI-1"}},
                                  {"id": "G", "type": "gain", "inPorts": 1}],
                       "wires": [{"from": "IN", "to": "G", "inPort": 0}]}, out)
        self.open("two", path=path)
        self.assertLessEqual(self.px_per_unit(), 4 / 3 + 0.01)  # a point is 4/3 px at 100%
        self.driver.find_element(By.ID, "zoom-fit").click()
        self.assertLessEqual(self.px_per_unit(), 4 / 3 + 0.01)
        self.no_console_errors()

    def test_the_selection_is_brought_into_view(self):
        # A 1,000-block plant: at fit a block is a speck; search + Enter, a row
        # or a loop's button bring it (them) into view at a readable size.
        path = os.path.join(WORK, "plant-1000.json")
        with open(path, "w", encoding="utf-8") as out:
            subprocess.run([MAKE_DIAGRAM, "plant", "1000"], stdout=out, check=True)
        self.open("plant-1000", "--layout-timeout", "60", path=path)  # time for a sanitized build
        self.assertTrue(self.driver.find_elements(By.CSS_SELECTOR, "#picture svg"), "the plant is drawn")
        block = self.driver.execute_script("return JSON.parse(document.getElementById('report-data').textContent)"
                                           ".blocks[700].id")
        search = self.driver.find_element(By.CSS_SELECTOR, "input[type=search]")
        search.send_keys(block, Keys.ENTER)
        self.assertEqual(self.selected(), [block])
        box = self.on_screen(block)
        self.assertIsNotNone(box, "the selected block is inside the picture")
        self.assertGreaterEqual(box[1], 12)
        # The address names it, and opening that address selects it again.
        address = self.driver.current_url
        self.assertTrue(address.endswith("#block=" + block), address)
        self.driver.find_element(By.ID, "zoom-fit").click()
        row = self.driver.find_elements(By.CSS_SELECTOR, "#levels tbody tr")[10]
        self.driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", row)  # clear of the sticky head
        row.click()
        name = row.find_elements(By.TAG_NAME, "td")[2].text
        self.assertIsNotNone(self.on_screen(name), "a row's block is brought into view")
        self.driver.get("about:blank")
        self.driver.get(address)
        self.assertEqual(self.selected(), [block])
        self.assertIsNotNone(self.on_screen(block))
        self.no_console_errors()

    def test_a_loop_button_brings_its_blocks_into_view(self):
        self.open("control-plant", "--layout-timeout", "60")
        self.assertTrue(self.driver.find_elements(By.CSS_SELECTOR, "#picture svg"), "the looped plant is drawn")
        self.driver.find_elements(By.CSS_SELECTOR, "#loops button")[3].click()
        members = self.highlighted()
        self.assertTrue(members)
        for member in members:
            self.assertIsNotNone(self.on_screen(member), member)
        self.no_console_errors()

    def test_narrow_screen_paper_and_dark(self):
        try:
            # Narrow: the picture takes the width, its controls stay on screen.
            self.driver.set_window_size(375, 800)
            self.open("tank-level")
            width = self.driver.execute_script("return document.getElementById('picture').getBoundingClientRect().width")
            self.assertGreater(width, 300)
            right = self.driver.execute_script("return document.getElementById('zoom-in').getBoundingClientRect().right")
            self.assertLessEqual(right, self.driver.execute_script("return document.documentElement.clientWidth"))
            self.driver.set_window_size(1400, 1000)
            # Paper: no controls.
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
            self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, ".zoom").value_of_css_property("display"), "none")
            self.assertEqual(self.driver.find_element(By.ID, "search").value_of_css_property("display"), "none")
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
            # Dark, as the reader's system asks.
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                                        {"features": [{"name": "prefers-color-scheme", "value": "dark"}]})
            self.assertEqual(self.driver.find_element(By.TAG_NAME, "body").value_of_css_property("background-color"),
                             "rgba(21, 24, 28, 1)")
            # Text stays readable on its own ground: the legend's and the zoom buttons'.
            for selector in (".legend li", "#zoom-in"):
                self.assertGreater(self.contrast(selector), 4.5, selector)
            if SCREENSHOT:
                self.driver.save_screenshot(SCREENSHOT.replace(".png", "-dark.png"))
        finally:
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "", "features": []})
            self.driver.set_window_size(1400, 1000)
        self.no_console_errors()

    def test_paper_gets_every_row_without_controls(self):
        """Printing lays out every row of a table that the screen shows a page
        at a time, with nothing clipped, then gives the screen its page back."""
        path = os.path.join(WORK, "plant-400.json")
        with open(path, "w", encoding="utf-8") as out:
            subprocess.run([MAKE_DIAGRAM, "plant", "400"], stdout=out, check=True)
        self.open("plant-400", path=path)
        total, last = self.driver.execute_script(
            "const data = JSON.parse(document.getElementById('report-data').textContent);"
            "return [data.rows.length, data.blocks[data.rows[data.rows.length - 1]].id];")
        on_screen = len(self.driver.find_elements(By.CSS_SELECTOR, "#levels tbody tr"))
        self.assertLess(on_screen, total)
        # Registered after the page's own, this sees what goes to paper.
        self.driver.execute_script("""
            window.onPaper = null;
            window.addEventListener('beforeprint', function () {
              const box = document.getElementById('table-box');
              const rows = document.querySelectorAll('#levels tbody tr');
              const shown = function (id) { return getComputedStyle(document.getElementById(id)).display; };
              window.onPaper = {
                rows: rows.length, last: rows[rows.length - 1].children[2].textContent,
                clipped: box.scrollHeight > box.clientHeight + 1,
                head: getComputedStyle(document.querySelector('thead th')).position,
                hidden: ['pager', 'details', 'search', 'status'].filter(function (id) { return shown(id) === 'none'; }),
                breaks: getComputedStyle(rows[0]).breakInside,
              };
            });""")
        try:
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
            self.driver.execute_cdp_cmd("Page.printToPDF", {})
            paper = self.driver.execute_script("return window.onPaper")
        finally:
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
        self.assertEqual(paper, {"rows": total, "last": last, "clipped": False, "head": "static",
                                 "hidden": ["pager", "details", "search", "status"], "breaks": "avoid"})
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "#levels tbody tr")), on_screen)
        self.no_console_errors()

    def classes_of(self, cls):
        return sorted(g.get_attribute("data-block-id")
                      for g in self.driver.find_elements(By.CSS_SELECTOR, "g[data-block-id]." + cls))

    def wires_of(self, cls):
        """The highlighted edges as (from, to) pairs of block ids."""
        ids = self.driver.execute_script("return JSON.parse(document.getElementById('report-data').textContent)"
                                         ".blocks.map(function (b) { return b.id; })")
        pairs = set()
        for g in self.driver.find_elements(By.CSS_SELECTOR, "g.edge." + cls):
            a, b = g.get_attribute("id")[1:].split("_")[:2]
            pairs.add((ids[int(a)], ids[int(b)]))
        return sorted(pairs)

    def test_neighbours_and_wires_are_told_apart(self):
        self.open("tank-level")
        self.driver.find_element(By.CSS_SELECTOR, 'g[data-block-id="PID1"]').click()
        # ERR and MEM feed PID1, it feeds LIM; PID1, LIM and MEM are its loop, whose cycle the library reported.
        self.assertEqual(self.classes_of("feeder"), ["ERR", "MEM"])
        self.assertEqual(self.classes_of("target"), ["LIM"])
        self.assertEqual(self.classes_of("member"), ["LIM", "MEM", "PID1"])
        self.assertEqual(self.wires_of("wire-in"), [("ERR", "PID1"), ("MEM", "PID1")])
        self.assertEqual(self.wires_of("wire-out"), [("PID1", "LIM")])
        self.assertEqual(self.wires_of("wire-loop"), [("LIM", "MEM"), ("MEM", "PID1"), ("PID1", "LIM")])
        # Each part has a colour of its own, and the legend names them.
        style = "return getComputedStyle(document.querySelector(arguments[0])).getPropertyValue(arguments[1])"
        fills = {part: self.driver.execute_script(style, 'g[data-block-id="%s"] > polygon, g[data-block-id="%s"] > path'
                                                  % (block, block), "fill")
                 for part, block in (("selected", "PID1"), ("feeder", "ERR"), ("target", "LIM"), ("plain", "SP"))}
        self.assertEqual(len(set(fills.values())), 4, fills)
        strokes = {cls: self.driver.execute_script(style, "g.edge.%s > path" % cls, "stroke")
                   for cls in ("wire-in", "wire-out")}
        strokes["loop"] = self.driver.execute_script(style, "g.edge.wire-loop:not(.wire-in):not(.wire-out) > path", "stroke")
        strokes["plain"] = self.driver.execute_script(style, "g.edge:not(.wire-in):not(.wire-out):not(.wire-loop) > path",
                                                      "stroke")
        self.assertEqual(len(set(strokes.values())), 4, strokes)
        legend = [li.text for li in self.driver.find_elements(By.CSS_SELECTOR, ".legend li")]
        self.assertEqual(legend, ["selected", "feeds it", "fed by it", "its loop", "found or listed"])
        # A search's highlight drops the selection's parts.
        self.driver.find_element(By.ID, "search").send_keys("FV1")
        self.assertEqual(self.classes_of("feeder") + self.wires_of("wire-in"), [])
        self.no_console_errors()

    def test_levels_are_labelled_columns(self):
        self.open("tank-level")
        labels = self.driver.execute_script(
            "return Array.from(document.querySelectorAll('#picture g.levels text')).map(function (t) {"
            "  const r = t.getBoundingClientRect(); return [t.textContent, r.left, r.right, r.top]; })")
        self.assertEqual([l[0] for l in labels], ["level %d" % n for n in range(1, 6)])
        # Left to right, above every block, and each level's blocks under its own label.
        self.assertEqual(sorted(labels, key=lambda l: l[1]), labels)
        levels = self.driver.execute_script(
            "const d = JSON.parse(document.getElementById('report-data').textContent);"
            "return d.blocks.map(function (b) { const r = document.querySelector('g[data-block-id=\"' + b.id + '\"]')"
            "  .getBoundingClientRect(); return [b.level, (r.left + r.right) / 2, r.top]; })")
        for level, centre, top in levels:
            label = labels[level - 1]
            self.assertTrue(label[1] - 40 <= centre <= label[2] + 40, (level, centre, label))
            self.assertLess(label[3], top)
        self.no_console_errors()

    def test_one_tab_stop_and_arrows_between_blocks(self):
        self.open("tank-level")
        in_picture = "#picture g.node[tabindex='0']"
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, in_picture)), 1)
        # Tab from the search to the loop list passes the picture's blocks once.
        self.driver.find_element(By.ID, "search").click()
        reached = []
        for _ in range(12):
            ActionChains(self.driver).send_keys(Keys.TAB).perform()
            active = self.driver.switch_to.active_element
            reached.append(active.get_attribute("data-block-id") or active.tag_name)
        self.assertEqual(len([r for r in reached if r not in ("button", "input", "tr", "body")]), 1, reached)
        # The stop is the first block of the sequence; right goes a level on, left comes back.
        stop = self.driver.find_element(By.CSS_SELECTOR, in_picture)
        first = stop.get_attribute("data-block-id")
        self.assertEqual(first, "LT101")
        self.driver.execute_script("arguments[0].focus()", stop)
        for key, expected_level in ((Keys.ARROW_RIGHT, 2), (Keys.ARROW_RIGHT, 3), (Keys.ARROW_LEFT, 2)):
            self.driver.switch_to.active_element.send_keys(key)
            now = self.driver.switch_to.active_element.get_attribute("data-block-id")
            self.assertEqual(self.selected(), [now])
            self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, in_picture)[0].get_attribute("data-block-id"), now)
            self.assertIn("Level\n%d" % expected_level, self.driver.find_element(By.ID, "details").text)
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, in_picture)), 1)
        self.no_console_errors()

    def test_steps_and_level_chain_are_the_librarys(self):
        self.open("tank-level")
        # Each row's step as the program's JSON reports it, rows in sequence order.
        result = json.loads(subprocess.run([TOOL, "-f", "json", os.path.join(EXAMPLES, "tank-level.json")],
                                           capture_output=True, text=True).stdout)
        steps = {b["id"]: b["step"] for b in result["levels"]}
        rows = [[td.text for td in tr.find_elements(By.TAG_NAME, "td")]
                for tr in self.driver.find_elements(By.CSS_SELECTOR, "#levels tbody tr")]
        self.assertEqual([(int(r[0]), r[2]) for r in rows], sorted((s, i) for i, s in steps.items()))
        # The selected block's chain of level-setting wires: --explain's chain.
        explain = subprocess.run([TOOL, "--explain", "PID1", os.path.join(EXAMPLES, "tank-level.json")],
                                 capture_output=True, text=True).stdout
        self.driver.find_element(By.CSS_SELECTOR, 'g[data-block-id="PID1"]').click()
        chain = [b.text for b in self.driver.find_elements(By.CSS_SELECTOR, "#details ul.chain button")]
        self.assertEqual(plain(chain), [line.strip() for line in explain.splitlines()[1:]])
        self.assertEqual(plain(chain), ["SP is at level 1", "SP → ERR (input 0) sets level 2",
                                        "ERR → PID1 (input 0) sets level 3"])
        self.assertIn("Step\n%d" % steps["PID1"], self.driver.find_element(By.ID, "details").text)
        # A link of the chain selects its block.
        self.driver.find_elements(By.CSS_SELECTOR, "#details ul.chain button")[0].click()
        self.assertEqual(self.selected(), ["SP"])
        self.assertIn("no input that feeds through constrains it", self.driver.find_element(By.ID, "details").text)
        # Under the walk there is no chain to show.
        self.open("tank-level", "--order", "walk")
        self.driver.find_element(By.CSS_SELECTOR, 'g[data-block-id="PID1"]').click()
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "#details ul.chain"), [])
        self.no_console_errors()

    def test_a_bus_is_one_edge_with_its_ports_in_the_panel(self):
        path = os.path.join(WORK, "bus.json")
        with open(path, "w", encoding="utf-8") as out:
            json.dump({"blocks": [{"id": "IN", "type": "input", "properties": {"InputKeyId": "AI-1"}},
                                  {"id": "MUX", "type": "sum", "inPorts": 16}],
                       "wires": [{"from": "IN", "to": "MUX", "outPort": p, "inPort": p} for p in range(16)]}, out)
        self.open("bus", path=path)
        edges = self.driver.find_elements(By.CSS_SELECTOR, "g.edge")
        self.assertEqual(len(edges), 1)
        self.assertIn("16 wires", edges[0].text)
        self.driver.find_element(By.CSS_SELECTOR, 'g[data-block-id="MUX"]').click()
        ports = ", ".join("%d→%d" % (p, p) for p in range(16))
        self.assertIn("IN: 16 wires (%s)" % ports, plain(self.driver.find_element(By.ID, "details").text))
        self.no_console_errors()

    def test_heading_names_the_file_the_order_and_the_version(self):
        self.open("tank-level")
        version = subprocess.run([TOOL, "--version"], capture_output=True, text=True).stdout.split()[1]
        about = self.driver.find_element(By.ID, "about").text
        self.assertIn("tank-level.json", about)
        self.assertIn("dataflow order", about)
        self.assertIn("blockorder " + version, about)
        self.assertIn("tank-level.json", self.driver.title)
        self.open("tank-level", "--order", "walk")
        self.assertIn("walk order", self.driver.find_element(By.ID, "about").text)

    def test_a_100000_block_table_loads_and_searches_fast(self):
        path = os.path.join(WORK, "plant-100000.json")
        with open(path, "w", encoding="utf-8") as out:
            subprocess.run([MAKE_DIAGRAM, "plant", "100000"], stdout=out, check=True)
        page = report("plant-100000", path=path)
        loads = []
        for _ in range(3):
            self.driver.get("about:blank")
            self.driver.get(page)
            loads.append(self.driver.execute_script(
                "return performance.getEntriesByType('navigation')[0].loadEventEnd"))
        self.assertLessEqual(sorted(loads)[1], 2000, loads)
        # One page of rows at a time, in sequence order; the pager walks them.
        rows = self.driver.find_elements(By.CSS_SELECTOR, "#levels tbody tr")
        self.assertLess(len(rows), 1000)
        self.assertEqual(rows[0].find_elements(By.TAG_NAME, "td")[0].text, "1")
        self.driver.find_element(By.ID, "page-on").click()
        first = self.driver.find_element(By.CSS_SELECTOR, "#levels tbody tr td").text
        self.assertEqual(int(first), len(rows) + 1)
        # Each keystroke's work, layout included: the median of five.
        times = self.driver.execute_script("""
            const search = document.getElementById('search'), out = [];
            for (const q of ['B', 'B9', 'B99', 'B999', 'B9999', 'B99999', 'B9999', 'x', '']) {
              const each = [];
              for (let n = 0; n < 5; ++n) {
                const t0 = performance.now();
                search.value = q;
                search.dispatchEvent(new Event('input'));
                document.body.getBoundingClientRect();
                each.push(performance.now() - t0);
              }
              out.push(each.sort(function (a, b) { return a - b; })[2]);
            }
            return out;""")
        self.assertLessEqual(max(times), 50, times)
        # Enter on a block far down the sequence shows its row.
        search = self.driver.find_element(By.ID, "search")
        search.clear()
        search.send_keys("B99999", Keys.ENTER)
        row = self.driver.find_element(By.CSS_SELECTOR, "#levels tbody tr.selected")
        self.assertEqual(row.find_elements(By.TAG_NAME, "td")[2].text, "B99999")
        self.no_console_errors()

    def test_a_minimap_where_the_whole_is_unreadable(self):
        self.open("tank-level")
        self.assertFalse(self.driver.find_element(By.CSS_SELECTOR, ".minimap").is_displayed(), "a small diagram reads whole")
        path = os.path.join(WORK, "plant-1000.json")
        with open(path, "w", encoding="utf-8") as out:
            subprocess.run([MAKE_DIAGRAM, "plant", "1000"], stdout=out, check=True)
        self.open("plant-1000", "--layout-timeout", "60", path=path)
        minimap = self.driver.find_element(By.CSS_SELECTOR, ".minimap")
        self.assertTrue(minimap.is_displayed())
        # It opens readable, at 100% on its first levels; Fit shows the whole, small.
        self.assertAlmostEqual(self.px_per_unit(), 4 / 3, delta=0.01)
        self.driver.find_element(By.ID, "zoom-fit").click()
        self.assertLess(self.px_per_unit(), 0.35 * 4 / 3)
        self.assertTrue(minimap.is_displayed())
        frame = "const f = document.querySelector('.minimap rect.frame');" \
                "return ['x', 'y', 'width', 'height'].map(function (a) { return Number(f.getAttribute(a)); });"
        # The frame is the view: after search + Enter, around the block selected.
        self.driver.find_element(By.ID, "search").send_keys("B700", Keys.ENTER)
        x, y, w, h = self.driver.execute_script(frame)
        view = self.view_box()
        self.assertEqual([x, y, w, h], view)
        centre = self.driver.execute_script(
            "const g = document.querySelector('g[data-block-id=\"B700\"]'), b = g.getBBox(),"
            "  m = g.getCTM(), p = new DOMPoint(b.x + b.width / 2, b.y + b.height / 2).matrixTransform(m),"
            "  s = document.querySelector('#picture svg').getCTM().inverse(), q = p.matrixTransform(s);"
            "return [q.x, q.y];")
        self.assertTrue(x <= centre[0] <= x + w and y <= centre[1] <= y + h, (centre, view))
        # A click on the minimap's middle centres the view on the whole's middle.
        ActionChains(self.driver).move_to_element(minimap).click().perform()
        x, y, w, h = self.view_box()
        whole = self.driver.execute_script("const v = document.querySelector('.minimap svg').viewBox.baseVal;"
                                           "return [v.x + v.width / 2, v.y + v.height / 2, v.width];")
        self.assertAlmostEqual(x + w / 2, whole[0], delta=whole[2] * 0.02)
        self.assertEqual(self.selected(), ["B700"], "the minimap moves the view, it does not deselect")
        self.no_console_errors()

    def test_ids_that_look_alike_are_told_apart(self):
        # Each shows as the other would without its escape: a double space and a
        # no-break space, nothing and a zero-width space, a soft hyphen, a
        # noncharacter, markup.
        ids = ["PID  1", "PID \u00a01", "ab", "a\u200bb", "L\u00adT", "\ufdd0", "a&b", "a&amp;b"]
        written = ["PID  1", "PID \\u00a01", "ab", "a\\u200bb", "L\\u00adT", "\\ufdd0", "a&b", "a&amp;b"]
        path = os.path.join(WORK, "alike.json")
        with open(path, "w", encoding="utf-8") as out:
            json.dump({"blocks": [{"id": i, "type": "sum"} for i in ids], "wires": []}, out)
        self.open("alike", path=path)
        cells = [tr.find_elements(By.TAG_NAME, "td")[2].get_attribute("textContent")
                 for tr in self.driver.find_elements(By.CSS_SELECTOR, "#levels tbody tr")]
        self.assertEqual(sorted(cells), sorted(written))
        titles = self.driver.execute_script(
            "return Array.from(document.querySelectorAll('g[data-block-id]')).map(function (g) {"
            "  return [g.getAttribute('data-block-id'), g.querySelector('title').textContent]; })")
        self.assertEqual(sorted(t for t, _ in titles), sorted(written))
        self.assertTrue(all(key == title for key, title in titles), titles)
        self.driver.execute_script(
            "const id = arguments[0]; Array.from(document.querySelectorAll('g[data-block-id]')).find(function (g) {"
            "  return g.getAttribute('data-block-id') === id; }).dispatchEvent(new MouseEvent('click'));",
            written[1])
        self.assertEqual(plain(self.driver.find_element(By.CSS_SELECTOR, "#details h2").text), "Block PID \\u00a01")
        self.no_console_errors()

    def contrast(self, selector):
        """The contrast ratio of an element's text against the first ground behind it that has a colour."""
        return self.driver.execute_script("""
            const lum = function (c) {
              const v = c.match(/[\\d.]+/g).slice(0, 3).map(Number).map(function (x) {
                x /= 255; return x <= 0.03928 ? x / 12.92 : Math.pow((x + 0.055) / 1.055, 2.4); });
              return 0.2126 * v[0] + 0.7152 * v[1] + 0.0722 * v[2];
            };
            let e = document.querySelector(arguments[0]);
            const text = getComputedStyle(e).color;
            let ground = 'rgb(255, 255, 255)';
            for (; e; e = e.parentElement) {
              const b = getComputedStyle(e).backgroundColor;
              if (b !== 'rgba(0, 0, 0, 0)' && b !== 'transparent') { ground = b; break; }
            }
            const a = lum(text), b = lum(ground);
            return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);""", selector)

    def test_right_to_left_ids_stay_isolated(self):
        hebrew = "\u05d0\u05d1"
        diagram = {"blocks": [{"id": "IN", "type": "input", "properties": {"InputKeyId": "AI-1"}},
                              {"id": hebrew, "type": "sum", "inPorts": 2},
                              {"id": "Z", "type": "delay", "inPorts": 1},
                              {"id": "X\u202eY", "type": "output", "inPorts": 1, "properties": {"OutputKeyId": "AO-1"}}],
                   "wires": [{"from": "IN", "to": hebrew, "inPort": 0}, {"from": "Z", "to": hebrew, "inPort": 1},
                             {"from": hebrew, "to": "Z", "inPort": 0}, {"from": hebrew, "to": "X\u202eY", "inPort": 0}]}
        path = os.path.join(WORK, "bidi.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(diagram, f)
        self.open("bidi", path=path)
        loop = self.driver.find_element(By.CSS_SELECTOR, "#loops button")
        self.assertIn("\u2068" + hebrew + "\u2069", loop.text)
        cells = self.driver.find_elements(By.CSS_SELECTOR, "#levels td")
        self.assertTrue(all(c.value_of_css_property("unicode-bidi") == "isolate" for c in cells))
        # The override is written out, not obeyed.
        self.assertIn("X\\u202eY", [c.text for c in cells])
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, 'g[data-block-id="X\\\\u202eY"]')), 1)
        self.no_console_errors()

    def test_the_page_speaks_the_language_of_the_run(self):
        self.open("tank-level", lang="zh")
        self.assertEqual(self.driver.find_element(By.TAG_NAME, "html").get_attribute("lang"), "zh")
        self.driver.find_element(By.CSS_SELECTOR, 'g[data-block-id="PID1"]').click()
        self.assertIn("个模块", self.driver.find_element(By.ID, "status").text)
        texts = " ".join(t.text for t in self.driver.find_elements(By.CSS_SELECTOR, "#picture svg text"))
        self.assertIn("层级 3", texts)
        self.assertNotIn("level 3", texts)
        self.no_console_errors()


if __name__ == "__main__":
    TOOL, EXAMPLES, WORK, SCREENSHOT = command_line(sys.argv[1:])
    unittest.main(argv=[sys.argv[0], "-v"])
