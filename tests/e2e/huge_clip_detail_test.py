# The detail of a huge text on the real program under openbox on a private Xvfb, driven through
# its page: the detail carries only the text's start with the whole size and length, the panel
# offers the whole text by its length, and "Load full preview" brings all of it.
import sys
import unittest

from selenium.webdriver.common.by import By

from desktop_session import DesktopSession, wait_until
from program_driver import BridgeCalls, start_program_for_test

PROGRAM = sys.argv.pop(1)

WAIT_SECONDS = 240
# A line of plain text, repeated to 32 MiB.
LINE = "the quarterly report, line after line\n"
REPEATS = 32 * 1024 * 1024 // len(LINE)
# What a detail may take to cross from the program to the page.
BOUNDED_REPLY_CHARS = 1024 * 1024

# The huge text is made in the page, so that the test does not send it through the driver.
COPY_HUGE_TEXT = """
const [line, repeats, done] = arguments;
window.__tavrinelBridge.invoke('copy_text_value', {text: line.repeat(repeats)}).then(
    () => done(true), (error) => done(String(error)));
"""

DETAIL_OF = """
const [id, done] = arguments;
window.__tavrinelBridge.invoke('get_clip_detail', {id}).then(
    (detail) => done({size: JSON.stringify(detail).length, byteSize: detail.byteSize,
                      shown: detail.fullText.length, length: detail.fullTextLength}),
    (error) => done(String(error)));
"""

SETTINGS_LOADED = """
const pill = [...document.querySelectorAll('.pill')].at(-1);
return pill !== undefined && pill.textContent !== 'Shortcut...';
"""

LOAD_FULL_LABEL = """
const button = document.querySelector('.detail-panel .load-full');
return button === null || button.disabled ? null : button.textContent;
"""

LONG_TEXT_LENGTH = """
const text = document.querySelector('.detail-panel .long-text');
return text === null ? null : text.textContent.length;
"""


class HugeClipDetailTest(BridgeCalls, unittest.TestCase):
    def setUp(self):
        self.session = DesktopSession(window_manager=True)
        self.addCleanup(self.session.close)
        self.driver = start_program_for_test(self, PROGRAM, self.session, WAIT_SECONDS)
        wait_until(lambda: self.driver.execute_script(SETTINGS_LOADED), "the settings in the page")
        self.assertTrue(self.invoke("builtin:app.version")["ok"])

    def test_a_huge_text_shows_its_start_and_loads_whole_on_request(self):
        self.assertIs(self.driver.execute_async_script(COPY_HUGE_TEXT, LINE, REPEATS), True)
        whole_length = len(LINE) * REPEATS
        clip_id = wait_until(lambda: next(
            (clip["id"] for clip in self.invoke("list_clips", {})["value"]
             if clip["textPreview"].startswith("the quarterly report")), None),
            "the huge text in the history", WAIT_SECONDS)

        detail = self.driver.execute_async_script(DETAIL_OF, clip_id)
        self.assertIsInstance(detail, dict, detail)
        self.assertLess(detail["size"], BOUNDED_REPLY_CHARS)
        self.assertEqual(detail["byteSize"], whole_length)
        self.assertEqual(detail["length"], whole_length)
        self.assertGreater(detail["shown"], 15000)

        cell = 'tr[data-clip-row="%d"] .preview-cell' % clip_id
        wait_until(lambda: self.driver.find_elements(By.CSS_SELECTOR, cell), "the clip's row")
        self.driver.find_element(By.CSS_SELECTOR, cell).click()
        kilobytes = round(whole_length / 1024 * 10) / 10
        label = "Load full preview (%s KB)" % ("%g" % kilobytes)
        wait_until(lambda: self.driver.execute_script(LOAD_FULL_LABEL) == label, label)
        self.driver.find_element(By.CSS_SELECTOR, ".detail-panel .load-full").click()
        wait_until(lambda: self.driver.execute_script(LONG_TEXT_LENGTH) == whole_length,
                   "the whole text in the panel", WAIT_SECONDS)
        wait_until(lambda: self.driver.execute_script(LOAD_FULL_LABEL) == "Show less", "Show less")


if __name__ == "__main__":
    unittest.main(verbosity=2)
