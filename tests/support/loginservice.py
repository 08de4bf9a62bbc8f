#!/usr/bin/env python3
"""A plain-HTTP login service on 127.0.0.1 for the client's login tests.

Writes the port it listens on into the file named by the first argument,
answers the JSON login for one account, and stops on a POST to /quit or
after a minute and a half, whichever comes first. A second argument is the
game world's port (7172 without it).
"""
import json
import os
import sys
import threading
from http.server import BaseHTTPRequestHandler, HTTPServer

ACCOUNT, PASSWORD = "player@test", "right-pass"
ANSWER = {
    "session": {"sessionkey": "session-key-1", "ispremium": True, "status": "active"},
    "playdata": {
        "worlds": [{"id": 0, "name": "Loopback", "externaladdressprotected": "127.0.0.1",
                    "externalportprotected": 7172}],
        "characters": [{"worldid": 0, "name": "Alice", "level": 12, "vocation": "Knight"},
                       {"worldid": 0, "name": "Bob", "level": 3, "vocation": "Druid"}],
    },
}


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_POST(self):
        length = min(int(self.headers.get("Content-Length") or 0), 65536)
        body = self.rfile.read(length)
        if self.path == "/quit":
            self.answer({})
            threading.Thread(target=self.server.shutdown).start()
            return
        try:
            request = json.loads(body)
        except ValueError:
            request = {}
        if request.get("email") == ACCOUNT and request.get("password") == PASSWORD:
            self.answer(ANSWER)
        else:
            self.answer({"errorCode": 3, "errorMessage": "Account name or password is not correct."})

    def answer(self, value):
        data = json.dumps(value).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)


def main():
    if len(sys.argv) > 2:
        ANSWER["playdata"]["worlds"][0]["externalportprotected"] = int(sys.argv[2])
    server = HTTPServer(("127.0.0.1", 0), Handler)
    timer = threading.Timer(90, server.shutdown)
    timer.daemon = True
    timer.start()
    with open(sys.argv[1] + ".tmp", "w") as out:
        out.write(str(server.server_address[1]))
    os.replace(sys.argv[1] + ".tmp", sys.argv[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
