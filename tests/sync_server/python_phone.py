# A phone made with python3-websockets, a client we did not write: it connects to
# 127.0.0.1:PORT from the loopback address SOURCE, sends one pairing request with TOKEN and
# DEVICE_ID as soon as the handshake is done and prints the reply; or "status N" when the
# server refuses the handshake with HTTP status N. Every wait is bounded.
import asyncio
import json
import sys

import websockets

WAIT_SECONDS = 60


async def pair(port, source, token, device_id):
    try:
        async with websockets.connect(f"ws://127.0.0.1:{port}/", local_addr=(source, 0),
                                      open_timeout=WAIT_SECONDS, close_timeout=10) as phone:
            await phone.send(json.dumps({"type": "pair_request", "payload": {
                "token": token, "device_id": device_id, "device_name": "Python phone"}}))
            print(await asyncio.wait_for(phone.recv(), WAIT_SECONDS))
    except websockets.exceptions.InvalidStatusCode as refused:
        print("status", refused.status_code)


asyncio.run(pair(int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]))
