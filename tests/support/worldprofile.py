"""The test world's own table of what each version's messages and game data carry.

One row for each game feature that a message of the test world, the game
data the tests write, or the client's table at a served version touches: the
message and field the feature decides, and for each served version what
decides it:

- DECIDED: the protocol's or the data's description fixes it at that version
  (the field's form there, or the form of the game data the player has); the
  world speaks that, and a client that switches it otherwise is wrong.
- MOOT: at that version the field is read by the version alone, so the
  feature changes nothing; the world takes the client's choice.
- OPEN: the description says what the feature changes but leaves to the
  implementer which versions switch it on; the world speaks the client's
  choice (data/modules/gamefeatures.lua documents it), and the session lists
  these rows with that choice.

Written from the description of the protocol and the data formats alone,
not from the client's table: the client's table is read only for its choices
on the rows this table leaves open.
"""
import os
import re

SERVED = (1100, 1405)
FILES, CATALOGUE = "files", "catalogue"
# From this version a version's game data may come as an asset catalogue.
FIRST_CATALOGUE_VERSION = 1281


class Ruling:
    def __init__(self, kind, value=None, why=""):
        self.kind, self.value, self.why = kind, value, why


def on(why): return Ruling("decided", True, why)
def off(why): return Ruling("decided", False, why)
def moot(why): return Ruling("moot", None, why)


OPEN = Ruling("open")


class Row:
    """feature, what carries it (the message and field), its ruling by version and, for the game data's
    rows, by data form: rulings is {version: Ruling} or {version: {form: Ruling}}."""

    def __init__(self, feature, carries, rulings=None, data=False):
        self.feature, self.carries, self.data = feature, carries, data
        self.rulings = rulings or {}

    def ruling(self, version, form):
        ruling = self.rulings.get(version, OPEN)
        if isinstance(ruling, dict):
            ruling = ruling[form]
        return ruling


SEQUENCED = moot("from 1200 the frames are sequenced from the connection on, which replaces the checksum word")
NO_FILES = moot("an asset catalogue has no thing-data or sprite file")

ROWS = [
    # The game data the player has.
    Row(18, "thing-data file: sprite ids 32-bit; sprite file: its sprite count 32-bit",
        {v: {FILES: on("thing-data files of 960 and later have 32-bit sprite ids"), CATALOGUE: NO_FILES}
         for v in SERVED}, data=True),
    Row(59, "thing-data file: an animator record after a frame group of more than one phase",
        {v: {FILES: on("thing-data files of 1050 and later carry animators"), CATALOGUE: NO_FILES}
         for v in SERVED}, data=True),
    Row(71, "thing-data file: creatures' frame-group count and type bytes",
        {v: {FILES: on("thing-data files of 1057 and later carry creature frame groups"), CATALOGUE: NO_FILES}
         for v in SERVED}, data=True),
    Row(56, "sprite file: a coloured run's pixels are 4 bytes (RGBA), not 3",
        {v: {FILES: off("the tests' sprite files carry 3-byte RGB pixels"),
             CATALOGUE: moot("sprite sheets are RGBA bitmaps whatever the feature")} for v in SERVED}, data=True),
    Row(100, "the game data: thing-data and sprite files (with an appearances file's flags over them), "
             "not an asset catalogue",
        {1100: {FILES: moot("below 1281 the thing-data files are read whatever the feature"),
                CATALOGUE: moot("below 1281 the thing-data files are read whatever the feature")},
         1405: {FILES: on("the folder holds thing-data and sprite files, no catalogue index"),
                CATALOGUE: off("the folder holds a catalogue index: the catalogue's sheets and appearances")}},
        data=True),
    Row(47, "drawing: fluid colours in the newer numbering (no message carries it)"),
    Row(80, "drawing: every effect pattern has a frame of its own (no message carries it)"),

    # Frames and the login.
    Row(1, "frames: an Adler-32 checksum word after the size", {1405: SEQUENCED}),
    Row(90, "frames: a sequence word in place of the checksum after the login", {1405: SEQUENCED}),
    Row(2, "login message: the account name as text"),
    Row(3, "challenge (server message 31): the server opens with it and the login waits for it",
        {1405: on("the challenge has a form of its own from 1405 (one more byte), so a 1405 server sends it")}),
    Row(61, "first server message: its own size in front",
        {1405: moot("from 1405 one byte stands in front of the first message in its place")}),
    Row(62, "login message: a zero byte before the enciphered block"),
    Row(63, "login message: the RSA block with the XTEA key; frames enciphered after it"),
    Row(64, "login message: the client version as a u32"),
    Row(65, "login message: the content revision as a u16",
        {1405: moot("from 1334 the login carries the asset hash text in its place")}),
    Row(67, "login message: the authenticator token after the password"),
    Row(69, "login message: the session key in place of account and password"),
    Row(35, "pending game (server message 10) then enter game (15) start the game"),
    Row(36, "login answer (server message 23): the speed law's three doubles"),
    Row(73, "login answer: the store's image address and coin package size"),
    Row(92, "login answer: one more byte after the exiva flag; coin balances and character details one more field"),
    Row(111, "login answer: the bug-report byte is gone"),
    Row(24, "ping (server message 29) and its answer (30) in their later assignment"),

    # Creatures, outfits and things.
    Row(42, "outfit: look type u16"),
    Row(44, "outfit: an addons byte"),
    Row(49, "outfit window: outfits listed by name"),
    Row(12, "outfit: a mount u16"),
    Row(123, "outfit window and chosen outfit: familiars"),
    Row(14, "new creature (thing 97): a guild emblem byte"),
    Row(41, "creature: its type byte and mark; item: a mark byte below 1281"),
    Row(54, "creature: an icon byte"),
    Row(13, "tile description: a leading u16 before the things"),
    Row(124, "tile add (server message 106): the stack position byte"),
    Row(15, "item: the animation phase byte of an animated item"),
    Row(83, "containers: a type byte; corpses offer quick loot"),
    Row(84, "containers: a flags byte"),
    Row(85, "item: what stands on a podium"),
    Row(86, "item: a classified item's tier"),
    Row(87, "item: a wearing-out item's charges"),
    Row(88, "item: an expiring item's duration"),
    Row(104, "item: counts u16 (item records and the move message)"),
    Row(16, "magic effect (server message 131) below protocol 1203: the effect id u16",
        {1405: moot("from protocol 1203 the magic effect message is a record list read by feature 105")}),
    Row(105, "magic effect record list (server message 131): effect and missile ids u16",
        {1100: moot("below protocol 1203 the magic effect message is one id read by feature 16")}),
    Row(95, "server message 133: an ignored typed value, not a missile"),
    Row(131, "statistics: the level percent u16 in hundredths"),

    # Talk and channels.
    Row(45, "talk (server message 170): the statement id u32"),
    Row(46, "talk: the speaker's level u16"),
    Row(11, "opened channel: its joined and invited players"),

    # The player's numbers.
    Row(43, "statistics (server message 160): stamina"),
    Row(78, "statistics: the level u16"),
    Row(79, "statistics: soul"),
    Row(6, "statistics: free capacity u32"),
    Row(7, "statistics: experience u64"),
    Row(8, "statistics: total capacity",
        {1405: moot("from 1281 the statistics carry no total capacity")}),
    Row(9, "statistics: base speed; skills (server message 161): base levels"),
    Row(10, "statistics: regeneration time"),
    Row(20, "statistics: offline training time"),
    Row(66, "statistics: the experience rates"),
    Row(28, "statistics: health and mana u32"),
    Row(29, "skills: levels u16"),
    Row(53, "skills: base levels u16"),
    Row(76, "skills: the special skills"),
    Row(109, "skills: all six special skills (without it the two leech chances are left out)"),
    Row(94, "skills: one more byte after the special skills"),
    Row(126, "skills: skills 13 on, capacity and base capacity"),
    Row(48, "player states (server message 162): u16",
        {1405: moot("from 1281 the states' width goes by the version")}),
    Row(108, "player states: one more byte from 1281"),
    Row(57, "premium (server message 159): the premium's end u32"),
    Row(82, "premium message: one more byte after the vocation"),
    Row(91, "premium message: spell ids u16"),
    Row(4, "death (server message 40): the penalty byte"),
    Row(70, "death: the death type byte"),
    Row(68, "unjustified points are shown"),
    Row(32, "attack and follow: a sequence number"),
    Row(50, "fight modes: a PvP mode byte"),

    # Containers, trade and the services.
    Row(40, "containers: pages; slots u16"),
    Row(113, "open container: a filter list"),
    Row(58, "the client may browse a field"),
    Row(5, "NPC trade: the NPC's name"),
    Row(98, "NPC trade: money u64",
        {1405: moot("from 1281 the NPC trade's money comes from the resource balances")}),
    Row(39, "NPC trade: amounts u16"),
    Row(51, "edited text: its date"),
    Row(52, "VIP entries: description, icon and login notice"),
    Row(96, "VIP entries: groups"),
    Row(38, "automap marks: a remove byte"),
    Row(74, "store categories and offers: highlight state"),
    Row(75, "opening the store names a service type"),
    Row(110, "market details: the sixteenth attribute"),
    Row(93, "forge data in full"),
    Row(119, "forge data: convergence"),
]

BY_FEATURE = {row.feature: row for row in ROWS}
if len(BY_FEATURE) != len(ROWS):
    raise SystemExit("worldprofile: a feature has two rows")


# The client names its features in its table as its code does; the names and
# their numbers come from the client's one list of them, so that the world
# reads the table as the client does.
FEATURE_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "client", "base",
                            "gamefeature.h")


def feature_numbers(path=FEATURE_LIST):
    """The client's feature names and their numbers."""
    with open(path) as header:
        return {name: int(number) for name, number in re.findall(r"\bX\((\w+), (\d+)\)", header.read())}


def client_table(path, version):
    """The features the client's table (gamefeatures.lua) switches on at `version`: its rows
    { feature, first version, last version or none }, a feature given by its name
    (GameFeature.Name) or its number."""
    with open(path) as table:
        rows = re.findall(r"^\s*\{\s*(GameFeature\.\w+|\d+),\s*(\d+)\s*(?:,\s*(\d+)\s*)?\}", table.read(), re.M)
    numbers = feature_numbers()

    def number(feature):
        if feature.isdigit():
            return int(feature)
        name = feature[len("GameFeature."):]
        if name not in numbers:
            raise SystemExit("worldprofile: the client's table names an unknown feature: " + name)
        return numbers[name]
    return {number(f) for f, first, last in rows if int(first) <= version and (not last or version <= int(last))}


def speaking(version, form, client):
    """The features the world speaks: its decided rows, and the client's choice on the others."""
    out = set()
    for row in ROWS:
        ruling = row.ruling(version, form)
        if ruling.kind == "decided":
            if ruling.value:
                out.add(row.feature)
        elif row.feature in client:
            out.add(row.feature)
    return out


def compare(version, form, client, skip=()):
    """(wrong, open, unknown): the decided rows the client switches otherwise, each with why; the open
    rows with the client's choice; the client's features no row of this table knows. Rows of `skip`
    are left out."""
    wrong, open_rows = [], []
    for row in ROWS:
        if row.feature in skip:
            continue
        ruling = row.ruling(version, form)
        has = row.feature in client
        if ruling.kind == "decided" and has != ruling.value:
            wrong.append((row, has, ruling.why))
        elif ruling.kind == "open":
            open_rows.append((row, has))
    unknown = sorted(feature for feature in client if feature not in BY_FEATURE)
    return wrong, open_rows, unknown
