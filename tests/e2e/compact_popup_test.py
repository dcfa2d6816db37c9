# The compact popup of the real program under openbox on a private Xvfb, with a GTK text field
# as the application the user came from: with compact mode on, the shortcut shows the popup
# beside the pointer over that field (there is no caret service in the session), Enter pastes the
# newest clip into the field, and an emoji found by typing its keyword is pasted after it.
import subprocess
import sys
import unittest
import uuid

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from desktop_session import wait_until
from program_driver import ProgramBesideTextField

PROGRAM = sys.argv.pop(1)
TEXT_FIELD = sys.argv.pop(1)

WAIT_SECONDS = 120
# The session's one screen (DesktopSession) at scale 1, and the popup's size.
SCREEN_WIDTH, SCREEN_HEIGHT = 1280, 1024
POPUP_WIDTH, POPUP_HEIGHT = 420, 520

ROW_WITH_TEXT = """
for (const row of document.querySelectorAll('.compact-row')) {
  if (row.querySelector('.compact-row-content')?.textContent === arguments[0]) return row.dataset.clipRow;
}
return null;
"""

FIRST_ROW = """
const row = document.querySelector('.compact-row');
return row && {text: row.querySelector('.compact-row-content').textContent,
               selected: row.getAttribute('aria-selected')};
"""


def expected_popup_position(px, py):
    """Where the popup goes for the anchor point (px, py) on one monitor at (0, 0), scale 1."""
    x = px + 8
    if x + POPUP_WIDTH > SCREEN_WIDTH - 16:
        x = px - POPUP_WIDTH - 8
    x = max(x, 16)
    if x + POPUP_WIDTH > SCREEN_WIDTH - 16:
        x = SCREEN_WIDTH - POPUP_WIDTH - 16
    y = py + 8
    if y + POPUP_HEIGHT > SCREEN_HEIGHT - 60:
        y = py - POPUP_HEIGHT - 24
        if y < 16:
            y = 16 if py > SCREEN_HEIGHT - py else SCREEN_HEIGHT - POPUP_HEIGHT - 60
    return round(x), round(y)


class CompactPopupTest(ProgramBesideTextField, unittest.TestCase):
    def setUp(self):
        self.start_beside_text_field(PROGRAM, TEXT_FIELD, "paste-target", WAIT_SECONDS)

    def popup_visible(self):
        return self.command("builtin:window.is_visible") is True

    def show_popup_over_field(self, px, py):
        """Focuses the field, puts the pointer at (px, py) and presses the shortcut."""
        self.xdotool("windowactivate", "--sync", str(self.field.window))
        wait_until(lambda: self.xdotool("getactivewindow") == str(self.field.window),
                   "the text field to be active")
        self.xdotool("mousemove", "--sync", str(px), str(py))
        self.xdotool("key", "--clearmodifiers", "alt+shift+v")
        wait_until(self.popup_visible, "the popup to show")
        wait_until(lambda: self.xdotool("getactivewindow") != str(self.field.window),
                   "the popup to take the focus")
        wait_until(lambda: self.driver.execute_script(
            "return document.activeElement?.classList.contains('compact-search-input')"),
            "the search field to have the focus")

    def popup_position(self):
        geometry = dict(line.split("=") for line in
                        self.xdotool("getactivewindow", "getwindowgeometry", "--shell").splitlines())
        return int(geometry["X"]), int(geometry["Y"])

    def test_shortcut_shows_popup_by_the_field_and_pastes_a_clip_and_an_emoji(self):
        wait_until(lambda: self.driver.execute_script("return document.querySelector('.app-shell') !== null"),
                   "the page")
        self.assertIs(self.command("set_compact_mode", {"enabled": True})["compactModeEnabled"], True)
        wait_until(lambda: self.driver.execute_script("return document.querySelector('.compact-shell') !== null"),
                   "the compact popup")

        text = "tavrinel compact " + uuid.uuid4().hex[:12]
        copier = self.session.spawn(["xclip", "-quiet", "-selection", "clipboard"], stdin=subprocess.PIPE,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        copier.stdin.write(text.encode())
        copier.stdin.close()
        wait_until(lambda: self.driver.execute_script(ROW_WITH_TEXT, text), "the copied text in the popup")

        self.command("builtin:window.hide")
        wait_until(lambda: not self.popup_visible(), "the popup to hide")

        px, py = 250, 190
        self.show_popup_over_field(px, py)
        self.assertEqual(self.popup_position(), expected_popup_position(px, py))
        first = self.driver.execute_script(FIRST_ROW)
        self.assertEqual(first, {"text": text, "selected": "true"})

        ActionChains(self.driver).send_keys(Keys.ENTER).perform()
        self.field.wait_for_text(text)
        wait_until(lambda: not self.popup_visible(), "the popup to hide after the paste")

        self.show_popup_over_field(px, py)
        self.driver.find_element(By.CSS_SELECTOR, ".emoji-button").click()
        search = self.driver.find_element(By.CSS_SELECTOR, ".compact-search-input")
        search.send_keys("pizza")
        cell = wait_until(lambda: self.driver.find_elements(By.CSS_SELECTOR, ".emoji-cell"), "the pizza emoji")
        self.assertEqual([found.get_attribute("textContent") for found in cell], ["\U0001f355"])
        cell[0].click()
        self.field.wait_for_text(text + "\U0001f355")


if __name__ == "__main__":
    unittest.main(verbosity=2)
