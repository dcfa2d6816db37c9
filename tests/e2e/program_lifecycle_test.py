# The real program's life on a private Xvfb: a start at sign-in writes the autostart entry, a
# second launch hands over to the running instance, says so and ends, and SIGTERM ends it with
# code 0.
import configparser
import os
import shlex
import signal
import subprocess
import sys
import unittest

from desktop_session import DesktopSession

PROGRAM = sys.argv.pop(1)


def visible_main_window(session):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Tavrinel$"],
                            env=session.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return result.returncode == 0 and result.stdout.strip() != b""


class ProgramLifecycleTest(unittest.TestCase):
    def test_autostart_second_launch_and_sigterm(self):
        with DesktopSession(window_manager=True) as session:
            first = session.spawn([PROGRAM, "--autostart"], cwd=session.home,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            entry = os.path.join(session.config_home, "autostart",
                                 "com.marrowdyne.tavrinel.desktop")
            settings = os.path.join(session.data_folder(), "desktop-settings.json")
            session.wait_for(lambda: os.path.exists(settings) or first.poll() is not None,
                             "the settings file")
            self.assertIsNone(first.poll(), first.stdout.read() if first.poll() is not None else "")
            session.wait_for(lambda: os.path.exists(entry), "the autostart entry")

            parser = configparser.ConfigParser(interpolation=None)
            parser.read(entry)
            exec_line = parser["Desktop Entry"]["Exec"]
            self.assertEqual(shlex.split(exec_line), [os.path.realpath(PROGRAM), "--autostart"])
            self.assertEqual(os.stat(session.data_folder()).st_mode & 0o777, 0o700)

            # The second launch reaches the first one, which shows its window, and ends.
            second = session.spawn([PROGRAM], cwd=session.home, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT)
            code = second.wait(timeout=120)
            output = second.stdout.read()
            self.assertEqual(code, 0, output)
            self.assertIn(b"Tavrinel is already running: its window was brought up.\n", output)
            session.wait_for(lambda: visible_main_window(session), "the window of the first")
            self.assertIsNone(first.poll())

            first.send_signal(signal.SIGTERM)
            self.assertEqual(first.wait(timeout=120), 0, first.stdout.read())


if __name__ == "__main__":
    unittest.main(verbosity=2)
