#!/usr/bin/env python3
"""A plain-HTTP login service on 127.0.0.1 that answers every login with the
text of a file, for tests of what the client does with a login answer.

Usage: answerloginservice.py <port file> <answer file>
Writes the port it listens on into the port file, reads the answer file
anew for each login (so a test can change it between logins), and stops on
a POST to /quit or after a minute and a half, whichever comes first.
"""
import os
import sys
import threading
from http.server import BaseHTTPRequestHandler, HTTPServer

ANSWER_FILE = None


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_POST(self):
        length = min(int(self.headers.get("Content-Length") or 0), 65536)
        self.rfile.read(length)
        if self.path == "/quit":
            self.answer(b"{}")
            threading.Thread(target=self.server.shutdown).start()
            return
        with open(ANSWER_FILE, "rb") as answer:
            self.answer(answer.read())

    def answer(self, data):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)


def main():
    global ANSWER_FILE
    port_file, ANSWER_FILE = sys.argv[1:3]
    server = HTTPServer(("127.0.0.1", 0), Handler)
    timer = threading.Timer(90, server.shutdown)
    timer.daemon = True
    timer.start()
    with open(port_file + ".tmp", "w") as out:
        out.write(str(server.server_address[1]))
    os.replace(port_file + ".tmp", port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
