# End to end through WebKitWebDriver: the driver starts the real program in automation mode with
# a temporary data folder and runs script in the page of the window "main" against the backend.
import json
import os
import sys
import unittest

from desktop_session import DesktopSession
from program_driver import BridgeCalls, quit_program_driver, start_program_driver

PROGRAM = sys.argv.pop(1)


class BridgeThroughWebDriverTest(BridgeCalls, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = DesktopSession()
        # The driver, and the program it starts, inherit this process's environment.
        os.environ.clear()
        os.environ.update(cls.session.env)
        try:
            cls.driver = start_program_driver(PROGRAM, script_seconds=60)
        except Exception:
            cls.session.close()
            raise

    @classmethod
    def tearDownClass(cls):
        quit_program_driver(cls.driver)
        cls.session.close()

    def test_page_is_the_embedded_shell_on_the_app_origin(self):
        self.assertEqual(self.driver.title, "Tavrinel")
        self.assertTrue(self.driver.current_url.startswith("tavrinel://app/"))
        self.assertEqual(self.driver.execute_script("return window.__tavrinelBridge.windowLabel"),
                         "main")

    def test_backend_status_comes_from_the_temporary_data_folder(self):
        reply = self.invoke("get_backend_status")
        self.assertTrue(reply["ok"], reply)
        status = reply["value"]
        self.assertEqual(status["totalClips"], 0)
        self.assertEqual(os.path.dirname(status["databasePath"]), self.session.data_folder())
        self.assertTrue(os.path.exists(status["databasePath"]))

    def test_unknown_command_fails_with_the_dispatchers_error(self):
        reply = self.invoke("no_such_command", {"x": 1})
        self.assertFalse(reply["ok"])
        self.assertEqual(reply["value"], "Command no_such_command not found")

    def test_builtin_operations_are_checked(self):
        self.assertEqual(self.invoke("builtin:app.version"), {"ok": True, "value": "0.1.21"})
        refused = self.invoke("builtin:window.close")
        self.assertFalse(refused["ok"])
        self.assertIn("builtin:window.close not allowed", refused["value"])
        outside = self.invoke("builtin:opener.open_url", {"url": "file:///etc/passwd"})
        self.assertFalse(outside["ok"])
        self.assertIn("outside the allowed scope", outside["value"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
