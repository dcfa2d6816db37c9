# Clip locks on the real program under openbox on a private Xvfb, driven through its page: a
# master password is set in the Settings view, a copied text is locked from the detail panel and
# hidden in the table and the detail, a wrong password is refused with the clip kept locked, and
# the right one in the unlock dialog brings the text back.
import sys
import unittest
import uuid

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from desktop_session import DesktopSession, wait_until
from program_driver import BridgeCalls, start_program_for_test

PROGRAM = sys.argv.pop(1)

WAIT_SECONDS = 120
PASSWORD = "correct horse 42"
WRONG_PASSWORD = "not the password"

# Banners come and go; every text that appears is kept.
RECORD_BANNERS = """
if (!window.__banners) {
  window.__banners = [];
  const note = () => {
    for (const banner of document.querySelectorAll('.error-banner, .success-banner')) {
      const entry = {kind: banner.className, text: banner.textContent};
      if (!window.__banners.some((seen) => seen.kind === entry.kind && seen.text === entry.text)) {
        window.__banners.push(entry);
      }
    }
  };
  new MutationObserver(note).observe(document.body,
      {childList: true, subtree: true, characterData: true});
  note();
}
"""

SETTINGS_LOADED = """
const pill = [...document.querySelectorAll('.pill')].at(-1);
return pill !== undefined && pill.textContent !== 'Shortcut...';
"""

ROW_WITH_ID = """
const cell = document.querySelector(`tr[data-clip-row="${arguments[0]}"] .preview-cell`);
return cell === null ? null : cell.textContent;
"""

DETAIL_STATE = """
const preview = document.querySelector('.detail-panel .detail-preview');
return {
  locked: preview !== null && preview.querySelector('.locked-state') !== null,
  text: preview === null ? null : preview.textContent,
};
"""


class ClipLockUnlockTest(BridgeCalls, unittest.TestCase):
    def setUp(self):
        self.session = DesktopSession(window_manager=True)
        self.addCleanup(self.session.close)
        self.driver = start_program_for_test(self, PROGRAM, self.session, WAIT_SECONDS)
        wait_until(lambda: self.driver.execute_script(SETTINGS_LOADED), "the settings in the page")
        # Calls are answered in order: after this round trip the page's start-up calls are done.
        self.assertTrue(self.invoke("builtin:app.version")["ok"])
        self.driver.execute_script(RECORD_BANNERS)

    def banners(self):
        return self.driver.execute_script("return window.__banners;")

    def wait_for_banner(self, kind, text):
        wait_until(lambda: {"kind": kind, "text": text} in self.banners(), "the banner " + text)

    def click_tab(self, label):
        self.driver.find_element(By.XPATH, "//button[@role='tab' and text()='%s']" % label).click()

    def detail_button(self, label):
        """The detail's button, once it takes clicks: a click on a disabled one is lost."""
        path = "//div[@class='detail-actions']/button[normalize-space()='%s']" % label
        return wait_until(lambda: next(
            (button for button in self.driver.find_elements(By.XPATH, path) if button.is_enabled()),
            None), "the detail's button " + label)

    def detail(self):
        return self.driver.execute_script(DETAIL_STATE)

    def stored_lock(self, clip_id):
        reply = self.invoke("get_clip_detail", {"id": clip_id})
        self.assertTrue(reply["ok"], reply)
        return reply["value"]["isLocked"]

    def unlock_dialog_field(self):
        return wait_until(lambda: self.driver.find_elements(
            By.CSS_SELECTOR, '[role="dialog"].unlock-dialog input[type="password"]'),
            "the unlock dialog")[0]

    def set_master_password(self):
        self.click_tab("Settings")
        wait_until(lambda: any(field.is_displayed() for field in
                               self.driver.find_elements(By.ID, "master-password-input")),
                   "the Settings view")
        self.driver.find_element(By.ID, "master-password-input").send_keys(PASSWORD)
        self.driver.find_element(By.ID, "confirm-master-password-input").send_keys(PASSWORD)
        self.driver.find_element(By.CSS_SELECTOR, ".settings-actions .primary-button").click()
        self.wait_for_banner("success-banner", "Tavrinel settings saved.")
        self.assertTrue(self.invoke("get_desktop_settings")["value"]["hasMasterPassword"])
        self.click_tab("History")

    def test_a_clip_locked_from_the_detail_panel_unlocks_only_with_the_master_password(self):
        secret = "secret note %s" % uuid.uuid4().hex[:8]
        self.assertTrue(self.invoke("copy_text_value", {"text": secret})["ok"])
        clip_id = wait_until(lambda: next(
            (clip["id"] for clip in self.invoke("list_clips", {})["value"]
             if clip["textPreview"] == secret), None), "the copied text in the history")
        self.set_master_password()

        wait_until(lambda: self.driver.execute_script(ROW_WITH_ID, clip_id) == secret,
                   "the clip's row")
        self.driver.find_element(By.CSS_SELECTOR,
                                 'tr[data-clip-row="%d"] .preview-cell' % clip_id).click()
        wait_until(lambda: self.detail()["text"] == secret, "the clip's text in the detail")

        self.detail_button("Lock").click()
        self.wait_for_banner("success-banner", "Clip locked.")
        wait_until(lambda: self.detail()["locked"], "the locked state in the detail")
        wait_until(lambda: self.driver.execute_script(ROW_WITH_ID, clip_id) == "Sensitive text hidden",
                   "the row's placeholder")
        self.assertNotIn(secret, self.driver.execute_script("return document.body.textContent;"))
        self.assertTrue(self.stored_lock(clip_id))

        # A wrong password: the error, the dialog kept open, the clip still locked.
        self.detail_button("Unlock").click()
        field = self.unlock_dialog_field()
        wait_until(lambda: self.driver.execute_script(
            "return document.activeElement === arguments[0];", field), "the password field's focus")
        field.send_keys(WRONG_PASSWORD)
        self.driver.find_element(
            By.XPATH, "//div[@role='dialog']//button[normalize-space()='Unlock Clip']").click()
        self.wait_for_banner("error-banner", "The master password is incorrect.")
        self.assertTrue(self.driver.find_elements(By.CSS_SELECTOR, '[role="dialog"].unlock-dialog'))
        self.assertTrue(self.detail()["locked"])
        self.assertEqual(self.driver.execute_script(ROW_WITH_ID, clip_id), "Sensitive text hidden")
        self.assertTrue(self.stored_lock(clip_id))

        # The right one, typed afresh and sent with Enter.
        field = self.unlock_dialog_field()
        field.send_keys(Keys.END + Keys.BACKSPACE * len(WRONG_PASSWORD) + PASSWORD + Keys.ENTER)
        self.wait_for_banner("success-banner", "Clip unlocked.")
        wait_until(lambda: not self.driver.find_elements(By.CSS_SELECTOR, '[role="dialog"]'),
                   "the dialog to close")
        wait_until(lambda: self.detail() == {"locked": False, "text": secret}, "the text in the detail")
        wait_until(lambda: self.driver.execute_script(ROW_WITH_ID, clip_id) == secret,
                   "the text in the row")
        self.assertFalse(self.stored_lock(clip_id))
        errors = [banner["text"] for banner in self.banners() if banner["kind"] == "error-banner"]
        self.assertEqual(errors, ["The master password is incorrect."])


if __name__ == "__main__":
    unittest.main(verbosity=2)
