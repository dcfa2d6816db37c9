# The program built with ASan and UBSan, run whole on a private Xvfb with its own data folder: a
# copy by another program (xclip), commands through the page's bridge, a phone paired by a
# WebSocket client we did not write (python3-websockets), a while left alone, and a quit by
# SIGTERM. Any sanitizer report ends the program (halt_on_error); the test wants exit status 0
# and a standard error without a report. Registered for sanitizer builds only.
import asyncio
import json
import os
import signal
import sys
import time
import unittest
import urllib.parse
import uuid

import websockets

from desktop_session import WAIT_SECONDS, DesktopSession, wait_until
from program_driver import BridgeCalls, start_program_for_test

PROGRAM = sys.argv.pop(1)
RECORDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "exit_recorder.py")
SERVER = "ws://127.0.0.1:9876/"
REPORT_MARKS = ("runtime error", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer")

# The base options (reports end the program, the suppression files) come from the build's test
# environment. No leak check: the program leaves by _exit (its detached threads live to the end),
# so the check at exit would not run, and GTK and WebKit keep allocations for the life of the
# process. An abort gets a report as well.
EXTRA_ASAN_OPTIONS = "detect_leaks=0:handle_abort=1"
# The values that the page's calls hand to this process live in a JavaScript context of WebKit's
# own, which WebKit releases on its own timer once it has gone unused for about 10 s; that
# release runs code of JavaScriptCore that calls back into code of the program's build. So the
# run ends with the program left alone for longer than that (not a measure of speed: a slower
# machine only makes the release surer).
UNUSED_SECONDS = 30


def read_text(path):
    with open(path, "rb") as source:
        return source.read().decode(errors="replace")


class SanitizedProgramTest(BridgeCalls, unittest.TestCase):
    def setUp(self):
        self.session = DesktopSession(window_manager=True)
        self.addCleanup(self.session.close)
        options = self.session.env.get("ASAN_OPTIONS", "")
        self.session.env["ASAN_OPTIONS"] = (options + ":" if options else "") + EXTRA_ASAN_OPTIONS
        self.record = os.path.join(self.session.root, "program")
        os.makedirs(self.record)
        self.driver = start_program_for_test(self, PROGRAM, self.session, WAIT_SECONDS,
                                             launcher=[sys.executable, RECORDER, self.record])

    def recorded(self, name):
        path = os.path.join(self.record, name)
        return read_text(path) if os.path.exists(path) else None

    def assert_no_report(self):
        stderr = self.recorded("stderr") or ""
        for mark in REPORT_MARKS:
            self.assertNotIn(mark, stderr, stderr)

    def clip_with_text(self, text):
        clips = self.command("list_clips", {"search": text})
        return next((clip for clip in clips if clip["textPreview"] == text), None)

    def page_commands(self):
        copied = "sanitized run " + uuid.uuid4().hex
        self.session.copy_with_xclip(copied)
        clip = wait_until(lambda: self.clip_with_text(copied), "the copied text in the history")
        detail = self.command("get_clip_detail", {"id": clip["id"]})
        self.assertEqual(detail["fullText"], copied)
        self.command("set_favorite", {"id": clip["id"], "isFavorite": True})
        self.assertTrue(self.clip_with_text(copied)["isFavorite"])
        self.command("copy_text_value", {"text": "copied through the page"})
        wait_until(lambda: self.clip_with_text("copied through the page"),
                   "the page's copy in the history")
        form = self.command("get_desktop_settings")
        form.pop("hasMasterPassword")
        form.pop("compactModeEnabled")
        form.update({"masterPassword": None, "darkModeEnabled": True, "language": "de"})
        self.assertEqual(self.command("update_desktop_settings", form)["language"], "de")
        self.assertGreaterEqual(self.command("get_backend_status")["totalClips"], 2)
        return copied

    async def pair_phone(self, copied):
        info = self.command("start_mobile_sync_server")
        self.assertTrue(info["running"], info)
        token = urllib.parse.parse_qs(urllib.parse.urlparse(info["pairingUri"]).query)["token"][0]
        request = {"type": "pair_request", "payload": {
            "token": token, "device_id": "sanitized-phone", "device_name": "Test phone"}}
        async with websockets.connect(SERVER, ping_interval=None, max_size=None,
                                      open_timeout=WAIT_SECONDS) as phone:
            async def ask(message):
                await phone.send(json.dumps(message))
                return json.loads(await asyncio.wait_for(phone.recv(), WAIT_SECONDS))

            self.assertEqual((await ask(request))["payload"]["status"], "pending")
            wait_until(lambda: self.command("get_sync_server_info")["pendingApprovals"],
                       "the phone among the pending approvals")
            self.command("approve_mobile_sync_request", {"deviceId": "sanitized-phone"})
            self.assertEqual((await ask(request))["payload"]["status"], "approved")
            page = await ask({"type": "request_clips",
                              "payload": {"limit": 10, "offset": 0, "search": copied}})
            self.assertEqual([clip["fullText"] for clip in page["payload"]["clips"]], [copied])
            reply = await ask({"type": "send_to_desktop", "payload": {"text": "from the phone"}})
            self.assertTrue(reply["payload"]["success"], reply)
        wait_until(lambda: self.clip_with_text("from the phone"), "the phone's text in the history")
        self.assertFalse(self.command("stop_mobile_sync_server")["running"])

    def leave_alone(self):
        # No call through the bridge meanwhile; an end of the program cuts it short and fails.
        deadline = time.monotonic() + UNUSED_SECONDS
        while time.monotonic() < deadline and self.recorded("status") is None:
            time.sleep(0.5)
        self.assertIsNone(self.recorded("status"), self.recorded("stderr"))

    def quit_and_wait(self):
        pid = int(wait_until(lambda: self.recorded("pid"), "the program's process id"))
        self.assertIsNone(self.recorded("status"), self.recorded("stderr"))
        os.kill(pid, signal.SIGTERM)
        return int(wait_until(lambda: self.recorded("status"), "the program's end"))

    def test_whole_run_has_no_sanitizer_report(self):
        try:
            self.assertTrue(self.invoke("builtin:app.version")["ok"])
            copied = self.page_commands()
            asyncio.run(self.pair_phone(copied))
            self.leave_alone()
        except AssertionError:
            raise
        except Exception as error:
            # A report ends the program half-way, and the driver's next call fails; what the
            # program wrote says why.
            raise AssertionError("The run broke off. The program's standard error:\n" +
                                 (self.recorded("stderr") or "")) from error
        self.assert_no_report()
        self.assertEqual(self.quit_and_wait(), 0, self.recorded("stderr"))
        self.assert_no_report()


if __name__ == "__main__":
    unittest.main(verbosity=2)
