# The compact popup of the real program under openbox on a private Xvfb, in a session with an
# accessibility bus (a private session bus, which starts it on demand): with the pointer far
# from the GTK text field the user has just clicked into, the shortcut shows the popup beside the
# field's caret, every time.
import subprocess
import sys
import unittest

from desktop_session import DesktopSession, wait_until
from program_driver import BridgeCalls, TextFieldPeer, start_program_for_test

PROGRAM = sys.argv.pop(1)
TEXT_FIELD = sys.argv.pop(1)

WAIT_SECONDS = 120
TRIES = 4
POINTER = (1100, 900)


class CompactCaretTest(BridgeCalls, unittest.TestCase):
    def setUp(self):
        self.session = DesktopSession(window_manager=True)
        self.addCleanup(self.session.close)
        bus = self.session.spawn(["dbus-daemon", "--session", "--nofork", "--print-address"],
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        address = bus.stdout.readline().decode().strip()
        bus.stdout.close()
        self.assertTrue(address)
        self.session.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.session.env.pop("NO_AT_BRIDGE")
        # The program runs before the user comes to the fields, as it does from sign-in.
        self.driver = start_program_for_test(self, PROGRAM, self.session, WAIT_SECONDS)
        self.field = TextFieldPeer(self.session, TEXT_FIELD, "caret-target")
        self.addCleanup(self.field.process.stdout.close)
        self.other = TextFieldPeer(self.session, TEXT_FIELD, "other-field")
        self.addCleanup(self.other.process.stdout.close)

    def activate(self, field):
        self.xdotool("windowactivate", "--sync", str(field.window))
        wait_until(lambda: self.xdotool("getactivewindow") == str(field.window),
                   "the text field to be active")

    def xdotool(self, *args):
        return self.session.output(["xdotool", *args]).decode().strip()

    def popup_visible(self):
        return self.command("builtin:window.is_visible") is True

    def geometry(self, *window):
        """The window's position and size; `window` is its id or a command that finds it."""
        command = ("getwindowgeometry", "--shell", *window) if window[0].isdigit() else (
            *window, "getwindowgeometry", "--shell")
        values = dict(line.split("=") for line in self.xdotool(*command).splitlines())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def test_the_popup_opens_beside_the_fields_caret_not_at_the_pointer(self):
        wait_until(lambda: self.driver.execute_script(
            "return document.querySelector('.app-shell') !== null"), "the page")
        self.assertIs(self.command("set_compact_mode", {"enabled": True})["compactModeEnabled"], True)
        self.command("builtin:window.hide")
        wait_until(lambda: not self.popup_visible(), "the popup to hide")
        fx, fy, fw, fh = self.geometry(str(self.field.window))

        for attempt in range(TRIES):
            # The user comes to the field from another window.
            self.activate(self.other)
            self.activate(self.field)
            self.xdotool("mousemove", "--sync", *map(str, POINTER))
            self.xdotool("key", "--clearmodifiers", "alt+shift+v")
            wait_until(self.popup_visible, "the popup to show")
            wait_until(lambda: self.xdotool("getactivewindow") != str(self.field.window),
                       "the popup to take the focus")
            x, y, _, _ = self.geometry("getactivewindow")
            # The anchor (the caret's bottom left) is 8 pixels up and left of the popup, inside
            # the field's window.
            anchor = (x - 8, y - 8)
            self.assertTrue(fx <= anchor[0] < fx + fw and fy <= anchor[1] <= fy + fh,
                            "try %d: popup at %s, field at %s" % (attempt, (x, y), (fx, fy, fw, fh)))
            self.command("builtin:window.hide")
            wait_until(lambda: not self.popup_visible(), "the popup to hide")


if __name__ == "__main__":
    unittest.main(verbosity=2)
