# The shortcut of the real program under openbox on a private Xvfb, with a GTK text field as the
# application the user was typing in: keys typed at once after the shortcut, with no pause, all
# reach the History search box in order, and none reaches the text field.
import os
import subprocess
import sys
import unittest

from desktop_session import DesktopSession, wait_until
from program_driver import BridgeCalls, start_program_for_test

PROGRAM = sys.argv.pop(1)
TEXT_FIELD = sys.argv.pop(1)

WAIT_SECONDS = 120
TRIALS = 3
TYPED = "abcdefgh"

SEARCH_TEXT = "return document.querySelector('.search-input')?.value ?? null;"


class TextField:
    """The GTK peer: its window id and the field's latest contents."""

    def __init__(self, session):
        self.process = session.spawn([TEXT_FIELD, "typing-target"], stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL)
        os.set_blocking(self.process.stdout.fileno(), False)
        self._pending = b""
        self.text = ""
        self.window = None
        wait_until(lambda: self._read() or self.window is not None, "the text field window")

    def _read(self):
        chunk = self.process.stdout.read()
        if chunk:
            self._pending += chunk
        *lines, self._pending = self._pending.split(b"\n")
        for line in (raw.decode() for raw in lines):
            if line.startswith("ready "):
                self.window = int(line.split()[1])
            elif line.startswith("text "):
                self.text = line[len("text "):]
        return False

    def current(self):
        self._read()
        return self.text


class ShortcutTypingTest(BridgeCalls, unittest.TestCase):
    def setUp(self):
        self.session = DesktopSession(window_manager=True)
        self.addCleanup(self.session.close)
        self.field = TextField(self.session)
        self.addCleanup(self.field.process.stdout.close)
        self.driver = start_program_for_test(self, PROGRAM, self.session, WAIT_SECONDS)

    def xdotool(self, *args):
        return self.session.output(["xdotool", *args]).decode().strip()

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
