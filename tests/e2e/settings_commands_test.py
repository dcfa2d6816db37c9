# The settings commands on the real program under openbox on a private Xvfb, called through the
# page's bridge: a fresh start shows no error banner; a shortcut changed in one update shows the
# window and the old one is released (another client can grab it, so a press cannot reach the
# program); launch at sign-in writes and removes the autostart entry; the page's own type filter
# saves through "update_desktop_settings"; a failed update leaves the file's bytes and the old
# shortcut as they were.
import configparser
import ctypes
import os
import shlex
import sys
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select

from desktop_session import WAIT_SECONDS, DesktopSession, wait_until
from program_driver import BridgeCalls, start_program_for_test

PROGRAM = sys.argv.pop(1)


ERROR_BANNER = """
const banner = document.querySelector('.error-banner');
return banner ? banner.textContent : null;
"""

DISABLED_HISTORY = ("Windows clipboard history is disabled. Turn on Clipboard history in Windows "
                    "Settings to import older items.")

SHIFT_MASK = 1
CONTROL_MASK = 4
ALT_MASK = 8


class KeyGrabProbe:
    """An X client of its own that tries to grab a key on the root window: the grab is refused
    (BadAccess) exactly when another client, such as the program, holds that combination."""

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XStringToKeysym.restype = ctypes.c_ulong
        self.x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x.XGrabKey.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint, ctypes.c_ulong,
                                    ctypes.c_int, ctypes.c_int, ctypes.c_int]
        self.x.XUngrabKey.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint,
                                      ctypes.c_ulong]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError("cannot open " + display)
        self.refused = False
        handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)

        def on_error(_display, _event):
            self.refused = True
            return 0

        self._handler = handler_type(on_error)
        self.x.XSetErrorHandler(self._handler)

    def can_grab(self, key, modifiers):
        root = self.x.XDefaultRootWindow(self.display)
        keycode = self.x.XKeysymToKeycode(self.display, self.x.XStringToKeysym(key.encode()))
        self.refused = False
        self.x.XGrabKey(self.display, keycode, modifiers, root, 1, 1, 1)
        self.x.XSync(self.display, 0)
        granted = not self.refused
        if granted:
            self.x.XUngrabKey(self.display, keycode, modifiers, root)
            self.x.XSync(self.display, 0)
        return granted

    def close(self):
        self.x.XCloseDisplay(self.display)


class SettingsCommandsTest(BridgeCalls, unittest.TestCase):
    def setUp(self):
        self.session = DesktopSession(window_manager=True)
        self.addCleanup(self.session.close)
        self.driver = start_program_for_test(self, PROGRAM, self.session, WAIT_SECONDS)
        self.probe = KeyGrabProbe(self.session.display)
        self.addCleanup(self.probe.close)
        self.settings_file = os.path.join(self.session.data_folder(), "desktop-settings.json")
        self.autostart_entry = os.path.join(self.session.config_home, "autostart",
                                            "com.marrowdyne.tavrinel.desktop")

    def settings_bytes(self):
        with open(self.settings_file, "rb") as text:
            return text.read()

    def window_visible(self):
        found = self.session.output(["xdotool", "search", "--onlyvisible", "--name", "^Tavrinel$"])
        return found.strip() != b""

    def press(self, keys):
        self.session.output(["xdotool", "key", keys])

    def wait_for_settled_page(self):
        # The shortcut pill shows once the settings are loaded; the page's theme preview follows.
        wait_until(lambda: self.driver.execute_script(
            "const pill = document.querySelector('.pill');"
            "return pill !== null && pill.textContent !== 'Shortcut...';"),
            "the settings in the page")
        # Calls are answered in order: two round trips after that, the page's own are answered.
        for _ in range(2):
            self.assertTrue(self.invoke("builtin:app.version")["ok"])

    def form(self):
        reply = self.invoke("get_desktop_settings")
        self.assertTrue(reply["ok"], reply)
        view = reply["value"]
        view.pop("hasMasterPassword")
        view.pop("compactModeEnabled")
        view["masterPassword"] = None
        return view

    def update(self, **changes):
        form = self.form()
        form.update(changes)
        return self.invoke("update_desktop_settings", form)

    def test_fresh_start_shows_no_error_banner(self):
        self.wait_for_settled_page()
        self.assertIsNone(self.driver.execute_script(ERROR_BANNER))
        # The page's own preview was answered; another one leaves the file as it is.
        before = self.settings_bytes()
        self.assertEqual(self.invoke("preview_desktop_theme", {"darkModeEnabled": True}),
                         {"ok": True, "value": None})
        self.assertEqual(self.settings_bytes(), before)
        self.assertIs(self.invoke("get_desktop_settings")["value"]["darkModeEnabled"], False)

    def test_a_new_shortcut_shows_the_window_and_the_old_one_is_released(self):
        self.wait_for_settled_page()
        wait_until(self.window_visible, "the window at start")
        self.assertFalse(self.probe.can_grab("v", SHIFT_MASK | ALT_MASK), "the program holds it")
        self.assertTrue(self.probe.can_grab("k", SHIFT_MASK | CONTROL_MASK))

        reply = self.update(shortcut="Ctrl+Shift+K")
        self.assertTrue(reply["ok"], reply)
        self.assertEqual(reply["value"]["shortcut"], "shift+control+KeyK")
        self.assertIn(b'"shortcut": "shift+control+KeyK"', self.settings_bytes())

        self.assertTrue(self.probe.can_grab("v", SHIFT_MASK | ALT_MASK), "the old one is free")
        self.assertFalse(self.probe.can_grab("k", SHIFT_MASK | CONTROL_MASK))
        self.press("ctrl+shift+k")
        wait_until(lambda: not self.window_visible(), "the new shortcut to hide the window")
        self.press("ctrl+shift+k")
        wait_until(self.window_visible, "the new shortcut to show the window")

    def test_a_failed_update_leaves_the_file_and_the_shortcut(self):
        self.wait_for_settled_page()
        before = self.settings_bytes()
        reply = self.update(shortcut="Ctrl+Shift+K", launchOnStartupEnabled=False,
                            masterPassword="abc")
        self.assertEqual(reply, {"ok": False,
                                 "value": "Use a master password with at least 4 characters."})
        self.assertEqual(self.settings_bytes(), before)
        self.assertTrue(os.path.exists(self.autostart_entry))
        self.assertFalse(self.probe.can_grab("v", SHIFT_MASK | ALT_MASK), "the old one is kept")
        self.assertTrue(self.probe.can_grab("k", SHIFT_MASK | CONTROL_MASK), "the new one is not")
        wait_until(self.window_visible, "the window")
        self.press("alt+shift+v")
        wait_until(lambda: not self.window_visible(), "the old shortcut to hide the window")

    def test_launch_at_sign_in_writes_and_removes_the_autostart_entry(self):
        self.wait_for_settled_page()
        wait_until(lambda: os.path.exists(self.autostart_entry), "the entry written at start")
        reply = self.update(launchOnStartupEnabled=False)
        self.assertTrue(reply["ok"], reply)
        self.assertIs(reply["value"]["launchOnStartupEnabled"], False)
        self.assertFalse(os.path.exists(self.autostart_entry))
        self.assertIn(b'"launchOnStartupEnabled": false', self.settings_bytes())

        reply = self.update(launchOnStartupEnabled=True)
        self.assertTrue(reply["ok"], reply)
        self.assertIs(reply["value"]["launchOnStartupEnabled"], True)
        parser = configparser.ConfigParser(interpolation=None)
        parser.read(self.autostart_entry)
        self.assertEqual(shlex.split(parser["Desktop Entry"]["Exec"]),
                         [os.path.realpath(PROGRAM), "--autostart"])

    def test_clip_and_system_commands_on_linux(self):
        self.wait_for_settled_page()
        status = self.invoke("get_backend_status")["value"]
        self.assertEqual(status["listenerMode"], "Live clipboard monitor")
        self.assertEqual(status["historyStatus"], DISABLED_HISTORY)
        self.assertEqual(status["pollIntervalMs"], 450)
        self.assertEqual(self.invoke("refresh_windows_history"), {"ok": True, "value": {
            "importedCount": 0, "historyStatus": DISABLED_HISTORY, "totalClips": 0}})

        copied = self.invoke("copy_text_value", {"text": " /tmp/some path "})
        self.assertEqual(copied["value"], "Path copied to the clipboard and saved in Tavrinel.")
        self.assertEqual(self.session.output(["xclip", "-o", "-selection", "clipboard"]),
                         b" /tmp/some path ")
        self.assertEqual(self.invoke("get_backend_status")["value"]["totalClips"], 1)

        cleared = self.invoke("clear_clip_history")
        self.assertEqual(cleared["value"],
                         "Tavrinel history was cleared and the current clipboard was reset.")
        self.assertEqual(self.invoke("get_backend_status")["value"]["totalClips"], 0)
        self.assertEqual(self.session.output(["xclip", "-o", "-selection", "clipboard"]), b"")

        self.assertEqual(self.invoke("open_emoji_panel"), {
            "ok": False, "value": "This desktop has no emoji panel that Tavrinel can open."})
        self.assertEqual(self.invoke("open_store_rating"), {"ok": True, "value": None})

    def test_the_pages_type_filter_is_saved_through_the_settings_update(self):
        self.wait_for_settled_page()
        Select(self.driver.find_element(By.ID, "clip-type-filter")).select_by_value("favorites")
        wait_until(lambda: b'"clipFilter": "favorites"' in self.settings_bytes(),
                   "the filter in the settings file")
        self.assertTrue(self.invoke("builtin:app.version")["ok"])
        self.assertIsNone(self.driver.execute_script(ERROR_BANNER))


if __name__ == "__main__":
    unittest.main(verbosity=2)
