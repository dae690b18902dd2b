#!/usr/bin/python3
# SPDX-License-Identifier: BSD-3-Clause
"""The HTML report in a real browser: headless Chromium driven by Selenium
opens reports of the shipped examples from file:// addresses and checks the
fit (never past 100%), the selection brought into view, links to a block,
the narrow, paper and dark styles, the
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
        # The keyboard reaches a block too.
        block = self.driver.find_element(By.CSS_SELECTOR, 'g[data-block-id="LT101"]')
        self.assertEqual(block.get_attribute("tabindex"), "0")
        block.send_keys(Keys.ENTER)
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
        # The keyboard: arrows pan, 0 fits.
        picture.send_keys(Keys.ARROW_RIGHT)
        self.assertGreater(self.view_box()[0], whole[0])
        picture.send_keys("0")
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
        row = self.driver.find_element(By.CSS_SELECTOR, 'tr[data-row="10"]')
        row.click()
        name = row.find_elements(By.TAG_NAME, "td")[1].text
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
            if SCREENSHOT:
                self.driver.save_screenshot(SCREENSHOT.replace(".png", "-dark.png"))
        finally:
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "", "features": []})
            self.driver.set_window_size(1400, 1000)
        self.no_console_errors()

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
