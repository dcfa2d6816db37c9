# The shortcut of the real program under openbox on a private Xvfb, with a GTK text field as the
# application the user was typing in: keys typed at once after the shortcut, with no pause, all
# reach the History search box in order, and none reaches the text field.
import sys
import unittest

from desktop_session import wait_until
from program_driver import ProgramBesideTextField

PROGRAM = sys.argv.pop(1)
TEXT_FIELD = sys.argv.pop(1)

WAIT_SECONDS = 120
TRIALS = 3
TYPED = "abcdefgh"

SEARCH_TEXT = "return document.querySelector('.search-input')?.value ?? null;"


class ShortcutTypingTest(ProgramBesideTextField, unittest.TestCase):
    def setUp(self):
        self.start_beside_text_field(PROGRAM, TEXT_FIELD, "typing-target", WAIT_SECONDS)

    def window_visible(self):
        return self.command("builtin:window.is_visible") is True

    def set_shortcut(self, shortcut):
        form = self.command("get_desktop_settings")
        for key in ("hasMasterPassword", "compactModeEnabled"):
            form.pop(key)
        form.update(masterPassword=None, shortcut=shortcut)
        self.command("update_desktop_settings", form)

    def test_keys_typed_at_once_after_the_shortcut_all_reach_the_search_box(self):
        wait_until(lambda: self.driver.execute_script(
            "const pill = document.querySelector('.pill');"
            "return pill !== null && pill.textContent !== 'Shortcut...';"), "the settings in the page")
        self.set_shortcut("Ctrl+Alt+V")
        self.command("builtin:window.hide")
        wait_until(lambda: not self.window_visible(), "the window to hide")

        for trial in range(TRIALS):
            self.xdotool("windowactivate", "--sync", str(self.field.window))
            wait_until(lambda: self.xdotool("getactivewindow") == str(self.field.window),
                       "the text field to be active")
            before = self.field.current()
            # One xdotool run: the first letter follows the shortcut's release without a pause.
            self.xdotool("key", "ctrl+alt+v", "type", "--delay", "40", TYPED)

            def arrived():
                search = self.driver.execute_script(SEARCH_TEXT) or ""
                stray = len(self.field.current()) - len(before)
                return len(search) + stray >= len(TYPED) and (search, self.field.current())

            search, field_text = wait_until(arrived, "the typed keys to arrive")
            self.assertEqual(search, TYPED, "trial %d: the search box" % trial)
            self.assertEqual(field_text, before, "trial %d: the other application" % trial)

            self.xdotool("key", "ctrl+alt+v")
            wait_until(lambda: not self.window_visible(), "the shortcut to hide the window")
            wait_until(lambda: self.driver.execute_script(SEARCH_TEXT) == "",
                       "the search box to be emptied on hiding")


if __name__ == "__main__":
    unittest.main(verbosity=2)
