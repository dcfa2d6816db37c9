# The History page of the real program under openbox on a private Xvfb: a text copied by another
# program shows in the clip table by itself, and Enter on its row sends "paste_clip" for that row.
import sys
import unittest
import uuid

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from desktop_session import DesktopSession, wait_until
from program_driver import BridgeCalls, start_program_for_test

PROGRAM = sys.argv.pop(1)

WAIT_SECONDS = 120

# The bridge object is frozen, so calls are recorded one step below it, where every invoke goes
# out as a message to the host; the original postMessage still runs.
RECORD_CALLS = """
const handler = window.webkit.messageHandlers.tavrinel;
const prototype = Object.getPrototypeOf(handler);
if (!window.__recordedCalls) {
  window.__recordedCalls = [];
  const original = prototype.postMessage;
  prototype.postMessage = function (message) {
    if (this === handler && message && typeof message === 'object') {
      window.__recordedCalls.push(JSON.parse(JSON.stringify({command: message.command, args: message.args})));
    }
    return original.apply(this, arguments);
  };
}
"""

# Success banners go away after a few seconds; every banner text that appears is kept.
RECORD_BANNERS = """
if (!window.__recordedBanners) {
  window.__recordedBanners = [];
  const note = () => {
    for (const banner of document.querySelectorAll('.error-banner, .success-banner')) {
      const entry = {kind: banner.className, text: banner.textContent};
      if (!window.__recordedBanners.some((seen) => seen.kind === entry.kind && seen.text === entry.text)) {
        window.__recordedBanners.push(entry);
      }
    }
  };
  new MutationObserver(note).observe(document.body, {childList: true, subtree: true, characterData: true});
  note();
}
"""

ROW_WITH_TEXT = """
const text = arguments[0];
for (const row of document.querySelectorAll('tr[data-clip-row]')) {
  const preview = row.querySelector('.preview-cell');
  if (preview && preview.textContent === text) return row.getAttribute('data-clip-row');
}
return null;
"""


class HistoryLiveUpdateTest(BridgeCalls, unittest.TestCase):
    def setUp(self):
        self.session = DesktopSession(window_manager=True)
        self.addCleanup(self.session.close)
        self.driver = start_program_for_test(self, PROGRAM, self.session, WAIT_SECONDS)

    def wait_for_history_view(self):
        script = ("return document.querySelector('.history-view .list-panel .clip-table') !== null"
                  " && document.querySelector('.list-panel .empty-text') !== null")
        wait_until(lambda: self.driver.execute_script(script), "the empty History view")
        # A round trip through the host: it answers calls in the order they came, so once this
        # one is answered the page's own event subscriptions made at start are in place.
        self.command("builtin:app.version")

    def test_copied_text_appears_and_enter_sends_paste_clip(self):
        self.wait_for_history_view()

        text = "tavrinel live update " + uuid.uuid4().hex
        self.session.copy_with_xclip(text)
        row_id = wait_until(lambda: self.driver.execute_script(ROW_WITH_TEXT, text),
                            "the copied text in the clip table")

        row = self.driver.find_element(By.CSS_SELECTOR, 'tr[data-clip-row="%s"]' % row_id)
        row.find_element(By.CSS_SELECTOR, ".preview-cell").click()
        wait_until(lambda: row.get_attribute("aria-selected") == "true", "the row to be selected")

        self.driver.execute_script(RECORD_CALLS)
        self.driver.execute_script(RECORD_BANNERS)
        ActionChains(self.driver).send_keys(Keys.ENTER).perform()

        paste_calls = wait_until(
            lambda: [call for call in self.driver.execute_script("return window.__recordedCalls")
                     if call["command"] == "paste_clip"],
            "the paste_clip call")
        self.assertEqual(len(paste_calls), 1, paste_calls)
        self.assertEqual(paste_calls[0]["args"]["id"], int(row_id))
        self.assertIs(paste_calls[0]["args"]["plainTextOnly"], False)

        banners = wait_until(lambda: self.driver.execute_script("return window.__recordedBanners"),
                             "a banner with the paste reply")
        self.assertTrue(any(banner["text"].strip() for banner in banners), banners)


if __name__ == "__main__":
    unittest.main(verbosity=2)
