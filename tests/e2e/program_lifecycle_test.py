# The real program's life on a private Xvfb: a start at sign-in writes the autostart entry, a
# second launch hands over to the running instance, says so and ends, and SIGTERM ends it with
# code 0; a data folder that others could read is made private at start.
import configparser
import os
import shlex
import signal
import subprocess
import sys
import unittest

from desktop_session import WAIT_SECONDS, DesktopSession, wait_until

PROGRAM = sys.argv.pop(1)


def visible_main_window(session):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Tavrinel$"],
                            env=session.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                            timeout=WAIT_SECONDS)
    return result.returncode == 0 and result.stdout.strip() != b""


def output_at_end(process):
    # Waits for the end and for the output; a child that inherited the output can't hold it open
    # past the bound.
    output, _ = process.communicate(timeout=WAIT_SECONDS)
    return output


class ProgramLifecycleTest(unittest.TestCase):
    def test_autostart_second_launch_and_sigterm(self):
        with DesktopSession(window_manager=True) as session:
            first = session.spawn([PROGRAM, "--autostart"], cwd=session.home,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            entry = os.path.join(session.config_home, "autostart",
                                 "com.marrowdyne.tavrinel.desktop")
            settings = os.path.join(session.data_folder(), "desktop-settings.json")
            wait_until(lambda: os.path.exists(settings) or first.poll() is not None,
                       "the settings file")
            self.assertIsNone(first.poll(), output_at_end(first) if first.poll() is not None else "")
            wait_until(lambda: os.path.exists(entry), "the autostart entry")

            parser = configparser.ConfigParser(interpolation=None)
            parser.read(entry)
            exec_line = parser["Desktop Entry"]["Exec"]
            self.assertEqual(shlex.split(exec_line), [os.path.realpath(PROGRAM), "--autostart"])
            self.assertEqual(os.stat(session.data_folder()).st_mode & 0o777, 0o700)

            # The second launch reaches the first one, which shows its window, and ends.
            second = session.spawn([PROGRAM], cwd=session.home, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT)
            second_output = output_at_end(second)
            self.assertEqual(second.returncode, 0, second_output)
            self.assertIn(b"Tavrinel is already running: its window was brought up.\n",
                          second_output)
            wait_until(lambda: visible_main_window(session), "the window of the first")
            self.assertIsNone(first.poll())

            first.send_signal(signal.SIGTERM)
            first_output = output_at_end(first)
            self.assertEqual(first.returncode, 0, first_output)

    def test_existing_data_folder_is_made_private_at_start(self):
        with DesktopSession(window_manager=True) as session:
            folder = session.data_folder()
            os.makedirs(os.path.join(folder, "webview", "storage"))
            loose = {"tavrinel.db": b"", "tavrinel.db-wal": b"", "tavrinel.db-shm": b"",
                     "desktop-settings.json": b"{}", os.path.join("webview", "storage", "x"): b"x"}
            for name, content in loose.items():
                with open(os.path.join(folder, name), "wb") as out:
                    out.write(content)
                os.chmod(os.path.join(folder, name), 0o644)
            for sub in ["", "webview", os.path.join("webview", "storage")]:
                os.chmod(os.path.join(folder, sub), 0o755)

            program = session.spawn([PROGRAM], cwd=session.home, stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT)
            wait_until(lambda: visible_main_window(session) or program.poll() is not None,
                       "the window")
            self.assertIsNone(program.poll(), output_at_end(program) if program.poll() else "")
            for sub in ["", "webview", os.path.join("webview", "storage")]:
                self.assertEqual(os.stat(os.path.join(folder, sub)).st_mode & 0o777, 0o700, sub)
            for name in loose:
                path = os.path.join(folder, name)
                if os.path.exists(path):
                    self.assertEqual(os.stat(path).st_mode & 0o777, 0o600, name)
            program.send_signal(signal.SIGTERM)
            output = output_at_end(program)
            self.assertEqual(program.returncode, 0, output)


if __name__ == "__main__":
    unittest.main(verbosity=2)
