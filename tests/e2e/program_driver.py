# WebKitWebDriver sessions with the real program: the driver starts it in automation mode, and
# every command sent to the driver has a bound, so a command that never gets an answer (a page
# that never repaints, a program that never starts) fails the test instead of hanging it. Also
# the set-up of a program beside a GTK text field, the application the user was in.
import os
import subprocess
import threading

from selenium import webdriver
from selenium.webdriver.remote.remote_connection import RemoteConnection

from desktop_session import DesktopSession, wait_until

# Far above any real answer, and above the script timeouts the tests set, so that the driver's own
# script timeout is reported first.
COMMAND_SECONDS = 240
# Ending the session stops the driver, which waits for the program to end.
QUIT_SECONDS = 120

# A call through the page's bridge; its reply is {ok, value}, value the error text when not ok.
INVOKE = """
const [command, args, done] = arguments;
window.__tavrinelBridge.invoke(command, args).then(
    (value) => done({ok: true, value}), (error) => done({ok: false, value: String(error)}));
"""


def start_program_driver(program, script_seconds, launcher=()):
    """Starts the driver, which starts the program with this process's environment; through
    `launcher` (a command that runs the program given after it) when there is one."""
    RemoteConnection.set_timeout(COMMAND_SECONDS)
    options = webdriver.WebKitGTKOptions()
    binary, *arguments = [*launcher, program, "--automation"]
    options.binary_location = binary
    for argument in arguments:
        options.add_argument(argument)
    # The program reports itself to the driver by its own name.
    options.set_capability("browserName", "Tavrinel")
    driver = webdriver.WebKitGTK(executable_path="/usr/bin/WebKitWebDriver", options=options,
                                 service_log_path=os.devnull)
    driver.set_script_timeout(script_seconds)
    return driver


def quit_program_driver(driver):
    def quit_quietly():
        try:
            driver.quit()
        except Exception:
            # The window "main" is never closed by a client; the session ends with the program.
            pass

    # quit() also stops the driver, which may wait without bound for an answer: a driver that
    # has not ended within the bound is killed, and the session's clean-up ends the program.
    ending = threading.Thread(target=quit_quietly, daemon=True)
    ending.start()
    ending.join(QUIT_SECONDS)
    if ending.is_alive() and driver.service.process is not None:
        driver.service.process.kill()


def start_program_for_test(test, program, session, script_seconds, launcher=()):
    """Starts the driver and the program (through `launcher`, if given) in `session`'s
    environment for one test case; the test's clean-up ends both and gives this process its own
    environment back."""
    saved_environment = dict(os.environ)
    test.addCleanup(lambda: (os.environ.clear(), os.environ.update(saved_environment)))
    # The driver, and the program it starts, inherit this process's environment.
    os.environ.clear()
    os.environ.update(session.env)
    driver = start_program_driver(program, script_seconds, launcher)
    test.addCleanup(quit_program_driver, driver)
    return driver


class BridgeCalls:
    """Calls through the page's bridge for a test case whose `driver` is the program's session."""

    def invoke(self, command, args=None):
        """The reply: {"ok": True, "value": the answer} or {"ok": False, "value": the error}."""
        return self.driver.execute_async_script(INVOKE, command, args or {})

    def command(self, command, args=None):
        """The answer of a call that must succeed."""
        reply = self.invoke(command, args)
        self.assertTrue(reply["ok"], reply)
        return reply["value"]


class TextFieldPeer:
    """The GTK text field peer (text_field_peer.cpp): its window id and the field's contents
    after each change, latest last."""

    def __init__(self, session, program, title):
        self.process = session.spawn([program, title], stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL)
        os.set_blocking(self.process.stdout.fileno(), False)
        self._pending = b""
        self.texts = []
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
                self.texts.append(line[len("text "):])
        return False

    def current(self):
        """The field's latest contents ("" before the first change)."""
        self._read()
        return self.texts[-1] if self.texts else ""

    def wait_for_text(self, text):
        """Waits until the field has held `text`."""
        wait_until(lambda: self._read() or text in self.texts,
                   "the text field to hold " + repr(text))


class ProgramBesideTextField(BridgeCalls):
    """A test case with the program and a text field peer on one desktop under openbox."""

    def start_beside_text_field(self, program, text_field, title, script_seconds):
        """For setUp: the desktop, the text field `title` and the program; the test's clean-up
        ends them."""
        self.session = DesktopSession(window_manager=True)
        self.addCleanup(self.session.close)
        self.field = TextFieldPeer(self.session, text_field, title)
        self.addCleanup(self.field.process.stdout.close)
        self.driver = start_program_for_test(self, program, self.session, script_seconds)

    def xdotool(self, *args):
        return self.session.output(["xdotool", *args]).decode().strip()
