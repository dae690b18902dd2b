#!/usr/bin/python3
# SPDX-License-Identifier: BSD-3-Clause
"""The HTML report in a real browser: headless Chromium driven by Selenium
opens reports of the shipped examples from file:// addresses and checks the
search, the click on a block and its panel, the error and loop lists, and
that the console shows no error. A missing browser fails the test.

usage: test_report.py TOOL EXAMPLES_DIR WORK_DIR [--screenshot PNG]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

TOOL = EXAMPLES = WORK = SCREENSHOT = None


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


def report(example, *args):
    out = os.path.join(WORK, example + ".html")
    result = subprocess.run([TOOL, "--format", "html", "--lang", "en", "--algebraic-loops", "ignore", "-o", out, *args,
                             os.path.join(EXAMPLES, example + ".json")], capture_output=True, text=True)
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

    def open(self, example):
        self.driver.get(report(example))
        self.driver.get_log("browser")  # what loading said is checked by no_console_errors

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
        for text in ("PID1", "Level controller", "pid", "3", "loop 1: LIM → MEM → PID1 → LIM, broken by MEM"):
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
        self.assertEqual([b.text for b in loops], ["loop 1: LIM → MEM → PID1 → LIM, broken by MEM"])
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


if __name__ == "__main__":
    args = sys.argv[1:]
    if "--screenshot" in args:
        at = args.index("--screenshot")
        SCREENSHOT = os.path.abspath(args[at + 1])
        del args[at:at + 2]
    TOOL, EXAMPLES, WORK = (os.path.abspath(a) for a in args[:3])
    os.makedirs(WORK, exist_ok=True)
    unittest.main(argv=[sys.argv[0], "-v"])
