# Selection mode on the real program under openbox on a private Xvfb: three copied texts are
# chosen by a long press and two clicks, and Merge & Paste puts them, joined in list order,
# into a Tk text area that had the focus before the window came up.
import json
import os
import queue
import subprocess
import sys
import threading
import time
import unittest
import uuid

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

from desktop_session import DesktopSession, wait_until
from program_driver import start_program_for_test

PROGRAM = sys.argv.pop(1)

WAIT_SECONDS = 120
TARGET = os.path.join(os.path.dirname(os.path.abspath(__file__)), "text_target.py")
# Longer than the page's long press; holding the button is what is tested, not a wait for it.
HOLD_SECONDS = 0.8

ROW_WITH_TEXT = """
const text = arguments[0];
for (const row of document.querySelectorAll('tr[data-clip-row]')) {
  const preview = row.querySelector('.preview-cell');
  if (preview && preview.textContent === text) return row.getAttribute('data-clip-row');
}
return null;
"""


class LineReader:
    """Reads a peer's output lines on a thread of its own, so that waits for them have a bound."""

    def __init__(self, stream):
        self.lines = queue.Queue()
        threading.Thread(target=self._pump, args=(stream,), daemon=True).start()

    def _pump(self, stream):
        for line in stream:
            self.lines.put(line.decode().rstrip("\n"))

    def wait_for(self, accept, what):
        deadline = time.monotonic() + WAIT_SECONDS
        while True:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise AssertionError("gave up waiting for " + what)
            try:
                line = self.lines.get(timeout=remaining)
            except queue.Empty:
                continue
            if accept(line):
                return line


class SelectionMergePasteTest(unittest.TestCase):
    def setUp(self):
        self.session = DesktopSession(window_manager=True)
        self.addCleanup(self.session.close)
        target = self.session.spawn(["/usr/bin/python3", TARGET], stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL)
        self.target = LineReader(target.stdout)
        self.target.wait_for(lambda line: line == "ready", "the paste target")
        self.driver = start_program_for_test(self, PROGRAM, self.session, WAIT_SECONDS)

    def row(self, row_id):
        return self.driver.find_element(By.CSS_SELECTOR, 'tr[data-clip-row="%s"] .preview-cell' % row_id)

    def test_three_chosen_clips_are_merged_into_the_previous_application(self):
        wait_until(lambda: self.driver.execute_script(
            "return document.querySelector('.history-view .clip-table') !== null"), "the History view")
        marker = uuid.uuid4().hex[:8]
        texts = ["first %s" % marker, "second %s" % marker, "third %s" % marker]
        ids = []
        for text in texts:
            self.session.copy_with_xclip(text)
            ids.append(wait_until(lambda: self.driver.execute_script(ROW_WITH_TEXT, text),
                                  "the copied text %r in the clip table" % text))

        ActionChains(self.driver).click_and_hold(self.row(ids[0])).pause(HOLD_SECONDS).release().perform()
        wait_until(lambda: self.driver.execute_script(
            "return document.querySelector('.bulk-action-bar') !== null"), "selection mode")
        self.row(ids[1]).click()
        self.row(ids[2]).click()
        wait_until(lambda: self.driver.execute_script(
            "return document.querySelector('.bulk-count')?.textContent") == "3 selected",
            "three chosen rows")

        merge = self.driver.find_element(
            By.XPATH, "//div[contains(@class,'bulk-action-bar')]//button[normalize-space()='Merge & Paste']")
        # The paste hides the window; a driver click would wait for a repaint of it, so the
        # page clicks the button itself after the script has returned.
        self.driver.execute_script("const button = arguments[0]; setTimeout(() => button.click(), 0);", merge)

        # Newest first in the list: the merge joins the texts in that order.
        expected = "\n".join(reversed(texts))
        self.target.wait_for(lambda line: line.startswith("text ") and json.loads(line[5:]) == expected,
                             "the merged text in the paste target")


if __name__ == "__main__":
    unittest.main(verbosity=2)
