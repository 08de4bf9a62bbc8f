#!/usr/bin/env python3
"""Writes a small asset catalogue of the end-to-end test's world.

The same things and colours as thingdata.py (grounds 100 to 163, the wall,
the coins, the backpack and the bag, the player's outfit 2, one effect and
one missile), as a client
from 1281 reads them from a catalogue:
- "catalog-content.json", the index: the appearances file and two sprite
  sheets (the ground, wall, coin and container sprites in one, the player's in the
  other);
- the appearances file, one protocol-buffers message `Appearances` of the
  appearances schema, written here field by field;
- the sprite sheets: each a 384 x 384 bitmap of 32 x 32 sprites (layout 0,
  12 columns, sprite ids in rows from the top-left), BGRA rows bottom to top,
  LZMA-compressed behind a five-byte header and the compressed length;
- "assets.json.sha256", the catalogue's identifier the login sends.

Usage: catalogue.py <output dir>
"""
import argparse
import json
import lzma
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import thingdata  # noqa: E402  (the world's ids, colours and sizes)
from filewriting import write_files  # noqa: E402

INDEX = "catalog-content.json"
APPEARANCES = "appearances-e2e.dat"
HASH_FILE, HASH = "assets.json.sha256", "e2e-catalogue-1"
SHEET_SIDE = 384
SPRITE = thingdata.SPRITE_SIZE
COLUMNS = SHEET_SIDE // SPRITE
LAYOUT_32X32 = 0
CLEAR = (0, 0, 0, 0)

# Frame-group kinds of the appearances schema.
OUTFIT_IDLE, OUTFIT_MOVING, OBJECT_INITIAL = 0, 1, 2


# -- the protocol-buffers wire format -------------------------------------------

def varint(value):
    out = b""
    while True:
        byte = value & 0x7F
        value >>= 7
        if value:
            out += bytes([byte | 0x80])
        else:
            return out + bytes([byte])


def number(field, value):
    """A varint field (uint32, bool, enum)."""
    return varint(field << 3) + varint(value)


def nested(field, body):
    """A length-delimited field (a message or a string)."""
    return varint(field << 3 | 2) + varint(len(body)) + body


# Appearances: object 1, outfit 2, effect 3, missile 4. Appearance: id 1,
# frame_group 2, flags 3. FrameGroup: fixed_frame_group 1, id 2, sprite_info 3.
# SpriteInfo: pattern_width 1, pattern_height 2, pattern_depth 3, layers 4,
# sprite_id 5. AppearanceFlags: bank 1 (waypoints 1), cumulative 6, unpass 13,
# unmove 14, unsight 15, take 18, automap 30 (color 1); container 5.

def frame_group(kind, sprites, pattern_width=1):
    info = number(1, pattern_width) + number(2, 1) + number(3, 1) + number(4, 1)
    info += b"".join(number(5, sprite) for sprite in sprites)
    return nested(2, number(1, kind) + nested(3, info))


def appearance(thing_id, groups, flags=b""):
    return number(1, thing_id) + b"".join(groups) + (nested(3, flags) if flags else b"")


def ground_flags(gx, gy):
    return nested(1, number(1, thingdata.GROUND_SPEED)) + nested(30, number(1, 24 + gx + gy))


WALL_FLAGS = number(13, 1) + number(14, 1) + number(15, 1) + nested(30, number(1, 86))
COIN_FLAGS = number(6, 1) + number(18, 1)
CONTAINER_FLAGS = number(5, 1) + number(18, 1)


# -- sprite sheets ----------------------------------------------------------------------

def solid(rgb):
    return [[rgb + (255,)] * SPRITE for _ in range(SPRITE)]


def square(rgb, side):
    start = (SPRITE - side) // 2
    return [[rgb + (255,) if start <= x < start + side and start <= y < start + side else CLEAR
             for x in range(SPRITE)] for y in range(SPRITE)]


def sheet_file(sprites):
    """The stored sheet of up to 144 sprites (rows of RGBA pixels, top first)."""
    rows = [[CLEAR] * SHEET_SIDE for _ in range(SHEET_SIDE)]
    for index, sprite in enumerate(sprites):
        left, top = index % COLUMNS * SPRITE, index // COLUMNS * SPRITE
        for y, line in enumerate(sprite):
            rows[top + y][left:left + SPRITE] = line
    pixels = b"".join(bytes(c for r, g, b, a in row for c in (b, g, r, a)) for row in reversed(rows))
    offset = 14 + 40
    bitmap = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    bitmap += struct.pack("<IiiHHIIiiII", 40, SHEET_SIDE, SHEET_SIDE, 1, 32, 0, len(pixels), 2835, 2835, 0, 0)
    bitmap += pixels
    stream = lzma.compress(bitmap, format=lzma.FORMAT_ALONE)
    return b"\x00\x00" + b"\x70\x0a\xfa\x80\x24" + varint(len(stream)) + stream


# -- the catalogue ---------------------------------------------------------------------

def build():
    """{file name: bytes} of the whole catalogue."""
    terrain = []  # sprite ids from 1, in the order of thingdata.py
    objects = []
    for gy in range(thingdata.GROUND_SIDE):
        for gx in range(thingdata.GROUND_SIDE):
            terrain.append(solid(thingdata.ground_colour(gx, gy)))
            objects.append(appearance(thingdata.ground_id(gx, gy), [frame_group(OBJECT_INITIAL, [len(terrain)])],
                                      ground_flags(gx, gy)))
    terrain.append(solid(thingdata.WALL_COLOUR))
    objects.append(appearance(thingdata.WALL, [frame_group(OBJECT_INITIAL, [len(terrain)])], WALL_FLAGS))
    terrain.append(solid(thingdata.COIN_COLOUR))
    objects.append(appearance(thingdata.COINS, [frame_group(OBJECT_INITIAL, [len(terrain)])], COIN_FLAGS))
    for thing_id, colour in ((thingdata.BACKPACK, thingdata.BACKPACK_COLOUR), (thingdata.BAG, thingdata.BAG_COLOUR)):
        terrain.append(solid(colour))
        objects.append(appearance(thing_id, [frame_group(OBJECT_INITIAL, [len(terrain)])], CONTAINER_FLAGS))
    player = len(terrain) + 1
    # The four directions as pattern x, an idle and a moving group alike.
    walker = [frame_group(OUTFIT_IDLE, [player] * 4, 4), frame_group(OUTFIT_MOVING, [player] * 4, 4)]
    outfits = [appearance(1, walker), appearance(thingdata.PLAYER_OUTFIT, walker)]
    message = b"".join(nested(1, body) for body in objects)
    message += b"".join(nested(2, body) for body in outfits)
    message += nested(3, appearance(1, [frame_group(OBJECT_INITIAL, [player])]))
    message += nested(4, appearance(1, [frame_group(OBJECT_INITIAL, [player])]))

    sheets = [("sprites-1-%d.bmp.lzma" % len(terrain), 1, len(terrain), terrain),
              ("sprites-%d-%d.bmp.lzma" % (player, player), player, player,
               [square(thingdata.PLAYER_COLOUR, thingdata.PLAYER_SQUARE)])]
    index = [{"type": "appearances", "file": APPEARANCES}]
    files = {APPEARANCES: message, HASH_FILE: HASH.encode()}
    for name, first, last, sprites in sheets:
        index.append({"type": "sprite", "file": name, "spritetype": LAYOUT_32X32,
                      "firstspriteid": first, "lastspriteid": last})
        files[name] = sheet_file(sprites)
    files[INDEX] = json.dumps(index, indent=1).encode()
    return files


def write(directory):
    write_files(directory, build().items())


def main():
    parser = argparse.ArgumentParser(prog="catalogue.py", description=__doc__.split("\n\n")[0])
    parser.add_argument("directory", help="the folder to write the catalogue into (made when missing)")
    write(parser.parse_args().directory)


if __name__ == "__main__":
    main()
