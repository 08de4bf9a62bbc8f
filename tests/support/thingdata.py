#!/usr/bin/env python3
"""Writes a small Zerth.dat and Zerth.spr for the end-to-end test's world.

Every sprite is one solid colour, so that a pixel of a screenshot tells what
is drawn there:
- ground items 100 to 163: ground (x mod 8, y mod 8) of tile (x, y) has the
  colour ground_colour(x, y), blue 160 and red and green from the tile;
- item 164 is a wall (not walkable, not moveable, blocks missiles), dark grey;
- item 165 is a coin pile (stackable, pickupable), yellow;
- item 166 is a backpack and item 167 a bag (containers, pickupable), brown
  and green;
- outfit 2 is the player: a 12 x 12 magenta square in the middle of its tile,
  so that the ground shows around it;
- effect 1 and missile 1 exist so that no category is empty.

Both files use the layout of client versions 1000 and later with 32-bit sprite
ids, frame groups for creatures and no alpha channel (the thing-data file and
sprite file form a 1405 client loads when it reads these files rather than an
asset catalogue).

Usage: thingdata.py <output dir>    (writes <dir>/Zerth.dat and <dir>/Zerth.spr)
"""
import argparse
import struct

from filewriting import write_files

FIRST_ITEM = 100
GROUND_SIDE = 8
WALL = FIRST_ITEM + GROUND_SIDE * GROUND_SIDE
COINS = WALL + 1
BACKPACK = COINS + 1
BAG = BACKPACK + 1
PLAYER_OUTFIT = 2
GROUND_SPEED = 150
DAT_SIGNATURE = 0x4C5A0001
SPR_SIGNATURE = 0x4C5A0002
SPRITE_SIZE = 32

WALL_COLOUR = (56, 56, 56)
COIN_COLOUR = (250, 210, 0)
BACKPACK_COLOUR = (150, 90, 40)
BAG_COLOUR = (40, 170, 60)
PLAYER_COLOUR = (250, 0, 250)
PLAYER_SQUARE = 12

# Attribute codes as a version 1000+ file writes them (codes above 16 are one
# higher in the file than their meaning).
ATTR_GROUND, ATTR_CONTAINER, ATTR_STACKABLE, ATTR_NOT_WALKABLE, ATTR_NOT_MOVEABLE = 0, 4, 5, 12, 13
ATTR_BLOCK_PROJECTILE, ATTR_PICKUPABLE, ATTR_MINIMAP = 14, 17, 29
ATTR_END = 255


def features(version):
    """The client's game features for the layout these files have: 32-bit sprite ids (18), animators
    of multi-phase groups (59; no group here has more than one phase), creature frame groups (71)."""
    return {18, 59, 71}


def ground_id(x, y):
    return FIRST_ITEM + (x % GROUND_SIDE) + GROUND_SIDE * (y % GROUND_SIDE)


def ground_colour(x, y):
    return (30 + 28 * (x % GROUND_SIDE), 30 + 28 * (y % GROUND_SIDE), 160)


def ground_of_colour(rgb, tolerance=6):
    """(x mod 8, y mod 8) of the ground with that colour, or None."""
    r, g, b = rgb
    if abs(b - 160) > tolerance:
        return None
    gx, gy = round((r - 30) / 28), round((g - 30) / 28)
    if not (0 <= gx < GROUND_SIDE and 0 <= gy < GROUND_SIDE):
        return None
    cr, cg, _ = ground_colour(gx, gy)
    if abs(cr - r) > tolerance or abs(cg - g) > tolerance:
        return None
    return gx, gy


def solid_sprite(rgb):
    """Pixel data of a sprite that is rgb all over."""
    count = SPRITE_SIZE * SPRITE_SIZE
    return struct.pack("<HH", 0, count) + bytes(rgb) * count


def square_sprite(rgb, side):
    """Pixel data of a side x side square of rgb centred in a clear sprite."""
    start = (SPRITE_SIZE - side) // 2
    data = b""
    transparent = start * SPRITE_SIZE + start
    for row in range(side):
        data += struct.pack("<HH", transparent, side) + bytes(rgb) * side
        transparent = SPRITE_SIZE - side
    return data


def thing(attributes, sprite, creature=False):
    """One thing record: attributes, then 1 x 1 frame groups of one sprite;
    a creature's groups have the four directions as pattern x, all alike."""
    out = b""
    for code, value in attributes:
        out += bytes([code]) + value
    out += bytes([ATTR_END])
    group = bytes([1, 1, 1, 1, 1, 1, 1]) + struct.pack("<I", sprite)
    if creature:
        group = bytes([1, 1, 1, 4, 1, 1, 1]) + struct.pack("<4I", *[sprite] * 4)
        # An idle and a moving group (types 0 and 1), the same sprite.
        return out + bytes([2]) + bytes([0]) + group + bytes([1]) + group
    return out + group


def build():
    sprites = []

    def add_sprite(pixels):
        sprites.append(pixels)
        return len(sprites)

    items = []  # in id order: ground_id(gx, gy) = 100 + gx + 8 gy
    for gy in range(GROUND_SIDE):
        for gx in range(GROUND_SIDE):
            colour = ground_colour(gx, gy)
            items.append(thing([(ATTR_GROUND, struct.pack("<H", GROUND_SPEED)),
                                (ATTR_MINIMAP, struct.pack("<H", 24 + gx + gy))],
                               add_sprite(solid_sprite(colour))))
    items.append(thing([(ATTR_NOT_WALKABLE, b""), (ATTR_NOT_MOVEABLE, b""), (ATTR_BLOCK_PROJECTILE, b""),
                        (ATTR_MINIMAP, struct.pack("<H", 86))], add_sprite(solid_sprite(WALL_COLOUR))))
    items.append(thing([(ATTR_STACKABLE, b""), (ATTR_PICKUPABLE, b"")], add_sprite(solid_sprite(COIN_COLOUR))))
    for colour in (BACKPACK_COLOUR, BAG_COLOUR):
        items.append(thing([(ATTR_CONTAINER, b""), (ATTR_PICKUPABLE, b"")], add_sprite(solid_sprite(colour))))
    player = add_sprite(square_sprite(PLAYER_COLOUR, PLAYER_SQUARE))
    creatures = [thing([], player, creature=True), thing([], player, creature=True)]
    effect = thing([], player)
    missile = thing([], player)

    dat = struct.pack("<IHHHH", DAT_SIGNATURE, FIRST_ITEM + len(items) - 1, len(creatures), 1, 1)
    dat += b"".join(items) + b"".join(creatures) + effect + missile

    header = struct.pack("<II", SPR_SIGNATURE, len(sprites))
    address = len(header) + 4 * len(sprites)
    table, records = b"", b""
    for pixels in sprites:
        table += struct.pack("<I", address + len(records))
        records += b"\xff\x00\xff" + struct.pack("<H", len(pixels)) + pixels
    return dat, header + table + records


def write(directory):
    dat, spr = build()
    write_files(directory, (("Zerth.dat", dat), ("Zerth.spr", spr)))


def main():
    parser = argparse.ArgumentParser(prog="thingdata.py", description=__doc__.split("\n\n")[0])
    parser.add_argument("directory", help="the folder to write Zerth.dat and Zerth.spr into (made when missing)")
    write(parser.parse_args().directory)


if __name__ == "__main__":
    main()
