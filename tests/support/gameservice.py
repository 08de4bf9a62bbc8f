#!/usr/bin/env python3
"""A game server on 127.0.0.1 for the client's end-to-end test, at client version 1100.

It frames as the game server does for 1100 (a checksum on every frame, the
first message's own size, XTEA after the login, whose block is RSA-encrypted
with a key made at start), then sends the server's messages of a recording
(its "<" lines) at their recorded times, except a container's opening, which
it sends when the client uses an item. It answers a request for the channels
with two (5 "Trade", 7 "Help"), a join with the channel's opening and a
private chat's request with its opening. Every client message after the login
is written to the log file as "<opcode> <hex body>", one a line; a logout
closes the session.

Usage: gameservice.py <port file> <key file> <recording> <log file>
It writes the port and the key's modulus (decimal) to their files when ready,
and stops after one session or two minutes.
"""
import random
import socket
import struct
import sys
import threading
import time
import zlib

import servicesupport

DELTA = 0x9E3779B9
MASK = 0xFFFFFFFF
CONTAINER_OPEN = 0x6E
USE_ITEM = 0x82
LOGOUT = 0x14
REQUEST_CHANNELS, JOIN_CHANNEL, OPEN_PRIVATE = 0x97, 0x98, 0x9A
CHANNEL_LIST, OPEN_CHANNEL, OPEN_PRIVATE_CHANNEL = 0xAB, 0xAC, 0xAD
CHANNELS = {5: "Trade", 7: "Help"}


def text(value):
    data = value.encode("latin-1")
    return struct.pack("<H", len(data)) + data


def channel_answer(body):
    """The server's answer to a client's channel message, or None."""
    if body[0] == REQUEST_CHANNELS:
        return bytes([CHANNEL_LIST, len(CHANNELS)]) + b"".join(
            struct.pack("<H", cid) + text(name) for cid, name in CHANNELS.items())
    if body[0] == JOIN_CHANNEL and len(body) >= 3:
        cid = struct.unpack_from("<H", body, 1)[0]
        if cid in CHANNELS:
            # No joined and no invited players.
            return bytes([OPEN_CHANNEL]) + struct.pack("<H", cid) + text(CHANNELS[cid]) + struct.pack("<HH", 0, 0)
    if body[0] == OPEN_PRIVATE and len(body) >= 3:
        length = struct.unpack_from("<H", body, 1)[0]
        return bytes([OPEN_PRIVATE_CHANNEL]) + text(body[3:3 + length].decode("latin-1"))
    return None


def is_prime(n, rounds=24):
    if n < 2:
        return False
    for p in (2, 3, 5, 7, 11, 13, 17, 19, 23, 29):
        if n % p == 0:
            return n == p
    d, s = n - 1, 0
    while d % 2 == 0:
        d, s = d // 2, s + 1
    for _ in range(rounds):
        x = pow(random.randrange(2, n - 1), d, n)
        if x in (1, n - 1):
            continue
        for _ in range(s - 1):
            x = pow(x, 2, n)
            if x == n - 1:
                break
        else:
            return False
    return True


def make_key(bits=1024):
    e = 65537
    while True:
        primes = []
        while len(primes) < 2:
            candidate = random.getrandbits(bits // 2) | (3 << (bits // 2 - 2)) | 1
            if is_prime(candidate) and (candidate - 1) % e != 0:
                primes.append(candidate)
        n = primes[0] * primes[1]
        if n.bit_length() == bits:
            phi = (primes[0] - 1) * (primes[1] - 1)
            return n, e, pow(e, -1, phi)


def xtea_blocks(data, key, decrypt):
    out = bytearray()
    for i in range(0, len(data), 8):
        v0, v1 = struct.unpack_from("<II", data, i)
        if decrypt:
            total = (DELTA * 32) & MASK
            for _ in range(32):
                v1 = (v1 - ((((v0 << 4) ^ (v0 >> 5)) + v0) ^ (total + key[(total >> 11) & 3]))) & MASK
                total = (total - DELTA) & MASK
                v0 = (v0 - ((((v1 << 4) ^ (v1 >> 5)) + v1) ^ (total + key[total & 3]))) & MASK
        else:
            total = 0
            for _ in range(32):
                v0 = (v0 + ((((v1 << 4) ^ (v1 >> 5)) + v1) ^ (total + key[total & 3]))) & MASK
                total = (total + DELTA) & MASK
                v1 = (v1 + ((((v0 << 4) ^ (v0 >> 5)) + v0) ^ (total + key[(total >> 11) & 3]))) & MASK
        out += struct.pack("<II", v0, v1)
    return bytes(out)


class Session:
    def __init__(self, sock, key):
        self.sock, self.n, self.e, self.d = sock, *key
        self.xtea = None
        self.first = True
        self.lock = threading.Lock()

    def read_exact(self, count):
        return servicesupport.read_exact(self.sock, count, "closed")

    def send(self, body):
        if self.first:
            body = struct.pack("<H", len(body)) + body
            self.first = False
        if self.xtea:
            payload = struct.pack("<H", len(body)) + body
            payload += b"\0" * ((8 - len(payload) % 8) % 8)
            payload = xtea_blocks(payload, self.xtea, False)
        else:
            payload = body
        frame = struct.pack("<HI", len(payload) + 4, zlib.adler32(payload)) + payload
        with self.lock:
            self.sock.sendall(frame)

    def receive(self):
        size = struct.unpack("<H", self.read_exact(2))[0]
        frame = self.read_exact(size)
        check, payload = struct.unpack_from("<I", frame)[0], frame[4:]
        if check != zlib.adler32(payload):
            raise ValueError("a bad checksum")
        if not self.xtea:
            return payload
        payload = xtea_blocks(payload, self.xtea, True)
        length = struct.unpack_from("<H", payload)[0]
        return payload[2:2 + length]

    def login(self):
        self.send(b"\x1f" + struct.pack("<IB", int(time.time()) & MASK, 7))
        body = self.receive()
        if body[:1] != b"\x0a" or len(body) < 128:
            raise ValueError("no login message")
        block = pow(int.from_bytes(body[-128:], "big"), self.d, self.n).to_bytes(128, "big")
        if block[0] != 0:
            raise ValueError("the login block did not decrypt")
        self.xtea = struct.unpack_from("<4I", block, 1)


def recorded_bodies(path):
    """The server's messages after the challenge, with their times in ms."""
    bodies = []
    with open(path) as recording:
        for line in recording:
            words = line.split()
            if len(words) == 3 and words[0] == "<":
                bodies.append((int(words[1]), bytes.fromhex(words[2])))
    return bodies[1:]


def main():
    port_file, key_file, recording, log_path = sys.argv[1:5]
    key = make_key()
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    server.settimeout(120)
    for path, text in ((key_file, str(key[0])), (port_file, str(server.getsockname()[1]))):
        with open(path + ".tmp", "w") as out:
            out.write(text)
        import os
        os.replace(path + ".tmp", path)
    sock, _ = server.accept()
    sock.settimeout(120)
    session = Session(sock, key)
    session.login()
    bodies = recorded_bodies(recording)
    container = [body for _, body in bodies if body[:1] == bytes([CONTAINER_OPEN])]
    done = threading.Event()

    def play():
        start, first = time.monotonic(), bodies[0][0] if bodies else 0
        for at, body in bodies:
            if body[:1] == bytes([CONTAINER_OPEN]):
                continue
            delay = (at - first) / 1000 - (time.monotonic() - start)
            if done.wait(max(0, delay)):
                return
            session.send(body)

    threading.Thread(target=play, daemon=True).start()
    with open(log_path, "a") as log:
        try:
            while True:
                body = session.receive()
                if not body:
                    continue
                log.write("%d %s\n" % (body[0], body.hex()))
                log.flush()
                if body[0] == USE_ITEM and container:
                    session.send(container[0])
                answer = channel_answer(body)
                if answer:
                    session.send(answer)
                if body[0] == LOGOUT:
                    break
        except (ConnectionError, OSError, ValueError) as error:
            log.write("end %s\n" % error)
    done.set()
    sock.close()


if __name__ == "__main__":
    main()
