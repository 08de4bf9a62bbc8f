#!/usr/bin/env python3
"""A login service and a game world on 127.0.0.1 for the end-to-end session.

One process serves both: the JSON login over plain HTTP and the game server,
one session after another, for client version 1100 or 1405. It makes a fresh
RSA key when it starts and writes, when ready, a JSON file with the login
port, the game port, the key's decimal modulus and exponent. Every session
event goes to the event log (one JSON object a line) for the driver to read.

Accounts and characters: "player@test" with the password "right-pass" owns
"Alice" (enters the world) and "Bruno" (the game server refuses him with a
login error). The login answer's world is "Loopback" on 127.0.0.1.

The world: floor 7, a ground on every tile of a 101 x 101 square around
(1000, 1000); ground (x mod 8, y mod 8) of thingdata.py on each tile, so the
drawn colour tells the tile. Walls stand on (997, 1000) and on the column
x = 1006 from y = 994 to 1006; a pile of 10 coins lies on (1002, 1002). The
player starts on (1000, 1000, 7), facing south, with a backpack in the back
slot; in the backpack lies a bag, in the bag 7 coins.

Containers: using a container opens it with the container id the use names;
the parent request shows the parent in the window of that id; a close closes
it. A move of part of a stack leaves the rest where it was.

Words: "#pm" makes "Eve" write to the player privately (a private message
the player did not begin); a private message to anyone is logged.

What the server speaks, by client version: the features of its own table
(worldprofile.py) where the protocol decides them, and the client's choice
(data/modules/gamefeatures.lua, or the table given with "--client-table")
where it leaves them open; each written as the protocol has it. Beyond the
features, by version: from 1200 the
client first sends the world name and a line feed raw and every frame is
sequenced; at 1405 frames are block count, sequence word, XTEA(padding
count, body, padding), the challenge has one more byte (the first message's
padding count, not enciphered, is the byte the client drops from it in place
of a size), and the login and the
creature records carry the 1281 and 1334 fields (client version as text,
asset hash, icon list, vocation, the statement's extra byte); at 1100 frames
are size, Adler-32, XTEA(inner length, body, padding).
After the map the server sends the player's statistics, skills and states,
whose fields are mostly feature-driven, as a real server does on entering.

Walking: a key's step is taken at once; the steps of an auto-walk follow one
another AUTOWALK_PACE seconds apart. With "--speed N" the player's speed is N
and the auto-walk's steps follow one another at the step time of that speed
on this world's ground (step_millis below: the speed law with the factors
and the beat the login answer sends; a diagonal step is paced the same), so
that an auto-walk has no pause between its steps.

Abrupt end: a player saying "#drop", or SIGUSR1 to this process, closes the
game connection at once without a word (as a killed server would). SIGUSR2
restarts the world: the connections close and every session key of the login
answers is forgotten, so that a game login with one is refused.
A POST to /quit on the login port, or SIGTERM, stops the server; so does
the end of its lifetime ("--lifetime", 600 seconds unless given), which a
forgotten server stops at by itself.

Monsters: with "--creatures N" the world keeps N monsters about the player
(none without it). They stand in the map description when the player enters,
each on a tile of its own within the area the player sees; each takes a step
about once a second (creature move, server message 109) to a free tile of
that area; each leaves after half a minute to a minute and a half (tile
remove, 108) and a new one appears a moment later (tile add, 106, with a new
creature record naming one of the ids that left as the one the client may
forget, so that the client's known creatures stay few however long the
session). A monster the player walks away from (its tile no longer in the
player's map) is gone from the world too. Monsters block the player's steps;
they never step onto the player. The event log has "monster step",
"monster appear" and "monster leave" for each.

Mismatch: with "--wide-counts" the world writes item counts in two bytes
(feature 104) whatever the client's table chose, as a server of another
feature set does: the coins in the first map description are then unreadable
to a client that reads a byte.

Far places: with "--burst N", right after the player enters the world sends
N map descriptions (server message 100) of places 256 tiles apart, in rows of
250 places from (128, 128) and round again, all in one write; then the
player's own place again. Each far place has, on every floor from 7 up to 0,
a ground (that of (0, 0)) on the first and on the last tile of that floor's
part of the description. The event log has "burst" with the count and the bytes sent.

Usage: worldserver.py <version> <ready file> <event log> [--speed N] [--client-table FILE]
                      [--data-form files|catalogue] [--creatures N] [--lifetime SECONDS]
                      [--wide-counts] [--burst N]
"""
import argparse
import json
import math
import os
import queue
import random
import signal
import socket
import struct
import sys
import threading
import time
import zlib
from http.server import HTTPServer

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gameservice  # noqa: E402  (its RSA key maker and XTEA)
import servicesupport  # noqa: E402
import thingdata  # noqa: E402
import worldprofile  # noqa: E402

ACCOUNT, PASSWORD = "player@test", "right-pass"
WORLD = "Loopback"
CHARACTERS = ["Alice", "Bruno"]
REFUSED = "Bruno"
REFUSED_TEXT = "Bruno is not allowed into this world. Choose another character."
WRONG_LOGIN_TEXT = "Account name or password is not correct."
START = (1000, 1000, 7)
AREA = 50
WALLS = {(997, 1000)} | {(1006, y) for y in range(994, 1007)}
COINS_AT = (1002, 1002)
COIN_COUNT = 10
BACK_SLOT = 3
BAG_COINS = 7
PM_WORD, PM_FROM, PM_TEXT = "#pm", "Eve", "are you there?"
SESSION_REFUSED = "login rejected: session_key"
# Server message modes from 1055 on: a private message to the player, and one the player writes.
PRIVATE_FROM, PRIVATE_TO = 4, 5
PLAYER_ID = 0x10000001
PLAYER_SPEED = 220
# The most speed the protocol's 16 bits carry.
MAX_SPEED = 0xFFFF
AUTOWALK_PACE = 0.35
# The speed law's factors and the server beat (milliseconds) of the login answer.
SPEED_LAW = (857.36, 261.29, -4795.01)
BEAT = 50
LEFT, TOP, RIGHT, BOTTOM = 8, 6, 9, 7
SEA_FLOOR = 7
SAY = 1
DROP_WORD = "#drop"
# Monsters: ids in the range a creature id of a monster has, one of the thing
# data's creature outfits (the player wears the other), their speed, the time
# between a monster's steps and a monster's stay (seconds, drawn from the
# range), and the wait before a new one comes.
MONSTER_FIRST_ID = 0x40000001
MONSTER_OUTFIT = 1
MONSTER_SPEED = 200
MONSTER_NAMES = ("Rat", "Bat", "Wolf", "Spider", "Snake", "Troll")
MONSTER_STEP = (0.8, 1.2)
MONSTER_STAY = (30.0, 90.0)
MONSTER_COMING = (1.0, 3.0)
MONSTER_TICK = 0.1
# How far from the player (x, y) monsters come and wander freely: the part of
# the player's map the game screen shows. A monster farther off steps towards the player.
MONSTER_NEAR = (7, 5)
MAX_CREATURES = 40
# The feature of item counts in two bytes, which "--wide-counts" switches on.
WIDE_COUNTS = 104
# Far places of a burst: their distance, how many go in a row, and the first.
FAR_APART, FAR_ROW, FAR_FIRST = 256, 250, (128, 128)
MAX_BURST = 10 ** 6

# The client's table, read for its choices on the features the world's own
# table (worldprofile.py) leaves open.
CLIENT_TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "modules",
                            "gamefeatures.lua")

# Directions and the client's walk and turn opcodes.
NORTH, EAST, SOUTH, WEST, NORTHEAST, SOUTHEAST, SOUTHWEST, NORTHWEST = range(8)
STEP = {NORTH: (0, -1), EAST: (1, 0), SOUTH: (0, 1), WEST: (-1, 0),
        NORTHEAST: (1, -1), SOUTHEAST: (1, 1), SOUTHWEST: (-1, 1), NORTHWEST: (-1, -1)}
WALK_OPCODES = {101: NORTH, 102: EAST, 103: SOUTH, 104: WEST,
                106: NORTHEAST, 107: SOUTHEAST, 108: SOUTHWEST, 109: NORTHWEST}
TURN_OPCODES = {111: NORTH, 112: EAST, 113: SOUTH, 114: WEST}
# Auto-walk step codes, counter-clockwise from East at 1.
AUTOWALK_CODES = {1: EAST, 2: NORTHEAST, 3: NORTH, 4: NORTHWEST, 5: WEST, 6: SOUTHWEST, 7: SOUTH, 8: SOUTHEAST}


def u8(v): return struct.pack("<B", v & 0xFF)
def u16(v): return struct.pack("<H", v & 0xFFFF)
def u32(v): return struct.pack("<I", v & 0xFFFFFFFF)
def text(v): return gameservice.text(v)
def position(p): return u16(p[0]) + u16(p[1]) + u8(p[2])


def double(value, precision=3):
    """The protocol's double: a precision byte and a u32 of value * 10^p + 2^31."""
    return u8(precision) + u32(int(round(value * 10 ** precision)) + 0x7FFFFFFF)


def xtea_lanes(data, key):
    """XTEA of each 8-byte block (as gameservice.xtea_blocks enciphers), all
    blocks at once: each word in a 64-bit lane of one large integer, masked
    to 32 bits wherever a carry or a shift would reach the next lane."""
    n = len(data) // 8
    words = struct.unpack("<%dI" % (2 * n), data)
    lanes = lambda values: int.from_bytes(struct.pack("<%dQ" % n, *values), "little")
    v0, v1 = lanes(words[0::2]), lanes(words[1::2])
    ones = lanes([1] * n)
    mask = ones * 0xFFFFFFFF
    total = 0
    for _ in range(32):
        v0 = (v0 + (((((v1 << 4) & mask) ^ (v1 >> 5 & mask)) + v1) ^ (((total + key[total & 3]) & 0xFFFFFFFF) * ones))) & mask
        total = (total + gameservice.DELTA) & 0xFFFFFFFF
        v1 = (v1 + (((((v0 << 4) & mask) ^ (v0 >> 5 & mask)) + v0) ^ (((total + key[(total >> 11) & 3]) & 0xFFFFFFFF) * ones))) & mask
    out = [0] * (2 * n)
    out[0::2] = struct.unpack("<%dQ" % n, v0.to_bytes(8 * n, "little"))
    out[1::2] = struct.unpack("<%dQ" % n, v1.to_bytes(8 * n, "little"))
    return struct.pack("<%dI" % (2 * n), *out)


class Reader:
    def __init__(self, data):
        self.data, self.at = data, 0

    def take(self, count):
        if self.at + count > len(self.data):
            raise ValueError("a message too short")
        part = self.data[self.at:self.at + count]
        self.at += count
        return part

    def u8(self): return self.take(1)[0]
    def u16(self): return struct.unpack("<H", self.take(2))[0]
    def u32(self): return struct.unpack("<I", self.take(4))[0]
    def string(self): return self.take(self.u16()).decode("latin-1")
    def position(self): return (self.u16(), self.u16(), self.u8())


class EventLog:
    def __init__(self, path):
        self.out = open(path, "a")
        self.lock = threading.Lock()

    def write(self, event, **fields):
        fields["ev"] = event
        fields["t"] = round(time.monotonic(), 3)
        with self.lock:
            self.out.write(json.dumps(fields) + "\n")
            self.out.flush()


class Framing:
    """The game connection's frames for one client version."""

    def __init__(self, sock, version, features):
        self.sock, self.version, self.features = sock, version, features
        self.xtea = None
        self.first = True
        self.sent_number = 0
        self.received_number = 0
        self.lock = threading.Lock()

    def read_exact(self, count):
        return servicesupport.read_exact(self.sock, count, "the client closed the connection")

    def read_line(self, limit=64):
        data = b""
        while not data.endswith(b"\n"):
            if len(data) > limit:
                raise ValueError("no world name line")
            data += self.read_exact(1)
        return data[:-1].decode("latin-1")

    def send(self, body):
        self.send_many([body])

    def send_many(self, bodies):
        """The bodies framed one by one, enciphered together (each 8-byte
        block on its own) and sent in one write."""
        with self.lock:
            plain = [self.plain(body) for body in bodies]
            if self.xtea:
                whole = xtea_lanes(b"".join(plain), self.xtea)
                cut, at = [], 0
                for part in plain:
                    cut.append(whole[at:at + len(part)])
                    at += len(part)
                plain = cut
            frames = []
            for payload in plain:
                if self.version >= 1405:
                    frames.append(u16(len(payload) // 8) + u32(self.sent_number & 0x7FFFFFFF) + payload)
                    self.sent_number += 1
                else:
                    frames.append(u16(len(payload) + 4) + u32(zlib.adler32(payload)) + payload)
            # Numbered and sent under one lock: frames leave in the order of their numbers.
            self.sock.sendall(b"".join(frames))
            return sum(len(frame) for frame in frames)

    def plain(self, body):
        """A body as its frame holds it before enciphering."""
        if self.version >= 1405:
            # The first message is not enciphered: the byte the client drops
            # from it is its padding count (the challenge needs no padding).
            pad = (8 - (1 + len(body)) % 8) % 8
            return u8(pad) + body + b"\0" * pad
        if self.first and 61 in self.features:
            body = u16(len(body)) + body
        self.first = False
        if not self.xtea:
            return body
        payload = u16(len(body)) + body
        return payload + b"\0" * ((8 - len(payload) % 8) % 8)

    def receive(self):
        head = struct.unpack("<H", self.read_exact(2))[0]
        if self.version >= 1405:
            data = self.read_exact(head * 8 + 4)
            number = struct.unpack_from("<I", data)[0]
            if number != self.received_number:
                raise ValueError("sequence number %d where %d was due" % (number, self.received_number))
            self.received_number += 1
            inner = data[4:]
            if self.xtea:
                inner = gameservice.xtea_blocks(inner, self.xtea, True)
            if not inner:
                raise ValueError("an empty frame")
            pad = inner[0]
            if 1 + pad > len(inner):
                raise ValueError("a padding count beyond the frame")
            return inner[1:len(inner) - pad]
        if head < 4:
            raise ValueError("a frame of %d bytes" % head)
        frame = self.read_exact(head)
        if struct.unpack_from("<I", frame)[0] != zlib.adler32(frame[4:]):
            raise ValueError("a bad checksum")
        payload = frame[4:]
        if not self.xtea:
            return payload
        if len(payload) % 8:
            raise ValueError("an enciphered part that is not whole blocks")
        payload = gameservice.xtea_blocks(payload, self.xtea, True)
        length = struct.unpack_from("<H", payload)[0]
        if length + 2 > len(payload):
            raise ValueError("an inner length beyond the frame")
        return payload[2:2 + length]


class Container:
    """A container item and what it holds: item tuples (id, count) and containers, first slot first."""

    def __init__(self, item_id, name, capacity, items):
        self.id, self.name, self.capacity, self.items = item_id, name, capacity, items


class Monster:
    def __init__(self, creature_id, name, where, stay_until, next_step):
        self.id, self.name, self.position = creature_id, name, where
        self.direction = SOUTH
        self.stay_until, self.next_step = stay_until, next_step


def in_view(centre, x, y, z):
    """Whether (x, y, z) is on a tile of the map the player at `centre` has."""
    cx, cy, cz = centre
    return z == cz and cx - LEFT <= x <= cx + RIGHT and cy - TOP <= y <= cy + BOTTOM


class World:
    """The map, the one player and the monsters; guarded by the session's lock."""

    def __init__(self):
        self.player = START
        self.monsters = {}  # id -> Monster
        self.monster_at = {}  # (x, y) -> Monster
        self.direction = SOUTH
        self.items = {COINS_AT: [(thingdata.COINS, COIN_COUNT)]}
        bag = Container(thingdata.BAG, "bag", 4, [(thingdata.COINS, BAG_COINS)])
        self.backpack = Container(thingdata.BACKPACK, "backpack", 8, [bag])
        self.open = {}  # container id -> (container, its parent or None)

    @staticmethod
    def has_ground(x, y):
        return abs(x - START[0]) <= AREA and abs(y - START[1]) <= AREA

    def walkable(self, x, y):
        return self.has_ground(x, y) and (x, y) not in WALLS

    def things(self, x, y, z):
        """(kind, value) in stack order: ground, creature, items newest first."""
        if z != START[2] or not self.has_ground(x, y):
            return []
        out = [("item", (thingdata.ground_id(x, y), None))]
        if (x, y) in WALLS:
            out.append(("item", (thingdata.WALL, None)))
        if (x, y, z) == self.player:
            out.append(("creature", None))
        elif z == START[2] and (x, y) in self.monster_at:
            out.append(("creature", self.monster_at[(x, y)]))
        for item in reversed(self.items.get((x, y), [])):
            out.append(("item", item))
        return out

    def free(self, x, y):
        """A tile a monster may stand on: ground, no wall, no creature."""
        return self.walkable(x, y) and (x, y) != self.player[:2] and (x, y) not in self.monster_at

    def place(self, monster, where):
        if monster.position is not None:
            self.monster_at.pop(monster.position[:2], None)
        monster.position = where
        self.monster_at[where[:2]] = monster

    def forget(self, monster):
        self.monsters.pop(monster.id, None)
        self.monster_at.pop(monster.position[:2], None)

    def stack_position(self, x, y, z, kind, item_id=None):
        for index, (what, value) in enumerate(self.things(x, y, z)):
            if what == kind and (item_id is None or value[0] == item_id):
                return index
        return None


class Session:
    def __init__(self, server, sock):
        self.server, self.version = server, server.version
        self.features = server.features
        self.framing = Framing(sock, self.version, self.features)
        self.sock = sock
        self.log = server.log
        self.world = World()
        self.lock = threading.RLock()
        self.known = False
        # Monsters: ids the client has had a creature record of, and those of
        # them no longer in the world, which a new record names for the client to forget.
        self.told = set()
        self.gone = []
        self.random = random.Random(PLAYER_ID)
        self.next_monster_id = MONSTER_FIRST_ID
        self.next_coming = 0.0
        now = time.monotonic()
        for _ in range(server.creatures):
            self.add_monster(now)
        self.walks = queue.Queue()
        self.closed = threading.Event()

    def has(self, feature):
        return feature in self.features

    def send(self, body, what):
        self.framing.send(body)
        self.log.write("sent", what=what, opcode=body[0] if body else None)

    # -- what the server writes ------------------------------------------

    def outfit(self, look=thingdata.PLAYER_OUTFIT):
        out = u16(look) if self.has(42) else u8(look)
        out += bytes([10, 20, 30, 40])
        if self.has(44):
            out += u8(0)
        if self.has(12):
            out += u16(0)  # no mount: no mount colours follow
        return out

    def creature(self, monster=None):
        """The creature record of the player (monster None) or of a monster: a new creature's the
        first time the client hears of it, a known one's after."""
        if monster is None:
            new, creature_id, kind, name = not self.known, PLAYER_ID, 0, "Alice"
            direction, look, speed = self.world.direction, thingdata.PLAYER_OUTFIT, self.server.speed
            self.known = True
        else:
            new, creature_id, kind, name = monster.id not in self.told, monster.id, 1, monster.name
            direction, look, speed = monster.direction, MONSTER_OUTFIT, MONSTER_SPEED
            self.told.add(monster.id)
        if new:
            forget = self.gone.pop(0) if monster is not None and self.gone else 0
            self.told.discard(forget)
            out = u16(97) + u32(forget) + u32(creature_id)
            if self.version >= 910:
                out += u8(kind)
            out += text(name)
        else:
            out = u16(98) + u32(creature_id)
        out += u8(100) + u8(direction) + self.outfit(look)
        out += u8(0) + u8(0) + u16(speed)
        if self.version >= 1281:
            out += u8(0)  # no icons
        out += u8(0) + u8(0)  # skull, shield
        if self.has(14) and new:
            out += u8(0)
        if self.has(41):
            out += u8(kind)  # creature type
        if self.version >= 1281 and kind == 0:
            out += u8(1)  # the player's vocation
        if self.has(54):
            out += u8(0)
        if self.has(41):
            out += u8(0xFF)  # no mark
            if self.version < 1281:
                out += u16(0)
        if self.version >= 1281:
            out += u8(0)
        out += u8(1)  # unpassable
        return out

    def item(self, item_id, count):
        out = u16(item_id)
        if self.has(41) and self.version < 1281:
            out += u8(0xFF)
        if count is not None:
            out += u16(count) if self.has(104) else u8(count)
        if item_id in (thingdata.BACKPACK, thingdata.BAG):
            # Container data: no quick-loot flags, no container flags word.
            if self.has(83):
                out += u8(0)
            if self.has(84):
                out += u8(0)
        return out

    def content(self, entry):
        return self.item(entry.id, None) if isinstance(entry, Container) else self.item(*entry)

    def open_container(self, cid, container, parent):
        """Opcode 110: the container in the window of that id."""
        out = u8(110) + u8(cid) + self.item(container.id, None) + text(container.name) + u8(container.capacity)
        out += u8(1 if parent else 0)
        if self.version >= 1281:
            out += u8(0)
        if self.has(40):
            out += u8(1) + u8(0) + u16(len(container.items)) + u16(0)
        out += u8(len(container.items)) + b"".join(self.content(entry) for entry in container.items)
        if self.has(113):
            out += u8(0) + u8(0)
        if self.version >= 1340:
            out += u8(0) + u8(0)
        self.world.open[cid] = (container, parent)
        self.send(out, "open container")
        self.log.write("opened", container=cid, name=container.name, parent=parent.name if parent else None)

    def tile(self, x, y, z):
        things = self.world.things(x, y, z)
        out = u16(0) if things and self.has(13) else b""
        for kind, value in things:
            out += self.creature(value) if kind == "creature" else self.item(*value)
        return out

    def block(self, x, y, z, width, height):
        """All floors of a block, empty tiles run-length skipped."""
        if z > SEA_FLOOR:
            floors = range(z - 2, min(15, z + 2) + 1)
        else:
            floors = range(SEA_FLOOR, -1, -1)
        out, skip = b"", -1
        for nz in floors:
            offset = z - nz
            for nx in range(width):
                for ny in range(height):
                    things = self.tile(x + nx + offset, y + ny + offset, nz)
                    if things:
                        if skip >= 0:
                            out += u8(skip) + u8(0xFF)
                        skip = 0
                        out += things
                    else:
                        skip += 1
                        if skip == 0xFF:
                            out += u8(0xFF) + u8(0xFF)
                            skip = -1
        if skip >= 0:
            out += u8(skip) + u8(0xFF)
        return out

    def far_places(self, count):
        """The burst of far places (see the module's text), in one write."""
        width, height = LEFT + RIGHT + 1, TOP + BOTTOM + 1
        ground = (u16(0) if self.has(13) else b"") + self.item(thingdata.ground_id(0, 0), None)
        # Floors 7 to 0, each: its first tile, its other tiles empty, its last tile.
        tiles = (ground + u8(width * height - 2) + u8(0xFF) + ground + u8(0) + u8(0xFF)) * (SEA_FLOOR + 1)
        bodies = []
        for k in range(count):
            place = k % (FAR_ROW * FAR_ROW)
            x = FAR_FIRST[0] + FAR_APART * (place % FAR_ROW)
            y = FAR_FIRST[1] + FAR_APART * (place // FAR_ROW)
            bodies.append(u8(100) + position((x, y, SEA_FLOOR)) + tiles)
        bodies.append(self.map_description())
        sent = self.framing.send_many(bodies)
        self.log.write("burst", descriptions=count, bytes=sent)

    def map_description(self):
        x, y, z = self.world.player
        return u8(100) + position(self.world.player) + self.block(x - LEFT, y - TOP, z, LEFT + RIGHT + 1,
                                                                   TOP + BOTTOM + 1)

    def login_answer(self):
        out = u8(23) + u32(PLAYER_ID) + u16(BEAT)
        if self.has(36):
            out += b"".join(double(factor) for factor in SPEED_LAW)
        if not self.has(111):
            out += u8(0)
        if self.version >= 1054:
            out += u8(0)
        if self.version >= 1058:
            out += u8(0)
        if self.has(73):
            out += text("") + u16(25)
        if self.version >= 1281:
            out += u8(0)
            if self.has(92):
                out += u8(0)
        return out

    def talk(self, words):
        out = u8(170)
        if self.has(45):
            statement = self.server.next_statement()
            out += u32(statement)
        out += text("Alice")
        if self.has(45) and self.version >= 1281:
            out += u8(0)
        if self.has(46):
            out += u16(8)
        return out + u8(SAY) + position(self.world.player) + text(words)

    def private_from(self, name, words):
        out = u8(170)
        statement = self.server.next_statement() if self.has(45) else 0
        if self.has(45):
            out += u32(statement)
        out += text(name)
        if statement and self.version >= 1281:
            out += u8(0)
        if self.has(46):
            out += u16(20)
        return out + u8(PRIVATE_FROM) + text(words)

    def big(self, value):
        return u32(value) if self.has(28) else u16(value)

    def statistics(self):
        out = u8(160) + self.big(185) + self.big(185)
        out += u32(47000) if self.has(6) else u16(47000)
        if self.version < 1281 and self.has(8):
            out += u32(47000)
        out += struct.pack("<Q", 4200) if self.has(7) else u32(4200)
        out += u16(8) if self.has(78) else u8(8)
        out += u16(0) if self.has(131) else u8(0)
        if self.has(66):
            rates = [100, 0, 0, 0, 100] if self.version < 1281 else [100, 0, 0, 100]
            out += b"".join(u16(rate) for rate in rates)
        out += self.big(90) + self.big(90)
        if self.version < 1281:
            out += u8(3) + u8(3) + u8(0)
        if self.has(79):
            out += u8(100)
        if self.has(43):
            out += u16(2520)
        if self.has(9):
            out += u16(self.server.speed)
        if self.has(10):
            out += u16(0)
        if self.has(20):
            out += u16(720)
        if self.version >= 1097:
            out += u16(100) + u8(0)
        if self.version >= 1281:
            out += self.big(0) + self.big(0)
        return out

    def skills(self):
        out = u8(161)
        if self.version >= 1281:
            out += u16(3) + u16(3) + u16(0) + u16(0)
        for _ in range(7):
            out += u16(10) if self.has(29) else u8(10)
            if self.has(9):
                out += u16(10) if self.has(53) else u8(10)
            out += u8(0) if self.version < 1281 else u16(0) + u16(0)
        if self.has(76):
            for skill in range(7, 13):
                if skill in (10, 12) and not self.has(109):
                    continue
                out += u16(0) + u16(0)
        if self.has(94):
            out += u8(0)
        if self.has(126):
            for _ in range(4 if self.version >= 1332 else 3):
                out += u16(0) + u16(0)
            out += u32(470) + u32(0)
        return out

    def states(self):
        if self.version < 1281:
            return u8(162) + (u16(0) if self.has(48) else u8(0))
        out = u8(162) + (u32(0) if self.version < 1405 else struct.pack("<Q", 0))
        return out + (u8(0) if self.has(108) else b"")

    # -- the login -----------------------------------------------------------

    def refuse(self, why):
        """The login error; the connection stays open until the client ends it (at most 30 s)."""
        self.log.write("refused", why=why)
        self.send(u8(20) + text(why), "login error")
        self.sock.settimeout(30)
        try:
            while self.framing.receive():
                pass
        except socket.timeout:
            self.log.write("end", why="the client kept the refused connection open for 30 s")

    def login(self):
        if self.version >= 1200:
            world = self.framing.read_line()
            self.log.write("world line", world=world)
            if world != WORLD:
                raise ValueError("the world line names %r" % world)
        stamp, random = int(time.time()) & 0xFFFFFFFF, os.urandom(1)[0]
        challenge = u8(31) + u32(stamp) + u8(random)
        if self.version >= 1405:
            challenge += u8(0)
        self.send(challenge, "challenge")
        body = Reader(self.framing.receive())
        if body.u8() != 10:
            raise ValueError("the first message is not the login")
        body.u16()  # operating system
        protocol = body.u16()
        client = body.u32() if self.has(64) else protocol
        if self.version >= 1281:
            body.string()
        if self.version >= 1334:
            body.string()
        elif self.has(65):
            body.u16()
        if protocol != self.version or client != self.version:
            raise ValueError("the login names version %d/%d" % (protocol, client))
        if self.has(62) and body.u8() != 0:
            raise ValueError("no zero byte before the login block")
        size = self.server.n.bit_length() // 8
        rest = body.data[body.at:]
        if len(rest) != size:
            raise ValueError("the login block is %d bytes, not %d" % (len(rest), size))
        block = pow(int.from_bytes(rest, "big"), self.server.d, self.server.n).to_bytes(size, "big")
        if block[0] != 0:
            raise ValueError("the login block did not decrypt with this server's key")
        key = struct.unpack_from("<4I", block, 1)
        self.framing.xtea = key
        fields = Reader(block[17:])
        fields.u8()
        if self.has(69):
            session_key, character = fields.string(), fields.string()
            account_ok = session_key in self.server.session_keys
        else:
            account, character, password = fields.string(), fields.string(), fields.string()
            account_ok = account == ACCOUNT and password == PASSWORD
        if fields.u32() != stamp or fields.u8() != random:
            return self.refuse("The login does not answer this server's challenge.")
        self.log.write("login", character=character, accepted=account_ok)
        if not account_ok:
            return self.refuse(SESSION_REFUSED if self.has(69) else "Your session has expired. Please log in again.")
        if character not in CHARACTERS:
            return self.refuse("The character %s does not exist." % character)
        if character == REFUSED:
            return self.refuse(REFUSED_TEXT)
        self.send(self.login_answer(), "login")
        if self.has(35):
            self.send(u8(10), "pending")
            self.send(u8(15), "enter")
        self.send(self.map_description(), "map")
        self.send(u8(130) + u8(self.server.light) + u8(215), "world light")
        self.send(self.statistics(), "statistics")
        self.send(self.skills(), "skills")
        self.send(self.states(), "states")
        self.send(u8(120) + u8(BACK_SLOT) + self.item(thingdata.BACKPACK, None), "inventory")
        self.log.write("entered", position=list(self.world.player))
        if self.server.burst:
            with self.lock:
                self.far_places(self.server.burst)
        return True

    # -- in the world ----------------------------------------------------------

    def step(self, direction, source):
        with self.lock:
            x, y, z = self.world.player
            dx, dy = STEP[direction]
            target = (x + dx, y + dy, z)
            blocker = self.world.monster_at.get(target[:2])
            if not self.world.walkable(target[0], target[1]) or blocker:
                self.log.write("blocked", direction=direction, position=[x, y, z], source=source,
                               by=blocker.name if blocker else "the map")
                self.send(u8(181) + u8(self.world.direction), "cancel walk")
                return False
            stack = self.world.stack_position(x, y, z, "creature")
            self.world.player = target
            self.world.direction = {(0, -1): NORTH, (1, 0): EAST, (0, 1): SOUTH, (-1, 0): WEST}.get(
                (dx, dy), EAST if dx > 0 else WEST)
            self.send(u8(109) + position((x, y, z)) + u8(stack) + position(target), "creature move")
            cx, cy = x, y
            if dy:
                row = cy - TOP - 1 if dy < 0 else cy + BOTTOM + 1
                self.send(u8(101 if dy < 0 else 103) + self.block(cx - LEFT, row, z, LEFT + RIGHT + 1, 1),
                          "map row")
                cy += dy
            if dx:
                column = cx + RIGHT + 1 if dx > 0 else cx - LEFT - 1
                self.send(u8(102 if dx > 0 else 104) + self.block(column, cy - TOP, z, 1, TOP + BOTTOM + 1),
                          "map column")
            for monster in list(self.world.monsters.values()):
                if not in_view(target, *monster.position):
                    # Out of the player's map: the client has let it go.
                    self.world.forget(monster)
                    if monster.id in self.told:
                        self.gone.append(monster.id)
                    self.log.write("monster out of sight", id=monster.id, position=list(monster.position))
            self.log.write("walk", direction=direction, position=list(target), source=source)
            return True

    # -- monsters ----------------------------------------------------------------

    def free_tiles(self):
        """The free tiles of the shown part of the player's map, each once, in a fixed order."""
        px, py, pz = self.world.player
        nx, ny = MONSTER_NEAR
        return [(x, y, pz) for y in range(py - ny, py + ny + 1) for x in range(px - nx, px + nx + 1)
                if self.world.free(x, y)]

    def add_monster(self, now):
        """A new monster on a free tile of the player's map (none when there is no room)."""
        tiles = self.free_tiles()
        if not tiles:
            return None
        creature_id = self.next_monster_id
        self.next_monster_id += 1
        name = "%s %d" % (MONSTER_NAMES[creature_id % len(MONSTER_NAMES)], creature_id - MONSTER_FIRST_ID + 1)
        monster = Monster(creature_id, name, None, now + self.random.uniform(*MONSTER_STAY),
                          now + self.random.uniform(*MONSTER_STEP))
        self.world.monsters[creature_id] = monster
        self.world.place(monster, self.random.choice(tiles))
        return monster

    def monster_step(self, monster):
        x, y, z = monster.position
        directions = [NORTH, EAST, SOUTH, WEST]
        self.random.shuffle(directions)
        px, py, _ = self.world.player
        if abs(x - px) > MONSTER_NEAR[0] or abs(y - py) > MONSTER_NEAR[1]:
            # Left behind: the steps that bring it nearer first.
            directions.sort(key=lambda d: abs(x + STEP[d][0] - px) + abs(y + STEP[d][1] - py))
        for direction in directions:
            dx, dy = STEP[direction]
            target = (x + dx, y + dy, z)
            if in_view(self.world.player, *target) and self.world.free(target[0], target[1]):
                monster.direction = direction
                self.world.place(monster, target)
                self.send(u8(109) + u16(0xFFFF) + u32(monster.id) + position(target), "monster step")
                self.log.write("monster step", id=monster.id, position=list(target))
                return

    def monster_leave(self, monster):
        self.world.forget(monster)
        if monster.id in self.told:
            self.gone.append(monster.id)
        self.send(u8(108) + u16(0xFFFF) + u32(monster.id), "monster leave")
        self.log.write("monster leave", id=monster.id, position=list(monster.position))

    def monster_appear(self, now):
        monster = self.add_monster(now)
        if monster is None:
            return
        where = monster.position
        stack = u8(self.world.stack_position(*where, "creature")) if self.has(124) else b""
        self.send(u8(106) + position(where) + stack + self.creature(monster), "monster appear")
        self.log.write("monster appear", id=monster.id, name=monster.name, position=list(where))

    def monster_keeper(self):
        """The monsters' steps, leaving and coming, while the session lasts."""
        while not self.closed.wait(MONSTER_TICK):
            now = time.monotonic()
            try:
                with self.lock:
                    for monster in list(self.world.monsters.values()):
                        if now >= monster.stay_until:
                            self.monster_leave(monster)
                            if len(self.world.monsters) + 1 == self.server.creatures:
                                self.next_coming = now + self.random.uniform(*MONSTER_COMING)
                        elif now >= monster.next_step:
                            self.monster_step(monster)
                            monster.next_step = now + self.random.uniform(*MONSTER_STEP)
                    if len(self.world.monsters) < self.server.creatures and now >= self.next_coming:
                        self.monster_appear(now)
                        self.next_coming = now + self.random.uniform(*MONSTER_COMING)
            except OSError:
                return

    def walker(self):
        """Auto-walk steps, one a step's time apart; a new path or a stop replaces them."""
        while not self.closed.is_set():
            try:
                direction = self.walks.get(timeout=0.2)
            except queue.Empty:
                continue
            if direction is None:
                continue
            if not self.step(direction, "autowalk"):
                self.clear_walks()
            self.closed.wait(self.server.pace)

    def clear_walks(self):
        while True:
            try:
                self.walks.get_nowait()
            except queue.Empty:
                return

    def pinger(self):
        while not self.closed.wait(5):
            try:
                self.send(u8(29), "ping")
            except OSError:
                return

    def move_item(self, body):
        source, item_id, stack, target = body.position(), body.u16(), body.u8(), body.position()
        count = body.u16() if self.has(104) else body.u8()
        self.log.write("move", source=list(source), item=item_id, stack=stack, target=list(target), count=count)
        with self.lock:
            pile = self.world.items.get(source[:2], [])
            found = self.world.stack_position(*source, "item", item_id)
            if not pile or found is None or not self.world.walkable(target[0], target[1]):
                self.send(u8(180) + u8(20) + text("Sorry, not possible."), "text")
                return
            item_id, held = pile[-1]
            if held is not None and 0 < count < held:
                # Part of the stack: the rest stays, its count changed in place.
                pile[-1] = (item_id, held - count)
                moved = (item_id, count)
                self.send(u8(107) + position(source) + u8(found) + self.item(*pile[-1]), "tile change")
            else:
                moved = pile.pop()
                self.send(u8(108) + position(source) + u8(found), "tile remove")
            self.world.items.setdefault(target[:2], []).append(moved)
            added = u8(self.world.stack_position(*target, "item", moved[0])) if self.has(124) else b""
            self.send(u8(106) + position(target) + added + self.item(*moved), "tile add")

    def parent_of(self, container):
        """The container that holds `container` (the backpack holds the bag), or None."""
        if container is self.world.backpack:
            return None
        return self.world.backpack if container in self.world.backpack.items else None

    def use_item(self, body):
        where, item_id, stack, index = body.position(), body.u16(), body.u8(), body.u8()
        self.log.write("use", position=list(where), item=item_id, stack=stack, index=index)
        with self.lock:
            used = None
            if where[0] == 0xFFFF and where[1] == BACK_SLOT:
                used = self.world.backpack
            elif where[0] == 0xFFFF and where[1] >= 0x40:
                container, _ = self.world.open.get(where[1] - 0x40, (None, None))
                if container and where[2] < len(container.items):
                    used = container.items[where[2]]
            if isinstance(used, Container) and used.id == item_id:
                self.open_container(index, used, self.parent_of(used))

    def handle(self, data):
        body = Reader(data)
        opcode = body.u8()
        if opcode == 20:
            self.log.write("logout")
            return False
        if opcode == 29:
            self.log.write("ping from client")
            self.send(u8(30), "ping answer")
        elif opcode == 30:
            self.log.write("ping answer")
        elif opcode == 15:
            self.log.write("enter game")
        elif opcode in WALK_OPCODES:
            self.clear_walks()
            self.step(WALK_OPCODES[opcode], "key")
        elif opcode == 100:
            codes = [body.u8() for _ in range(body.u8())]
            self.log.write("autowalk", codes=codes)
            self.clear_walks()
            for code in codes:
                if code in AUTOWALK_CODES:
                    self.walks.put(AUTOWALK_CODES[code])
        elif opcode == 105:
            self.clear_walks()
            self.log.write("stop")
        elif opcode in TURN_OPCODES:
            with self.lock:
                self.world.direction = TURN_OPCODES[opcode]
                x, y, z = self.world.player
                stack = self.world.stack_position(x, y, z, "creature")
                self.send(u8(107) + position((x, y, z)) + u8(stack) + u16(99) + u32(PLAYER_ID) +
                          u8(self.world.direction) + u8(1), "turn")
            self.log.write("turn", direction=TURN_OPCODES[opcode])
        elif opcode == 140:
            where, thing, stack = body.position(), body.u16(), body.u8()
            self.log.write("look", position=list(where), thing=thing, stack=stack,
                           player=list(self.world.player))
        elif opcode == 120:
            self.move_item(body)
        elif opcode == 130:
            self.use_item(body)
        elif opcode == 131:
            source, item_id, stack = body.position(), body.u16(), body.u8()
            target, target_id, target_stack = body.position(), body.u16(), body.u8()
            self.log.write("use with", source=list(source), item=item_id, stack=stack, target=list(target),
                           target_item=target_id, target_stack=target_stack)
        elif opcode == 135:
            cid = body.u8()
            self.log.write("close container", container=cid)
            with self.lock:
                if self.world.open.pop(cid, None):
                    self.send(u8(111) + u8(cid), "close container")
        elif opcode == 136:
            cid = body.u8()
            self.log.write("open parent", container=cid)
            with self.lock:
                container, parent = self.world.open.get(cid, (None, None))
                if parent:
                    self.open_container(cid, parent, self.parent_of(parent))
        elif opcode == 150:
            mode = body.u8()
            receiver = body.string() if mode == PRIVATE_TO else None
            words = body.string()
            if receiver is not None:
                self.log.write("private", to=receiver, text=words)
                return True
            self.log.write("say", mode=mode, text=words)
            if words == DROP_WORD:
                self.log.write("drop", why="said")
                return False
            if words == PM_WORD:
                with self.lock:
                    self.send(self.private_from(PM_FROM, PM_TEXT), "private talk")
            elif mode == SAY:
                with self.lock:
                    self.send(self.talk(words), "talk")
        else:
            self.log.write("message", opcode=opcode, hex=data[:64].hex())
        return True

    def run(self):
        try:
            if not self.login():
                return
            threading.Thread(target=self.walker, daemon=True).start()
            threading.Thread(target=self.pinger, daemon=True).start()
            if self.server.creatures:
                threading.Thread(target=self.monster_keeper, daemon=True).start()
            while self.handle(self.framing.receive()):
                pass
        except (ConnectionError, OSError, ValueError) as error:
            self.log.write("end", why=str(error))
        finally:
            self.closed.set()
            self.server.forget(self)
            try:
                self.sock.close()
            except OSError:
                pass
            self.log.write("closed")

    def drop(self):
        """Ends the connection at once, as a killed server does."""
        self.log.write("drop", why="signal")
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


class LoginHandler(servicesupport.LoginServiceHandler):
    def quit(self):
        self.server.world.stop()

    def login(self, body):
        server = self.server.world
        try:
            request = json.loads(body)
        except ValueError:
            request = {}
        if not isinstance(request, dict):
            request = {}
        email, password = request.get("email"), request.get("password")
        ok = email == ACCOUNT and password == PASSWORD
        server.log.write("http login", path=self.path, account=str(email), accepted=ok)
        if not ok:
            self.answer({"errorCode": 3, "errorMessage": WRONG_LOGIN_TEXT})
            return
        key = server.new_session_key()
        self.answer({
            "session": {"sessionkey": key, "ispremium": True, "status": "active"},
            "playdata": {
                "worlds": [{"id": 0, "name": WORLD, "externaladdressprotected": "127.0.0.1",
                            "externalportprotected": server.game_port}],
                "characters": [{"worldid": 0, "name": name, "level": 8, "vocation": "Knight"}
                               for name in CHARACTERS],
            },
        })


def step_millis(speed):
    """A straight step's time at `speed` on this world's ground: the ground's
    speed in thousandths over the speed law's step speed, rounded up to the beat."""
    a, b, c = SPEED_LAW
    step_speed = max(1, math.floor(a * math.log(speed + b) + c + 0.5))
    return -(-(thingdata.GROUND_SPEED * 1000 // step_speed) // BEAT) * BEAT


class WorldServer:
    def __init__(self, version, log_path, speed=None, client_table=CLIENT_TABLE, form=worldprofile.FILES, light=255,
                 creatures=0, wide_counts=False, burst=0):
        self.version = version
        self.creatures = creatures
        self.burst = burst
        self.light = light
        self.features = worldprofile.speaking(version, form, worldprofile.client_table(client_table, version))
        if wide_counts:
            # A server that differs from the client: item counts in two bytes.
            self.features = self.features | {WIDE_COUNTS}
        self.speed = PLAYER_SPEED if speed is None else speed
        self.pace = AUTOWALK_PACE if speed is None else step_millis(speed) / 1000
        self.log = EventLog(log_path)
        self.n, self.e, self.d = gameservice.make_key()
        self.session_keys = set()
        self.sessions = set()
        self.statement = 0
        self.lock = threading.Lock()
        self.stopping = threading.Event()
        self.game = socket.socket()
        self.game.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.game.bind(("127.0.0.1", 0))
        self.game.listen(4)
        self.game.settimeout(0.5)
        self.game_port = self.game.getsockname()[1]
        self.http = HTTPServer(("127.0.0.1", 0), LoginHandler)
        self.http.world = self

    def new_session_key(self):
        key = os.urandom(12).hex()
        with self.lock:
            self.session_keys.add(key)
        return key

    def next_statement(self):
        with self.lock:
            self.statement += 1
            return self.statement

    def forget(self, session):
        with self.lock:
            self.sessions.discard(session)

    def drop_all(self):
        with self.lock:
            sessions = list(self.sessions)
        for session in sessions:
            session.drop()

    def restart(self):
        """As a restarted server: the sessions end, and their keys are no longer known."""
        with self.lock:
            self.session_keys.clear()
        self.log.write("restart")
        self.drop_all()

    def stop(self):
        self.stopping.set()
        self.http.shutdown()

    def serve_game(self):
        while not self.stopping.is_set():
            try:
                sock, _ = self.game.accept()
            except socket.timeout:
                continue
            except OSError:
                return
            sock.settimeout(120)
            self.log.write("connect")
            session = Session(self, sock)
            with self.lock:
                self.sessions.add(session)
            threading.Thread(target=session.run, daemon=True).start()

    def write_ready(self, path):
        info = {"loginPort": self.http.server_address[1], "gamePort": self.game_port,
                "rsaModulus": str(self.n), "rsaExponent": str(self.e), "version": self.version}
        with open(path + ".tmp", "w") as out:
            json.dump(info, out)
        os.replace(path + ".tmp", path)


def main():
    parser = argparse.ArgumentParser(prog="worldserver.py")
    parser.add_argument("version", type=int)
    parser.add_argument("ready")
    parser.add_argument("log")
    parser.add_argument("--speed", type=int, help="the player's speed; auto-walk steps then follow at its step time")
    parser.add_argument("--client-table", default=CLIENT_TABLE, help="the client's feature table, for the open rows")
    parser.add_argument("--data-form", default=worldprofile.FILES, choices=(worldprofile.FILES, worldprofile.CATALOGUE))
    parser.add_argument("--light", type=int, default=255, help="the world light's intensity (255 daylight, 40 a night or a cave)")
    parser.add_argument("--creatures", type=int, default=0, help="the monsters the world keeps about the player")
    parser.add_argument("--lifetime", type=int, default=600,
                        help="the seconds after which a forgotten world stops itself (default 600)")
    parser.add_argument("--wide-counts", action="store_true",
                        help="write item counts in two bytes whatever the client's table says (a world the client cannot read)")
    parser.add_argument("--burst", type=int, default=0, help="far places described in one write after entering")
    args = parser.parse_args()
    version = args.version
    if version not in worldprofile.SERVED:
        sys.exit("worldserver: version %d is not served (1100 or 1405)" % version)
    if args.speed is not None and not 1 <= args.speed <= MAX_SPEED:
        sys.exit("worldserver: a speed from 1 to %d" % MAX_SPEED)
    if not 0 <= args.light <= 255:
        sys.exit("worldserver: a light from 0 to 255")
    if not 0 <= args.creatures <= MAX_CREATURES:
        sys.exit("worldserver: from 0 to %d creatures" % MAX_CREATURES)
    if args.lifetime < 1:
        sys.exit("worldserver: a lifetime of 1 second or more")
    if not 0 <= args.burst <= MAX_BURST:
        sys.exit("worldserver: a burst of 0 to %d far places" % MAX_BURST)
    server = WorldServer(version, args.log, args.speed, args.client_table, args.data_form, args.light,
                         args.creatures, args.wide_counts, args.burst)
    signal.signal(signal.SIGUSR1, lambda *_: threading.Thread(target=server.drop_all, daemon=True).start())
    signal.signal(signal.SIGUSR2, lambda *_: threading.Thread(target=server.restart, daemon=True).start())
    signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=server.stop, daemon=True).start())
    # A forgotten server ends on its own.
    timer = threading.Timer(args.lifetime, server.stop)
    timer.daemon = True
    timer.start()
    threading.Thread(target=server.serve_game, daemon=True).start()
    server.write_ready(args.ready)
    server.log.write("ready", version=version, features=sorted(server.features))
    server.http.serve_forever(poll_interval=0.2)
    server.stopping.set()
    server.drop_all()


if __name__ == "__main__":
    main()
