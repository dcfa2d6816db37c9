# Phone sync on the real program under a private Xvfb, with a WebSocket client we did not write
# (python3-websockets) on 127.0.0.1:9876: the handshake; a pairing request that waits until the
# desktop approves it through the page's command; a wrong token; a rejected phone; paging and
# search; details of a text and an image; a text and a PNG from the phone on the X11 clipboard
# and in the history; stop ending every connection with an empty close frame; and a start that
# fails with the bind failure while another program holds the port.
import asyncio
import base64
import json
import socket
import struct
import sys
import unittest
import urllib.parse
import zlib

import websockets

from desktop_session import DesktopSession, wait_until
from program_driver import BridgeCalls, start_program_for_test

PROGRAM = sys.argv.pop(1)

WAIT_SECONDS = 120
SERVER = "ws://127.0.0.1:9876/"

PENDING_FOR_APPROVAL = {"type": "pairing_status", "payload": {
    "status": "pending", "message": "Approve this phone on your desktop to finish pairing."}}
APPROVED = {"type": "pairing_status", "payload": {
    "status": "approved", "message": "Desktop approval confirmed. Sync is now active."}}
WRONG_TOKEN = {"type": "pairing_status", "payload": {
    "status": "rejected", "message": "This pairing code is invalid or has expired. Scan the "
                                     "latest QR code from your desktop."}}
REJECTED = {"type": "pairing_status", "payload": {
    "status": "rejected", "message": "This phone was rejected for the current pairing session. "
                                     "Restart Mobile App Sync on the desktop to try again."}}
GATED = {"type": "pairing_status", "payload": {
    "status": "pending", "message": "Approve this phone on your desktop before syncing clips."}}


def png_bytes(width, height):
    # A tiny RGBA PNG, each pixel its own colour.
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + b"".join(bytes((x * 40, y * 80, 200, 255)) for x in range(width))
                    for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def png_size(data):
    if not data.startswith(b"\x89PNG\r\n\x1a\n"):
        return None
    return struct.unpack(">II", data[16:24])


async def eventually(condition, what, seconds=WAIT_SECONDS):
    loop = asyncio.get_running_loop()
    deadline = loop.time() + seconds
    while True:
        value = await condition()
        if value:
            return value
        if loop.time() > deadline:
            raise AssertionError("gave up waiting for " + what)
        await asyncio.sleep(0.05)


class PhoneSyncTest(BridgeCalls, unittest.TestCase):
    def setUp(self):
        self.session = DesktopSession(window_manager=True)
        self.addCleanup(self.session.close)
        self.driver = start_program_for_test(self, PROGRAM, self.session, WAIT_SECONDS)
        self.assertTrue(self.invoke("builtin:app.version")["ok"])

    def clipboard(self, target=None):
        argv = ["xclip", "-selection", "clipboard", "-o"]
        if target:
            argv += ["-t", target]
        return self.session.output(argv)

    async def connect(self):
        async def attempt():
            try:
                return await websockets.connect(SERVER, ping_interval=None, max_size=None,
                                                open_timeout=10)
            except OSError:
                return None
        return await eventually(attempt, "the server on 127.0.0.1:9876")

    @staticmethod
    async def ask(phone, message):
        await phone.send(json.dumps(message))
        return json.loads(await asyncio.wait_for(phone.recv(), WAIT_SECONDS))

    @staticmethod
    def pair_request(token, device_id):
        return {"type": "pair_request", "payload": {
            "token": token, "device_id": device_id, "device_name": "Test phone"}}

    async def paired_phone(self, token, device_id):
        phone = await self.connect()
        self.assertEqual(await self.ask(phone, self.pair_request(token, device_id)),
                         PENDING_FOR_APPROVAL)
        # The page learns of a waiting phone from the status it polls, then approves it.
        wait_until(lambda: any(p["deviceId"] == device_id for p in
                               self.command("get_sync_server_info")["pendingApprovals"]),
                   "the phone among the pending approvals")
        info = self.command("approve_mobile_sync_request", {"deviceId": device_id})
        self.assertEqual(info["pendingApprovals"], [])
        self.assertEqual(await self.ask(phone, self.pair_request(token, device_id)), APPROVED)
        return phone

    async def history_page(self, phone, search=None, limit=50, offset=0):
        payload = {"limit": limit, "offset": offset}
        if search is not None:
            payload["search"] = search
        reply = await self.ask(phone, {"type": "request_clips", "payload": payload})
        self.assertEqual(reply["type"], "clips_response", reply)
        return reply["payload"]

    async def scenario(self):
        info = self.command("start_mobile_sync_server")
        self.assertTrue(info["running"], info)
        self.assertEqual(info["port"], 9876)
        token = urllib.parse.parse_qs(urllib.parse.urlparse(info["pairingUri"]).query)["token"][0]
        self.assertEqual(len(token), 24)

        # Handshake done by the library; an unpaired phone gets no clip data.
        stranger = await self.connect()
        self.assertEqual(await self.ask(stranger, {"type": "ping"}), {"type": "pong"})
        self.assertEqual(await self.ask(stranger, {"type": "request_clips",
                                                   "payload": {"limit": 5, "offset": 0}}), GATED)
        self.assertEqual(await self.ask(stranger, self.pair_request("A" * 24, "stranger")),
                         WRONG_TOKEN)

        # A rejected phone stays rejected for this run.
        refused = await self.connect()
        self.assertEqual(await self.ask(refused, self.pair_request(token, "refused")),
                         PENDING_FOR_APPROVAL)
        self.command("reject_mobile_sync_request", {"deviceId": "refused"})
        self.assertEqual(await self.ask(refused, self.pair_request(token, "refused")), REJECTED)

        phone = await self.paired_phone(token, "phone-1")
        self.assertEqual(self.command("get_sync_server_info")["connectedClients"], 1)

        # Texts from the phone reach the X11 clipboard, and the monitor keeps them.
        texts = ["phone alpha one", "phone beta two", "phone alpha three"]
        for text in texts:
            self.assertEqual(
                await self.ask(phone, {"type": "send_to_desktop", "payload": {"text": text}}),
                {"type": "confirm",
                 "payload": {"success": True, "message": "Copied to desktop clipboard."}})
            self.assertEqual(self.clipboard().decode(), text)

            async def stored(text=text):
                page = await self.history_page(phone, search=text)
                return page["total"] == 1
            await eventually(stored, "the phone's text in the history")

        # Clips made in the same second come in the order the database gives them.
        everything = await self.history_page(phone)
        self.assertEqual(everything["total"], 3)
        self.assertEqual(sorted(c["textPreview"] for c in everything["clips"]), sorted(texts))
        alpha = await self.history_page(phone, search="  ALPHA ")
        self.assertEqual(alpha["total"], 2)
        self.assertEqual(sorted(c["fullText"] for c in alpha["clips"]),
                         ["phone alpha one", "phone alpha three"])
        paged = []
        for offset in range(3):
            page = await self.history_page(phone, search="phone", limit=1, offset=offset)
            self.assertEqual(page["total"], 3)
            self.assertEqual(len(page["clips"]), 1)
            paged.append(page["clips"][0]["textPreview"])
        self.assertEqual(sorted(paged), sorted(texts))
        self.assertEqual((await self.history_page(phone, offset=3))["clips"], [])

        text_id = everything["clips"][0]["id"]
        detail = await self.ask(phone, {"type": "request_detail", "payload": {"id": text_id}})
        self.assertEqual(detail["type"], "detail_response")
        self.assertEqual(detail["payload"]["clip"]["fullText"],
                         everything["clips"][0]["textPreview"])
        self.assertIsNone(detail["payload"]["clip"]["imageDataUrl"])

        # A PNG from the phone: on the clipboard as image/png, then an image clip in the history.
        sent = png_bytes(3, 2)
        self.assertEqual(
            await self.ask(phone, {"type": "send_image_to_desktop", "payload": {
                "image_data_url": "data:image/png;base64," + base64.b64encode(sent).decode()}}),
            {"type": "confirm",
             "payload": {"success": True, "message": "Image copied to desktop clipboard."}})
        self.assertEqual(png_size(self.clipboard("image/png")), (3, 2))

        async def image_stored():
            page = await self.history_page(phone)
            return [c for c in page["clips"] if c["contentType"] == "image"]
        image = (await eventually(image_stored, "the phone's image in the history"))[0]
        self.assertTrue(image["thumbnailDataUrl"].startswith("data:image/png;base64,"))
        self.assertEqual(png_size(base64.b64decode(image["thumbnailDataUrl"].split(",", 1)[1])),
                         (150, 100))
        detail = await self.ask(phone, {"type": "request_detail", "payload": {"id": image["id"]}})
        clip = detail["payload"]["clip"]
        self.assertEqual((clip["imageWidth"], clip["imageHeight"]), (3, 2))
        self.assertEqual(png_size(base64.b64decode(clip["imageDataUrl"].split(",", 1)[1])),
                         (3, 2))
        self.assertIsNone(clip["fullText"])

        # Stop: every open connection receives a close frame without a body.
        info = self.command("stop_mobile_sync_server")
        self.assertFalse(info["running"])
        for connection in (phone, stranger, refused):
            with self.assertRaises(websockets.exceptions.ConnectionClosed) as closed:
                await asyncio.wait_for(connection.recv(), WAIT_SECONDS)
            self.assertIsNotNone(closed.exception.rcvd)
            self.assertEqual(closed.exception.rcvd.code, 1005)  # an empty close frame
            await connection.close()

    def test_pairing_paging_details_sending_and_stop(self):
        asyncio.run(self.scenario())

    def test_a_taken_port_fails_the_start_with_the_bind_failure(self):
        holder = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.addCleanup(holder.close)
        # Lingering connections of an earlier test do not stop it; a listener on the port would.
        holder.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        holder.bind(("0.0.0.0", 9876))
        holder.listen(1)
        reply = self.invoke("start_mobile_sync_server")
        self.assertEqual(reply, {"ok": False,
                                 "value": "Failed to bind 0.0.0.0:9876: Address already in use"})
        info = self.command("get_sync_server_info")
        self.assertFalse(info["running"])
        self.assertEqual(info["pairingUri"], "")
        # Once the port is free, a start succeeds.
        holder.close()
        info = self.command("start_mobile_sync_server")
        self.assertTrue(info["running"], info)
        self.assertTrue(info["pairingUri"].startswith("tavrinel://"), info)
        self.command("stop_mobile_sync_server")


if __name__ == "__main__":
    unittest.main(verbosity=2)
