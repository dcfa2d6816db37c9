# WebKitWebDriver sessions with the real program: the driver starts it in automation mode, and
# every command sent to the driver has a bound, so a command that never gets an answer (a page
# that never repaints, a program that never starts) fails the test instead of hanging it.
import os
import threading

from selenium import webdriver
from selenium.webdriver.remote.remote_connection import RemoteConnection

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


def start_program_driver(program, script_seconds):
    """Starts the driver, which starts the program with this process's environment."""
    RemoteConnection.set_timeout(COMMAND_SECONDS)
    options = webdriver.WebKitGTKOptions()
    options.binary_location = program
    options.add_argument("--automation")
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


def start_program_for_test(test, program, session, script_seconds):
    """Starts the driver and the program in `session`'s environment for one test case; the
    test's clean-up ends both and gives this process its own environment back."""
    saved_environment = dict(os.environ)
    test.addCleanup(lambda: (os.environ.clear(), os.environ.update(saved_environment)))
    # The driver, and the program it starts, inherit this process's environment.
    os.environ.clear()
    os.environ.update(session.env)
    driver = start_program_driver(program, script_seconds)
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
