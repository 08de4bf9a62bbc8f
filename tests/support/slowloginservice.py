#!/usr/bin/env python3
"""A login service on 127.0.0.1 that answers a byte a second, for tests of
what the client does while a login server is slow.

Usage: slowloginservice.py <port file> <state file>
Writes the port it listens on into the port file; reads each request and
then sends a 200 answer one byte a second. The state file holds the number
of connections open now and the number accepted so far ("<open> <total>"),
written anew on each change. Stops on a request for /quit or after two
minutes, whichever comes first.
"""
import os
import select
import socket
import sys
import threading
import time

ANSWER = b'{"session":{},"playdata":{"worlds":[],"characters":[]}}'
lock = threading.Lock()
counts = {"open": 0, "total": 0}
stopping = threading.Event()


def write_state(state_file):
    with open(state_file + ".tmp", "w") as out:
        out.write("%d %d" % (counts["open"], counts["total"]))
    os.replace(state_file + ".tmp", state_file)


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(4096)
        if not chunk:
            return None
        data += chunk
    head, _, body = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = min(int(value.strip() or 0), 65536)
    while len(body) < length:
        chunk = conn.recv(4096)
        if not chunk:
            break
        body += chunk
    return head.split(b" ")[1] if b" " in head else b"/"


def serve(conn, state_file):
    try:
        conn.settimeout(130)
        path = read_request(conn)
        if path == b"/quit":
            stopping.set()
            return
        conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n" % len(ANSWER))
        for i in range(len(ANSWER)):
            if stopping.is_set():
                break
            conn.sendall(ANSWER[i:i + 1])
            # A second's wait that sees the client close its end at once.
            readable, _, _ = select.select([conn], [], [], 1)
            if readable and not conn.recv(1):
                break
    except OSError:
        pass
    finally:
        conn.close()
        with lock:
            counts["open"] -= 1
            write_state(state_file)


def main():
    port_file, state_file = sys.argv[1:3]
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(64)
    listener.settimeout(0.5)
    with lock:
        write_state(state_file)
    with open(port_file + ".tmp", "w") as out:
        out.write(str(listener.getsockname()[1]))
    os.replace(port_file + ".tmp", port_file)
    deadline = time.monotonic() + 120
    while not stopping.is_set() and time.monotonic() < deadline:
        try:
            conn, _ = listener.accept()
        except socket.timeout:
            continue
        with lock:
            counts["open"] += 1
            counts["total"] += 1
            write_state(state_file)
        threading.Thread(target=serve, args=(conn, state_file), daemon=True).start()
    stopping.set()


if __name__ == "__main__":
    main()
