# The Settings view of the real program under openbox on a private Xvfb, driven through its
# page: a preset, dark mode and a storage limit are applied and come back after a restart; a
# backup is exported and imported through the GTK file choosers with the progress bar reaching
# 100 %; the sync card's QR code, read from a screenshot by zbarimg, holds the pairing link.
import json
import os
import signal
import subprocess
import sys
import tempfile
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select

from desktop_session import DesktopSession, wait_until
from program_driver import BridgeCalls, quit_program_driver, start_program_for_test

PROGRAM = sys.argv.pop(1)

WAIT_SECONDS = 120

# Banners and progress percentages come and go; every text that appears is kept.
RECORD_PAGE = """
if (!window.__seen) {
  window.__seen = {banners: [], percents: []};
  const keep = (list, entry) => {
    if (!list.some((seen) => JSON.stringify(seen) === JSON.stringify(entry))) list.push(entry);
  };
  const note = () => {
    for (const banner of document.querySelectorAll('.error-banner, .success-banner')) {
      keep(window.__seen.banners, {kind: banner.className, text: banner.textContent});
    }
    for (const block of document.querySelectorAll('.history-archive-progress')) {
      const bar = block.querySelector('progress');
      keep(window.__seen.percents, {
        label: bar.getAttribute('aria-label'),
        value: Number(bar.value),
        text: block.querySelector('.progress-percent').textContent,
      });
    }
  };
  new MutationObserver(note).observe(document.body,
      {childList: true, subtree: true, characterData: true, attributes: true});
  note();
}
"""

SETTINGS_LOADED = """
const pill = [...document.querySelectorAll('.pill')].at(-1);
return pill !== undefined && pill.textContent !== 'Shortcut...';
"""

THEME = "return [document.documentElement.dataset.theme, document.documentElement.dataset.preset];"

# Opening a folder runs this instead of a file manager, which notes the address it was given.
FOLDER_OPENER = """[Desktop Entry]
Type=Application
Name=Folder probe
Exec=/bin/sh -c 'printf %%s "$1" > %s' folder-probe %%u
MimeType=inode/directory;
NoDisplay=true
"""


class SettingsViewTest(BridgeCalls, unittest.TestCase):
    def setUp(self):
        self.session = DesktopSession(window_manager=True)
        self.addCleanup(self.session.close)
        self.opened_folder = os.path.join(self.session.root, "opened-folder")
        applications = os.path.join(self.session.data_home, "applications")
        os.makedirs(applications)
        with open(os.path.join(applications, "folder-probe.desktop"), "w") as entry:
            entry.write(FOLDER_OPENER % self.opened_folder)
        with open(os.path.join(self.session.config_home, "mimeapps.list"), "w") as defaults:
            defaults.write("[Default Applications]\ninode/directory=folder-probe.desktop\n")
        self.settings_file = os.path.join(self.session.data_folder(), "desktop-settings.json")
        self.start()

    def start(self):
        self.driver = start_program_for_test(self, PROGRAM, self.session, WAIT_SECONDS)
        wait_until(lambda: self.driver.execute_script(SETTINGS_LOADED), "the settings in the page")
        # Calls are answered in order: after this round trip the page's start-up calls are done.
        self.assertTrue(self.invoke("builtin:app.version")["ok"])
        self.driver.execute_script(RECORD_PAGE)

    def restart(self):
        # The program outlives the driver's session; SIGTERM ends it, and its web processes too.
        program = os.path.realpath(PROGRAM)
        for pid in self.session._strays():
            try:
                if os.path.realpath("/proc/%d/exe" % pid) == program:
                    os.kill(pid, signal.SIGTERM)
            except OSError:
                pass
        quit_program_driver(self.driver)
        wait_until(lambda: not any(self.is_program(pid) for pid in self.session._strays()),
                   "the program to end")
        self.start()

    @staticmethod
    def is_program(pid):
        try:
            return os.path.realpath("/proc/%d/exe" % pid) == os.path.realpath(PROGRAM)
        except OSError:
            return False

    def seen(self):
        return self.driver.execute_script("return window.__seen;")

    def click(self, selector):
        self.driver.find_element(By.CSS_SELECTOR, selector).click()

    def click_text(self, text):
        """Clicks the button once it takes clicks: a click on a disabled one is lost."""
        path = "//button[text()='%s']" % text
        wait_until(lambda: next(
            (button for button in self.driver.find_elements(By.XPATH, path) if button.is_enabled()),
            None), "the button " + text).click()

    def open_settings(self):
        self.driver.find_element(By.XPATH, "//button[@role='tab' and text()='Settings']").click()
        wait_until(lambda: any(view.is_displayed() for view in
                               self.driver.find_elements(By.CSS_SELECTOR, ".settings-view")),
                   "the Settings view")

    def success_banner(self, text):
        wait_until(lambda: {"kind": "success-banner", "text": text} in self.seen()["banners"],
                   "the banner " + text)

    def dialog_windows(self, title):
        return self.session.output(
            ["xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"]).split()

    def answer_dialog(self, title, *keys, text=None):
        """Waits for the dialog window with this title and focuses it; then presses the keys
        and, with a text, types it and presses Return, again until the dialog has gone."""
        window = wait_until(lambda: self.dialog_windows(title), "the dialog " + title)[-1]
        closed = lambda: window not in self.dialog_windows(title)
        for _ in range(5):
            self.session.output(["xdotool", "windowactivate", "--sync", window.decode()])
            for key in keys:
                self.session.output(["xdotool", "key", "--clearmodifiers", key])
            if text is not None:
                self.session.output(["xdotool", "type", "--delay", "30", text])
                self.session.output(["xdotool", "key", "Return"])
            try:
                wait_until(closed, "the dialog to close", seconds=10)
                return
            except AssertionError:
                # A key that reached the dialog before its field did: select the field anew.
                continue
        self.fail("the dialog %s stayed open" % title)

    def test_theme_and_storage_limit_are_applied_and_kept_across_a_restart(self):
        self.open_settings()
        self.click('[data-preset-card="ember"]')
        self.assertEqual(self.driver.execute_script(THEME), ["light", "ember"])
        limit = self.driver.find_element(By.ID, "clip-storage-limit")
        # Clear of the save bar, which stays at the bottom of the view.
        self.driver.execute_script("arguments[0].scrollIntoView({block: 'center'});", limit)
        Select(limit).select_by_value("50")
        self.click(".settings-actions .primary-button")
        self.success_banner("Tavrinel settings saved.")
        self.click('.win11-toggle[aria-label="Use dark mode"]')
        wait_until(lambda: self.driver.execute_script(
            "return document.querySelector('.settings-actions') === null"
            " && document.querySelector('.win11-toggle[aria-label=\"Use dark mode\"]')"
            ".getAttribute('aria-checked') === 'true';"), "dark mode saved")
        self.assertEqual(self.driver.execute_script(THEME), ["dark", "ember"])
        with open(self.settings_file) as text:
            stored = json.load(text)
        self.assertEqual([stored["themePreset"], stored["darkModeEnabled"], stored["clipStorageLimit"]],
                         ["ember", True, 50])

        self.restart()
        self.assertEqual(self.driver.execute_script(THEME), ["dark", "ember"])
        # The hidden Settings view is rendered when the page is idle; opening it renders it now.
        self.open_settings()
        self.assertEqual(self.driver.find_element(By.ID, "clip-storage-limit").get_attribute("value"),
                         "50")
        self.assertEqual(self.driver.execute_script(
            "return localStorage.getItem('tavrinel.themePreset');"), "ember")

    def test_export_then_import_a_backup_with_the_progress_bar_reaching_100(self):
        for text in ("first backup clip", "second backup clip", "third backup clip"):
            self.assertTrue(self.invoke("copy_text_value", {"text": text})["ok"])
        wait_until(lambda: self.invoke("get_backend_status")["value"]["totalClips"] == 3,
                   "three clips")
        backup = os.path.join(self.session.home, "tavrinel-backup.json")
        self.open_settings()

        self.click_text("Export All History")
        self.answer_dialog("Export Tavrinel History", "ctrl+a", text=backup)
        wait_until(lambda: {"label": "Export history progress", "value": 100, "text": "100%"}
                   in self.seen()["percents"], "the export at 100 %")
        self.success_banner("Exported 3 clip(s) to a backup file.")
        with open(backup) as text:
            archive = json.load(text)
        self.assertEqual(sorted(clip["textPreview"] for clip in archive["clips"]),
                         ["first backup clip", "second backup clip", "third backup clip"])
        wait_until(lambda: os.path.exists(self.opened_folder), "the folder opened")
        with open(self.opened_folder) as opened:
            self.assertEqual(opened.read(), self.session.home)

        self.click_text("Import Backup")
        self.answer_dialog("Import Tavrinel History", "ctrl+l", text=backup)
        # The question's buttons are the page's "Cancel", which has the focus, and "Import".
        self.answer_dialog("Import Clipboard History", "Tab", "Return")
        wait_until(lambda: {"label": "Import history progress", "value": 100, "text": "100%"}
                   in self.seen()["percents"], "the import at 100 %")
        self.success_banner("Imported 3 clip(s) from backup and moved them to the top of history.")
        errors = [banner for banner in self.seen()["banners"] if banner["kind"] == "error-banner"]
        self.assertEqual(errors, [])
        wait_until(lambda: self.driver.execute_script(
            "return document.querySelector('.history-archive-progress') === null;"),
            "the progress block to go")

    def test_the_sync_cards_qr_code_holds_the_pairing_link(self):
        self.open_settings()
        self.click_text("Start Sync Server")
        frame = wait_until(lambda: self.driver.find_elements(By.CSS_SELECTOR, ".qr-frame"),
                           "the QR code")[0]
        self.success_banner("Mobile sync server started.")
        self.driver.execute_script("arguments[0].scrollIntoView({block: 'center'});", frame)
        with tempfile.NamedTemporaryFile(suffix=".png", dir=self.session.root, delete=False) as shot:
            shot.write(frame.screenshot_as_png)
        decoded = subprocess.run(["zbarimg", "--quiet", "--raw", "-Sdisable", "-Sqrcode.enable",
                                  shot.name], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 timeout=WAIT_SECONDS)
        self.assertEqual(decoded.returncode, 0, decoded.stderr)
        link = decoded.stdout.decode().strip()
        info = self.invoke("get_sync_server_info")["value"]
        self.assertEqual(link, info["pairingUri"])
        self.assertTrue(link.startswith("tavrinel://"), link)
        shown = self.driver.find_element(By.CSS_SELECTOR, ".pairing-link").text
        self.assertEqual(shown, link)
        self.click_text("Stop Server")
        self.success_banner("Mobile sync server stopped.")


if __name__ == "__main__":
    unittest.main(verbosity=2)
