#!/usr/bin/python3
# SPDX-License-Identifier: BSD-3-Clause
"""A notebook that orders an example with the Python module, run by a real
kernel (nbclient and ipykernel) and shown as a page (nbconvert) in headless
Chromium: the result's cell shows the report in its frame, with one group
per block, and the picture's cell well-formed SVG.

usage: test_notebook.py MODULE_DIR EXAMPLES_DIR WORK_DIR [--screenshot PNG]
"""
import os
import sys
import time
import unittest
import warnings
import xml.etree.ElementTree as ElementTree

import nbclient
import nbformat
from nbconvert import HTMLExporter
from selenium.webdriver.common.by import By

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_report  # noqa: E402 (the browser as the report's test starts it)

MODULE = EXAMPLES = WORK = SCREENSHOT = None


def run_notebook():
    # Run beside the examples, so the cell names the file as a user would.
    here = os.path.dirname(EXAMPLES)
    example = os.path.join(os.path.basename(EXAMPLES), "tank-level.json")
    notebook = nbformat.v4.new_notebook(cells=[
        nbformat.v4.new_markdown_cell("# Tank level control loop"),
        nbformat.v4.new_code_cell(f"import blockorder\nresult = blockorder.order({example!r}, lang='en')\n"
                                  "result['levels'][:3]"),
        nbformat.v4.new_code_cell("result"),
        nbformat.v4.new_code_cell("from IPython.display import SVG\nSVG(result.svg())"),
    ])
    os.environ["PYTHONPATH"] = MODULE + os.pathsep + os.environ.get("PYTHONPATH", "")
    nbclient.NotebookClient(notebook, timeout=120, kernel_name="python3",
                            resources={"metadata": {"path": here}}).execute()
    # No address outside the page: the run is offline.
    exporter = HTMLExporter(template_name="lab", mathjax_url="", require_js_url="", jquery_url="",
                            widget_renderer_url="", jupyter_widgets_base_url="")
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", DeprecationWarning)  # nbconvert's own call of nbformat
        page, _ = exporter.from_notebook_node(notebook)
    path = os.path.join(WORK, "notebook.html")
    with open(path, "w", encoding="utf-8") as f:
        f.write(page)
    return notebook, "file://" + path


class NotebookTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.notebook, cls.address = run_notebook()
        test_report.WORK = WORK
        cls.driver = test_report.make_driver()

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def outputs(self, cell):
        return [output.get("data", {}) for output in self.notebook.cells[cell].outputs]

    def test_cells_show_levels_report_and_picture(self):
        self.assertIn("{'id': 'LT101', 'level': 1, 'slack': 0, 'step': 1}", self.outputs(1)[0]["text/plain"])
        shown, = self.outputs(2)
        self.assertIn("<iframe srcdoc=", shown["text/html"])
        self.assertEqual(ElementTree.fromstring(shown["image/svg+xml"]).tag, "{http://www.w3.org/2000/svg}svg")
        picture, = self.outputs(3)
        self.assertEqual(ElementTree.fromstring(picture["image/svg+xml"]).tag, "{http://www.w3.org/2000/svg}svg")

    def test_the_report_works_in_its_frame(self):
        self.driver.get(self.address)
        frame = self.driver.find_element(By.CSS_SELECTOR, "iframe[srcdoc]")
        self.driver.execute_script("arguments[0].scrollIntoView()", frame)
        self.driver.switch_to.frame(frame)
        try:
            ids = [g.get_attribute("data-block-id") for g in self.driver.find_elements(By.CSS_SELECTOR, "g[data-block-id]")]
            self.assertEqual(len(ids), 9)
            self.driver.find_element(By.CSS_SELECTOR, 'g[data-block-id="PID1"]').click()
            self.assertIn("Level controller", self.driver.find_element(By.ID, "details").text)
        finally:
            self.driver.switch_to.default_content()
        if SCREENSHOT:
            self.driver.execute_script("window.scrollTo(0, 0)")
            time.sleep(0.5)
            self.driver.save_screenshot(SCREENSHOT)


if __name__ == "__main__":
    MODULE, EXAMPLES, WORK, SCREENSHOT = test_report.command_line(sys.argv[1:])
    unittest.main(argv=[sys.argv[0], "-v"])
