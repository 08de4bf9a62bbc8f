"""What the test services on 127.0.0.1 share: reading a game connection's
bytes exactly, and the HTTP side of a JSON login service (no request log, a
body of at most 64 KiB, a stop on a POST to /quit, JSON answers)."""
import json
import os
import threading
from http.server import BaseHTTPRequestHandler, HTTPServer

MAX_BODY = 65536


def read_exact(sock, count, closed_text):
    """`count` bytes from the socket; ConnectionError(closed_text) when it closes first."""
    data = b""
    while len(data) < count:
        chunk = sock.recv(count - len(data))
        if not chunk:
            raise ConnectionError(closed_text)
        data += chunk
    return data


class LoginServiceHandler(BaseHTTPRequestHandler):
    """A POST to /quit is answered {} and then `quit` runs on a thread of its
    own (the server cannot stop from inside its own request); any other POST
    goes to `login` with its body."""

    def log_message(self, *args):
        pass

    def do_POST(self):
        length = min(int(self.headers.get("Content-Length") or 0), MAX_BODY)
        body = self.rfile.read(length)
        if self.path == "/quit":
            self.answer({})
            threading.Thread(target=self.quit, daemon=True).start()
            return
        self.login(body)

    def quit(self):
        self.server.shutdown()

    def login(self, body):
        raise NotImplementedError

    def answer(self, value):
        self.answer_bytes(json.dumps(value).encode())

    def answer_bytes(self, data):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)


def serve(handler, port_file, lifetime=90):
    """Serves on a free port until /quit or `lifetime` seconds, whichever comes
    first, once the port is in `port_file` (written whole, by a rename)."""
    server = HTTPServer(("127.0.0.1", 0), handler)
    timer = threading.Timer(lifetime, server.shutdown)
    timer.daemon = True
    timer.start()
    with open(port_file + ".tmp", "w") as out:
        out.write(str(server.server_address[1]))
    os.replace(port_file + ".tmp", port_file)
    server.serve_forever()
