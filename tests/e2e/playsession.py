#!/usr/bin/env python3
"""Plays one session of the shipped client as a player would, at one version.

Starts the test world (tests/support/worldserver.py) and the real program on
the shipped data/ with a fresh user directory, adds only what a player adds
(the server's key in the user directory's servers.ini, the version's game
data files in its things/<version>/, the address typed into the login window)
and drives the windows with xdotool: log in, choose the character, enter,
walk eight steps (four directions and the diagonals) with the view centred on
the player after each, walk into a wall, hold a walking key (no faster than the
player's pace) and a turning key (one turn), resize the window standing still
(the map fills its panel at once), say a word and see it echoed, edit the
console's line with the keys that otherwise walk (no step taken), drag
part of the coins (drawn under the mouse, asked how many) and then click a
tile to walk there, click the minimap and walk to the tile clicked, see the
minimap drawn, look through the right click's menu, close the menu with a click
on the map (which does nothing else), open a bag in a bag in a
window of its own and go up, a private message and a conversation begun, log
out and in again, a wrong password (and the box that says so) and then the
right one, a character the game server refuses and then one it takes, the
connection dropped by the server and then a new login, the session expired
after the world restarts, a recording played to its end, the client's
processor use while idle in the world, and last the program closed while
logged in (asked first, then logged out before the connection ends).

It runs on an X server of its own (Xvfb, started here), so that its keys,
clicks and screenshots meet no other program's windows and it may run beside
other tests.

The version's game data are the thing-data files of thingdata.py, or with
"catalogue" (from 1281) the asset catalogue of catalogue.py, with the same
ground colours. Before it starts, the client's feature table is held against
the test world's own (worldprofile.py): a feature the protocol or the data
decide at the version and the client switches otherwise fails the session;
the features left open are listed with the client's choice.

Usage: playsession.py <program> <data dir> <output dir> <version> [files|catalogue]
A step waits for what it expects to happen (an event in the test world's log,
a box in the client's log, a picture on the screen), not for a fixed time;
only what must not happen is given a fixed time to show. Every wait is
bounded; the processes it starts are ended on the way out.
Each failure says what a player would have seen.
"""
import configparser
import ctypes
import ctypes.util
import json
import os
import re
import signal
import struct
import subprocess
import sys
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SUPPORT = os.path.join(HERE, "..", "support")
sys.path.insert(0, SUPPORT)
import catalogue  # noqa: E402
import thingdata  # noqa: E402
import worldprofile  # noqa: E402
import worldserver  # noqa: E402

WINDOW_SIZE = (1100, 800)
# The game screen's layout (data/modules/game/gamescreen.qvui): a 30-pixel
# menu on top, the console 150 pixels high below the map, the side panels of
# 180 and 190 pixels on the right, the minimap at the top of the right one.
TOP_MENU, CONSOLE_HEIGHT, PANELS_WIDTH, RIGHT_PANEL = 30, 150, 370, 190
MINIMAP_HEIGHT, PANEL_PADDING = 120, 6
# The minimap draws a tile as four pixels; the session clicks three tiles west of the player.
MINIMAP_TILE_PIXELS, MINIMAP_CLICK_TILES = 4, 3
# Where the minimap, 44 tiles across, reaches past what the player has seen east (x 1024 on).
MINIMAP_EAST_OF = 1004
# How soon after the player's last step the minimap shows where the player is.
MINIMAP_SECONDS = 1.5
# How many of the coins the player moves when asked, and how soon the coins
# dragged are drawn under the mouse.
PART_OF_STACK = 4
CARRIED_SECONDS = 2
# The menu of actions (data/modules/game/gamescreen.qvui): a two-pixel padding, entries 18 pixels high, its
# background and that of the entry chosen.
MENU_PADDING, MENU_ENTRY = 2, 18
MENU_BACKGROUND, MENU_CHOSEN = (0x22, 0x2d, 0x39), (0x3b, 0x5a, 0x80)
# The dialogs (data/modules/client/styles.qvui), in the middle of the window: their background; the
# character list and the recordings (entergame/characterlist.qvui) and the chosen row's background; the
# question how many of a stack to move (game/gamescreen.qvui).
DIALOG_BACKGROUND = (0x26, 0x30, 0x3b)
LIST_WINDOW, LIST_CHOSEN = (360, 320), (0x3b, 0x5a, 0x80)
COUNT_DIALOG = (240, 120)
# The right panel below the minimap: the bars, then the inventory (146 high), then the container windows; a window's "up" stands left of its close mark,
# on the title row above its first slot.
INVENTORY_TOP = TOP_MENU + PANEL_PADDING + MINIMAP_HEIGHT + 6 + 14 + 3 + 14 + 6
CONTAINERS_TOP = INVENTORY_TOP + 146
UP_BUTTON_FROM_RIGHT, UP_BUTTON_ABOVE_SLOT = PANEL_PADDING + 3 + 16 + 2 + 12, 12
# The console's tabs: 90 pixels wide and 20 high, 2 apart, inside the console's 3-pixel padding; the
# chosen tab's background and the text colour of a tab with unread lines.
CONSOLE_PADDING, TAB_WIDTH, TAB_HEIGHT, TAB_GAP = 3, 90, 20, 2
TAB_CHECKED, TAB_UNREAD = (0x5b, 0x7a, 0xa0), (0xff, 0xa0, 0x40)
# How soon a tab shows what the player did to it.
TAB_SECONDS = 3
# What the player reads, whole.
CONNECTION_LOST = "The connection to the game server was lost. Choose a character to log in again."
SESSION_EXPIRED = "Your session has expired (the game server said: %s). Log in again to choose a character."
REPLAY_SECONDS = 60
# The processor budget idle in the world with the default settings, for the
# program as shipped (a release build). A sanitised build does the same work
# at several times the cost (0.28 against 0.08 of a core measured here), so
# for it the check is the one its numbers can carry: the loop does not spin
# (a spinning loop keeps a whole core busy).
CPU_LIMIT = 0.35
CPU_LIMIT_SANITISED = 0.6

KEYS = {  # data/modules/game/keybindings.lua
    worldserver.NORTH: "Up", worldserver.EAST: "Right", worldserver.SOUTH: "Down", worldserver.WEST: "Left",
    # The number pad's 9, 3, 1 and 7 with Num Lock off (the keys "Numpad9" and
    # so on walk only then); xdotool names them by what they do then.
    worldserver.NORTHEAST: "KP_Prior", worldserver.SOUTHEAST: "KP_Next", worldserver.SOUTHWEST: "KP_End",
    worldserver.NORTHWEST: "KP_Home",
}
NAMES = ["north", "east", "south", "west", "north-east", "south-east", "south-west", "north-west"]
# A held walking key: how long, and how much earlier than a step's time the
# test world may see a step (the client's and the world's clocks are one, but
# a message waits in the queues for a moment).
HOLD_SECONDS = 3
STEP_JITTER = 0.05
# A straight step of the player in the test world, and how long after a step's
# time the client may still be on it (a frame or two of a loaded machine)
# before it takes the next key.
PACE = worldserver.step_millis(worldserver.PLAYER_SPEED) / 1000
STEP_SETTLE = 0.1
# How long a right picture of the map is watched for a change before it counts.
STAY = 0.3
# Window sizes a player resizes to (the smallest the program allows first), and
# how soon after a resize the map fills its panel.
RESIZES = ((640, 480), (1200, 950))
RESIZE_SECONDS = 1.5
# The top menu's Exit button: 96 x 22 pixels, 6 from the right, 4 from the top.
EXIT_FROM_RIGHT, EXIT_Y = 54, 15
# A close logged in ends the program this soon (a signal's grace period is 10 s).
QUIT_WAIT = 8


FORM_NAMES = {worldprofile.FILES: "thing-data and sprite files", worldprofile.CATALOGUE: "an asset catalogue"}
# The game data's form: thing-data files where a catalogue could stand.
DATA_FORM_FEATURE = 100


# What a step asks of the steps before it (Play.steps).
GO_ON, STOP = "go on", "stop"


class Failure(Exception):
    pass


class Play:
    def __init__(self, program, data, out, version, form=worldprofile.FILES):
        self.program, self.data, self.out, self.version, self.form = program, data, out, version, form
        self.table = os.path.join(data, "modules", "gamefeatures.lua")
        self.user = os.path.join(out, "user")
        self.events_path = os.path.join(out, "events.log")
        self.events_read = 0
        self.events = []
        self.server = self.client = None
        self.client_log = None
        self.window = None
        self.failures = []
        self.shots = 0
        self.display = None

    # -- the X server of this session ----------------------------------------

    def start_display(self):
        """Xvfb on a display number it picks itself (-displayfd), so that parallel runs cannot collide."""
        read, write = os.pipe()
        self.display = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                         "-nolisten", "tcp"], pass_fds=(write,),
                                        stdout=subprocess.DEVNULL, stderr=open(os.path.join(self.out, "xvfb.out"), "w"))
        os.close(write)
        number = b""
        deadline = time.monotonic() + 30
        try:
            while not number.endswith(b"\n"):
                if time.monotonic() > deadline or self.display.poll() is not None:
                    raise Failure("the X server for the session did not start (see xvfb.out)")
                chunk = os.read(read, 16)
                if not chunk:
                    raise Failure("the X server for the session did not say its display (see xvfb.out)")
                number += chunk
        finally:
            os.close(read)
        os.environ["DISPLAY"] = ":" + number.decode().strip()

    # -- processes -------------------------------------------------------------

    def start_server(self):
        ready = os.path.join(self.out, "server.json")
        self.server_log = open(os.path.join(self.out, "server.out"), "w")
        self.server = subprocess.Popen([sys.executable, "-S", os.path.join(SUPPORT, "worldserver.py"),
                                        str(self.version), ready, self.events_path,
                                        "--client-table", self.table, "--data-form", self.form],
                                       stdout=self.server_log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 60
        while not os.path.exists(ready):
            if self.server.poll() is not None or time.monotonic() > deadline:
                raise Failure("the test world did not start (see server.out)")
            time.sleep(0.1)
        with open(ready) as info:
            self.info = json.load(info)

    def add_player_files(self):
        """What a player adds: the version's data files and the server's key."""
        folder = os.path.join(self.user, "things", str(self.version))
        (catalogue if self.form == worldprofile.CATALOGUE else thingdata).write(folder)
        servers = configparser.ConfigParser()
        servers.optionxform = str  # the keys as a player writes them, "rsaModulus" and not "rsamodulus"
        servers["Test world"] = {"server": "http://127.0.0.1", "port": str(self.info["loginPort"]),
                                 "rsaModulus": self.info["rsaModulus"], "rsaExponent": self.info["rsaExponent"]}
        with open(os.path.join(self.user, "servers.ini"), "w") as out:
            servers.write(out)

    def start_client(self):
        # The client draws with llvmpipe, the software rasteriser of a desktop
        # without a graphics card: softpipe costs ten times as much a frame
        # (0.74 of a core idle in the world against 0.08, release build), so
        # that the processor figure would measure the rasteriser, not the
        # program's loop.
        env = dict(os.environ, HOME=self.out, ALSOFT_DRIVERS="null", GALLIUM_DRIVER="llvmpipe")
        self.client_log = open(os.path.join(self.out, "client.log"), "w")
        self.client = subprocess.Popen([os.path.join(SUPPORT, "with-gl-driver.sh"), self.program,
                                        "--user-dir=" + self.user], cwd=self.data, env=env,
                                       stdout=self.client_log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            if self.client.poll() is not None:
                raise Failure("the program ended at start with status %d" % self.client.returncode)
            found = self.xdotool("search", "--onlyvisible", "--pid", str(self.client.pid), check=False)
            if found:
                self.window = found.split()[0]
                break
            time.sleep(0.5)
        else:
            raise Failure("no window of the program appeared within a minute")
        # The whole window on the screen: at the top-left corner, then the size.
        self.xdotool("windowmove", self.window, "0", "0")
        self.resize_window(WINDOW_SIZE)

    def stop(self):
        if self.client and self.client.poll() is None:
            self.client.terminate()
            try:
                self.client.wait(20)
            except subprocess.TimeoutExpired:
                self.client.kill()
                self.client.wait(10)
        for process in (self.server, self.display):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(10)

    # -- the X server ----------------------------------------------------------

    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=30)
        if check and result.returncode != 0:
            raise Failure("xdotool %s failed: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout.strip()

    def geometry(self):
        text = self.xdotool("getwindowgeometry", self.window)
        size = text.split("Geometry:")[1].split()[0]
        width, height = size.split("x")
        return int(width), int(height)

    def resize_window(self, size, seconds=10):
        """Resizes the window and waits until the X server has it at that size (or at the size it
        settled at, when it keeps another); self.size is the window's size then."""
        self.xdotool("windowsize", self.window, str(size[0]), str(size[1]))
        deadline = time.monotonic() + seconds
        while True:
            self.size = self.geometry()
            if self.size == tuple(size) or time.monotonic() > deadline:
                return self.size
            time.sleep(0.1)

    def key(self, *names, delay=80):
        self.xdotool("key", "--window", self.window, "--delay", str(delay), *names)

    def type(self, words):
        self.xdotool("type", "--window", self.window, "--delay", "40", words)

    def click(self, x, y, button="1", modifiers=()):
        self.xdotool("mousemove", "--window", self.window, str(int(x)), str(int(y)))
        time.sleep(0.15)
        # A quick Shift+click, as a player's fingers make it: the key goes up
        # at once after the click, before the program has handled the click.
        # One xdotool run makes the three events back to back.
        chord = []
        for name in modifiers:
            chord += ["keydown", name]
        chord += ["click", button]
        for name in modifiers:
            chord += ["keyup", name]
        self.xdotool(*chord)

    def drag(self, start, end, before_release=None):
        self.xdotool("mousemove", "--window", self.window, str(int(start[0])), str(int(start[1])))
        time.sleep(0.2)
        self.xdotool("mousedown", "1")
        for step in range(1, 9):
            x = start[0] + (end[0] - start[0]) * step / 8
            y = start[1] + (end[1] - start[1]) * step / 8
            self.xdotool("mousemove", "--window", self.window, str(int(x)), str(int(y)))
            time.sleep(0.05)
        if before_release:
            before_release()
        self.xdotool("mouseup", "1")

    def screenshot(self, name=None):
        """The window's pixels."""
        raw = subprocess.run(["xwd", "-silent", "-id", self.window], capture_output=True, timeout=30).stdout
        if len(raw) < 100:
            raise Failure("xwd gave no picture of the window")
        shot = Shot(raw)
        self.shots += 1
        if name:
            self.keep(shot, name)
        return shot

    def keep(self, shot, name):
        """Writes the shot beside the logs, for whoever reads a failure."""
        write_png(os.path.join(self.out, "%02d-%s.png" % (self.shots, name)), shot)

    def wait_screen(self, test, seconds, what, name=None):
        """Screenshots until `test(shot)` holds and answers that shot; after `seconds` fails with `what`
        (the last shot kept as `name`), or with `what` None answers None."""
        deadline = time.monotonic() + seconds
        while True:
            shot = self.screenshot()
            if test(shot):
                return shot
            if time.monotonic() > deadline:
                if what is None:
                    return None
                if name:
                    self.keep(shot, name)
                raise Failure(what)
            time.sleep(0.1)

    def middle_box(self, size, inset=12):
        """The inside of a window of that size in the middle of the program's window, as the dialogs
        stand (anchored to its centre)."""
        width, height = self.size
        left, top = (width - size[0]) // 2 + inset, (height - size[1]) // 2 + inset
        return (left, top, left + size[0] - 2 * inset, top + size[1] - 2 * inset)

    def dialog_shown(self, shot, size):
        """Whether a dialog of that size stands in the middle of the window."""
        left, top, right, bottom = self.middle_box(size)
        sampled = ((right - left + 1) // 2) * ((bottom - top + 1) // 2)
        return self.count_colour(shot, DIALOG_BACKGROUND, (left, top, right, bottom)) > sampled / 2

    def list_shown(self, shot):
        """Whether a list window (the characters, the recordings) stands in the middle, a row chosen."""
        return self.count_colour(shot, LIST_CHOSEN, self.middle_box(LIST_WINDOW, 0)) > 300

    def wait_character_list(self, what):
        self.wait_screen(self.list_shown, 10, "%s: the character list did not come up" % what, "no-list")

    # -- the server's event log --------------------------------------------------

    def new_events(self):
        with open(self.events_path) as log:
            log.seek(self.events_read)
            text = log.read()
        complete = text[:text.rfind("\n") + 1]
        self.events_read += len(complete.encode())
        for line in complete.splitlines():
            self.events.append(json.loads(line))
        return self.events

    def mark(self):
        self.new_events()
        return len(self.events)

    def wait_event(self, since, test, seconds, what):
        deadline = time.monotonic() + seconds
        while True:
            for event in self.new_events()[since:]:
                if test(event):
                    return event
            if time.monotonic() > deadline:
                if what is None:
                    return None
                raise Failure(what)
            time.sleep(0.1)

    def step_ended(self, event):
        """Waits until the step the event reports is over in the client as well."""
        left = event["t"] + PACE + STEP_SETTLE - time.monotonic()
        if left > 0:
            time.sleep(left)

    def steps_ended(self):
        """Waits until the player's last step so far is over in the client as well."""
        for event in reversed(self.new_events()):
            if event["ev"] in ("walk", "blocked"):
                self.step_ended(event)
                return

    def wait_walk_ended(self, since, seconds=5):
        """Waits until the player has stopped walking: no step for two step times (at most `seconds`)."""
        deadline = time.monotonic() + seconds
        last = time.monotonic()
        while time.monotonic() < deadline:
            steps = self.events_since(since, "walk")
            if steps:
                last = max(last, steps[-1]["t"])
            if time.monotonic() - last > 2 * PACE:
                return
            time.sleep(0.05)

    def events_since(self, since, kind):
        return [e for e in self.new_events()[since:] if e["ev"] == kind]

    def player_position(self):
        for event in reversed(self.new_events()):
            if event["ev"] in ("walk", "entered", "blocked"):
                return tuple(event["position"])
        return None

    # -- the windows -------------------------------------------------------------

    def fill_login(self, password, every_field=True):
        """The login window as a new player fills it in (or, coming back to
        it, only the password, the rest being remembered), then Return."""
        fields = [worldserver.ACCOUNT, password, "http://127.0.0.1", str(self.info["loginPort"]),
                  str(self.version)]
        if not every_field:
            fields = fields[:2]
        # The account field is the login window's first text field; Tab goes
        # on to the next field.
        self.click(*self.account_field())
        for index, value in enumerate(fields):
            if index or every_field:
                self.key("End", *["BackSpace"] * 40, delay=12)
                self.type(value)
            if index + 1 < len(fields):
                self.key("Tab")
        self.key("Return")

    def account_field(self):
        """The middle of the login window's first text field, found as a player's eye finds it: down the
        window's middle, the first field (a dark box in a lighter frame) below the window's top edge.
        Like a player, it waits for the window to be drawn, and to stand still (a loaded machine can
        take seconds, and a resized window lays itself out anew)."""
        deadline = time.monotonic() + 30
        last = None
        while True:
            shot = self.screenshot()
            # The character list's rows are dark boxes too: the login window stands there alone.
            found = None if self.list_shown(shot) else self.first_field(shot)
            if found is not None and found == last:
                return found
            if time.monotonic() > deadline:
                raise Failure("no login window with a text field stands in the middle of the screen")
            last = found
            time.sleep(0.1)

    def first_field(self, shot):
        width, height = self.size
        x = width // 2
        top = None
        for y in range(TOP_MENU + 2, min(height, shot.height)):
            r, g, b = shot.pixel(x, y)
            if top is None:
                if min(r, g, b) > 120:  # the window's light border
                    top = y
            elif max(r, g, b) < 30:  # inside a field
                end = y
                while end + 1 < min(height, shot.height) and max(shot.pixel(x, end + 1)) < 30:
                    end += 1
                return x, (y + end) / 2
        return None

    def login_http(self, password, accepted, what, every_field=True):
        since = self.mark()
        self.fill_login(password, every_field)
        event = self.wait_event(since, lambda e: e["ev"] == "http login", 15,
                                "%s: pressing Return in the login window sent no login to the login server" % what)
        if event["accepted"] != accepted:
            raise Failure("%s: the login server %s the login" % (what, "refused" if accepted else "accepted"))
        if accepted:
            self.wait_character_list(what)

    def enter_world(self, what):
        """Return on the character list; answers once the server has the player in."""
        since = self.mark()
        self.key("Return")
        if self.wait_event(since, lambda e: e["ev"] == "connect", 10, None) is None:
            raise Failure("%s: pressing Return on the character list did not connect to the game server" % what)
        if self.wait_event(since, lambda e: e["ev"] in ("entered", "refused", "end"), 20, None) is None:
            raise Failure("%s: the client connected to the game server but sent no login; the player "
                          "waits on \"Entering the game\" (see the client's errors below)" % what)
        entered = [e for e in self.events[since:] if e["ev"] in ("entered", "refused", "end")][0]
        if entered["ev"] != "entered":
            raise Failure("%s: the game server did not let the player in: %s" %
                          (what, entered.get("why", "")))
        self.wait_drawn(what)

    # -- the map -------------------------------------------------------------------

    def map_area(self):
        width, height = self.size
        return (0, TOP_MENU, width - PANELS_WIDTH, height - CONSOLE_HEIGHT)

    def find_view(self, shot):
        """The drawn map: its box and tile pitch, from the ground colours."""
        left, top, right, bottom = self.map_area()
        xs, ys = [], []
        others = (thingdata.WALL_COLOUR, thingdata.COIN_COLOUR, thingdata.PLAYER_COLOUR)
        for y in range(top, min(bottom, shot.height), 3):
            for x in range(left, min(right, shot.width), 3):
                pixel = shot.pixel(x, y)
                if pixel in others or thingdata.ground_of_colour(pixel) is not None:
                    xs.append(x)
                    ys.append(y)
        if len(xs) < 100:
            return None
        box = (min(xs), min(ys), max(xs) + 1, max(ys) + 1)
        middle = (box[1] + box[3]) // 2 - 5
        runs, run, last = {}, 0, None
        for x in range(box[0], box[2]):
            colour = thingdata.ground_of_colour(shot.pixel(x, middle))
            if colour is not None and colour == last:
                run += 1
            else:
                if last is not None and run > 8:
                    runs[run] = runs.get(run, 0) + 1
                run, last = 1, colour
        if not runs:
            return None
        pitch = max(runs, key=runs.get)
        return box, pitch

    def wait_drawn(self, what):
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            view = self.find_view(self.screenshot())
            if view:
                self.view = view
                return view
            time.sleep(0.1)
        self.screenshot("no-map")
        raise Failure("%s: the game screen showed no map (no ground drawn) within 15 s" % what)

    def centre(self):
        box, _ = self.view
        return ((box[0] + box[2]) / 2, (box[1] + box[3]) / 2)

    def tile_point(self, dx, dy):
        """The screen point of the tile (dx, dy) from the player's, as the view should draw it."""
        cx, cy = self.centre()
        pitch = self.view[1]
        return cx + dx * pitch, cy + dy * pitch

    def check_centred(self, what):
        """The view is centred on the player: by the map's own answer and by a pixel."""
        position = self.player_position()
        expected = (position[0] % thingdata.GROUND_SIDE, position[1] % thingdata.GROUND_SIDE)

        def drawn_now():
            shot = self.screenshot()
            view = self.find_view(shot)
            if view:
                self.view = view
            cx, cy = self.centre()
            pitch = self.view[1]
            # The centre tile's corner shows the ground of the player's tile, the middle the player.
            corner = shot.pixel(cx - pitch / 2 + 3, cy - pitch / 2 + 3)
            return thingdata.ground_of_colour(corner), corner, shot.pixel(cx, cy)

        # A slow (sanitised, software-drawn) build may present only a frame or two
        # of a step, so the picture is awaited, then seen to stay once the last
        # step is over: a view left behind the player stays wrong.
        deadline = time.monotonic() + 5
        while True:
            drawn, corner, middle = drawn_now()
            if (drawn == expected and middle == thingdata.PLAYER_COLOUR) or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        if drawn == expected and middle == thingdata.PLAYER_COLOUR:
            seen = time.monotonic()
            self.steps_ended()
            time.sleep(max(0.0, seen + STAY - time.monotonic()))
            drawn, corner, middle = drawn_now()
        cx, cy = self.centre()
        problems = []
        if drawn != expected:
            if drawn is None:
                problems.append("the tile in the middle of the map is not a ground (colour %s)" % (corner,))
            else:
                off = ((drawn[0] - expected[0] + 4) % 8 - 4, (drawn[1] - expected[1] + 4) % 8 - 4)
                problems.append("the middle of the map shows the tile %d east, %d south of the player's" % off)
        if middle != thingdata.PLAYER_COLOUR:
            problems.append("the player is not drawn in the middle of the map (colour %s there)" % (middle,))
        # (a) the map's own answer: Shift and a click at its middle looks at the player's tile.
        since = self.mark()
        self.click(cx, cy, modifiers=("shift",))
        look = self.wait_event(since, lambda e: e["ev"] == "look", 5, None)
        if look is None:
            problems.append("Shift and a click on the middle of the map looked at nothing")
        elif tuple(look["position"]) != position:
            problems.append("Shift and a click on the middle of the map looked at %s, the player stands on %s" %
                            (tuple(look["position"]), position))
        if problems:
            self.screenshot("not-centred")
            raise Failure("%s: %s" % (what, "; ".join(problems)))

    # -- the steps of the session ---------------------------------------------------

    def step(self, name, action):
        started = time.monotonic()
        try:
            action()
            print("ok    %-38s %5.1f s" % (name, time.monotonic() - started), flush=True)
            return True
        except Failure as failure:
            print("FAIL  %-38s %s" % (name, failure), flush=True)
            self.failures.append("%s: %s" % (name, failure))
            if self.window:
                try:
                    self.screenshot("failed")
                except (Failure, OSError, subprocess.SubprocessError):
                    pass
            return False

    def first_login(self):
        self.login_http(worldserver.PASSWORD, True, "the first login")
        self.enter_world("entering the world")

    def walk(self, direction, blocked=False):
        since = self.mark()
        before = self.player_position()
        self.key(KEYS[direction])
        kind = "blocked" if blocked else "walk"
        event = self.wait_event(since, lambda e: e["ev"] in ("walk", "blocked"), 5, None)
        if event is None:
            raise Failure("the key %s (walk %s) did not make the player walk: the server heard nothing" %
                          (KEYS[direction], NAMES[direction]))
        if event["ev"] != kind:
            raise Failure("walking %s from %s was %s by the server" %
                          (NAMES[direction], before, "taken" if blocked else "refused"))
        return event

    def eight_steps(self):
        problems = []
        for direction in (worldserver.NORTH, worldserver.EAST, worldserver.SOUTH, worldserver.WEST,
                          worldserver.NORTHEAST, worldserver.SOUTHEAST, worldserver.SOUTHWEST,
                          worldserver.NORTHWEST):
            try:
                self.walk(direction)
                self.check_centred("after a step %s" % NAMES[direction])
            except Failure as failure:
                problems.append(str(failure))
        if problems:
            raise Failure("%d of 8 steps: %s" % (len(problems), " | ".join(problems)))

    def into_wall(self):
        """West up to the wall on (997, 1000): the server refuses that step."""
        x, y, _ = self.player_position()
        if y != worldserver.START[1]:
            raise Failure("the player is not on the wall's row (at %s)" % (self.player_position(),))
        wall_x = min(wx for wx, wy in worldserver.WALLS if wy == y)
        for _ in range(x - wall_x - 1):
            self.step_ended(self.walk(worldserver.WEST))
        self.walk(worldserver.WEST, blocked=True)
        self.check_centred("after walking into the wall (the server refused the step)")
        for _ in range(x - wall_x - 1):
            self.step_ended(self.walk(worldserver.EAST))

    def held_walk(self):
        """Up held down for HOLD_SECONDS walks at the player's pace: the test world counts the steps and
        times them; then the player walks back, a key press a step. The pace is judged first, so that a
        walk too fast is named as such whatever the walk back then meets."""
        pace = PACE
        start = self.player_position()
        since = self.mark()
        self.xdotool("keydown", "--window", self.window, KEYS[worldserver.NORTH])
        time.sleep(HOLD_SECONDS)
        self.xdotool("keyup", "--window", self.window, KEYS[worldserver.NORTH])
        self.wait_walk_ended(since)
        steps = [e for e in self.events_since(since, "walk") if e["source"] == "key"]
        problems = []
        most = int(HOLD_SECONDS / pace) + 1
        if len(steps) > most:
            problems.append("holding %s for %d s walked %d tiles; a step of the player takes %d ms, so at most %d" %
                            (KEYS[worldserver.NORTH], HOLD_SECONDS, len(steps), pace * 1000, most))
        if len(steps) < HOLD_SECONDS / (2 * pace):
            problems.append("holding %s for %d s walked only %d tiles: the walk stops while the key is held" %
                            (KEYS[worldserver.NORTH], HOLD_SECONDS, len(steps)))
        gaps = [b["t"] - a["t"] for a, b in zip(steps, steps[1:])]
        if gaps and min(gaps) < pace - STEP_JITTER:
            problems.append("holding %s, a step came %d ms after the one before; the player's step takes %d ms" %
                            (KEYS[worldserver.NORTH], min(gaps) * 1000, pace * 1000))
        try:
            for _ in range(start[1] - self.player_position()[1]):
                self.step_ended(self.walk(worldserver.SOUTH))
            if self.player_position() != start:
                problems.append("walking back down did not bring the player back to %s (at %s)" %
                                (start, self.player_position()))
        except Failure as failure:
            problems.append("walking back down: %s" % failure)
        if problems:
            raise Failure("; ".join(problems))
        # A turning key held turns once.
        since = self.mark()
        self.xdotool("keydown", "--window", self.window, "ctrl", "keydown", "--window", self.window, "Left")
        time.sleep(1.5)
        self.xdotool("keyup", "--window", self.window, "Left", "keyup", "--window", self.window, "ctrl")
        time.sleep(0.5)
        turns = self.events_since(since, "turn")
        if len(turns) != 1 or self.events_since(since, "walk"):
            raise Failure("Ctrl+Left held for 1.5 s turned the player %d times and walked %d steps (one turn wanted)" %
                          (len(turns), len(self.events_since(since, "walk"))))

    def resize_standing(self):
        """The window resized while the player stands still: at once the map fills its panel (the view's
        15 by 11 tiles as large as the panel holds, in its middle), the player on the middle tile."""
        problems = []
        for size in RESIZES + (WINDOW_SIZE,):
            # What the window shows RESIZE_SECONDS after the resize at the latest.
            deadline = time.monotonic() + RESIZE_SECONDS
            self.resize_window(size)
            while True:
                shot = self.screenshot()
                problem = self.fills_panel(shot)
                if problem is None or time.monotonic() > deadline:
                    break
                time.sleep(0.1)
            self.keep(shot, "resized-%dx%d" % self.size)
            if problem:
                problems.append(problem)
        if problems:
            raise Failure("; ".join(problems))
        self.check_centred("after resizing the window back")

    def fills_panel(self, shot):
        """None when the map fills its panel with the player in the middle, else what the shot shows."""
        left, top, right, bottom = self.map_area()
        width, height = right - left, bottom - top
        want = (min(width, height * 15 / 11), min(height, width * 11 / 15))
        view = self.find_view(shot) if (shot.width, shot.height) == self.size else None
        if view is None:
            return "at %dx%d the map shows no ground" % self.size
        self.view = view
        box = view[0]
        got = (box[2] - box[0], box[3] - box[1])
        cx, cy = self.centre()
        off = (cx - (left + right) / 2, cy - (top + bottom) / 2)
        if abs(got[0] - want[0]) > 6 or abs(got[1] - want[1]) > 6 or max(abs(off[0]), abs(off[1])) > 6:
            return ("at %dx%d the map is drawn %dx%d, %d, %d from the middle of its %dx%d panel "
                    "(it fills %dx%d there)" % (self.size + got + off + (width, height) + want))
        if shot.pixel(cx, cy) != thingdata.PLAYER_COLOUR:
            return "at %dx%d the player is not in the middle of the map" % self.size
        return None

    def console_edit(self):
        """Typing in the console's line, moving the caret and mending a letter: the line holds what
        was typed and mended, and the player takes no step."""
        self.key("End", *["BackSpace"] * 20, delay=12)
        since = self.mark()
        self.type("abc")
        self.key("Left", "Left")
        self.type("X")
        self.key("Home", "Delete", "End", "BackSpace", "Left", "Right")
        self.type("!")
        self.key("Return")
        said = self.wait_event(since, lambda e: e["ev"] == "say", 5, "typing and Return sent nothing to the server")
        walked = [e for e in self.events[since:] if e["ev"] in ("walk", "blocked", "turn")]
        problems = []
        if said["text"] != "Xb!":
            problems.append("the line sent %r, not 'Xb!' (typed abc, Left, Left, X, Home, Delete, End, BackSpace, "
                            "Left, Right, !)" % said["text"])
        if walked:
            problems.append("the keys that edit the line moved the player: the server heard %s" %
                            ", ".join("%s %s" % (e["ev"], NAMES[e["direction"]]) for e in walked))
        if problems:
            raise Failure("; ".join(problems))

    def close_logged_in(self):
        """In the game the Exit button asks before anything happens (Escape keeps the game); then the
        program is closed: at 1100 by the window's close button, which asks too, and Return (yes); at
        1405 by SIGTERM, which asks nothing. Either way it logs out before the connection ends, and
        ends with status 0 well within the signal's grace period."""
        width, _ = self.size
        since = self.mark()
        lines = self.log_lines()
        self.click(width - EXIT_FROM_RIGHT, EXIT_Y)
        self.box_since(lines, "Quit")
        if self.client.poll() is not None:
            raise Failure("the Exit button ended the program at once, logged in (status %d)" % self.client.returncode)
        self.screenshot("quit-question")
        self.key("Escape")
        # A logout would reach the server well within a second.
        time.sleep(1)
        if self.events_since(since, "logout") or self.events_since(since, "closed"):
            raise Failure("the Exit button and Escape on its question left the game")
        if self.version == 1100:
            how = "the window's close button and Return on its question"
            lines = self.log_lines()
            close_window(self.window)
            self.box_since(lines, "Quit")
            self.key("Return")
        else:
            how = "SIGTERM"
            self.client.send_signal(signal.SIGTERM)
        try:
            status = self.client.wait(QUIT_WAIT)
        except subprocess.TimeoutExpired:
            raise Failure("%s: the program is still running %d s later" % (how, QUIT_WAIT))
        end = self.wait_event(since, lambda e: e["ev"] in ("logout", "closed"), 5,
                              "the program ended and the server saw nothing of it")
        if end["ev"] != "logout":
            raise Failure("%s, logged in: the connection dropped without a logout" % how)
        if status != 0:
            raise Failure("%s: the program ended with status %d after logging out" % (how, status))

    def console_area(self):
        width, height = self.size
        return (0, height - CONSOLE_HEIGHT, width - PANELS_WIDTH, height)

    def say(self):
        left, top, right, bottom = self.console_area()
        before = self.screenshot()
        # The player empties the line first.
        self.key("End", *["BackSpace"] * 20, delay=12)
        since = self.mark()
        self.type("hello world")
        self.key("Return")
        said = self.wait_event(since, lambda e: e["ev"] == "say", 5,
                               "typing a sentence and Return sent nothing to the server")
        if said["text"] != "hello world":
            raise Failure("the server heard %r, not 'hello world'" % said["text"])
        self.wait_event(since, lambda e: e["ev"] == "sent" and e["what"] == "talk", 5,
                        "the server did not echo the words")
        # The echo is a line of text in the console's message area, above the
        # input line: pixels there change (the input line itself is emptied).
        deadline = time.monotonic() + 5
        while True:
            time.sleep(0.1)
            after = self.screenshot()
            changed = sum(1 for y in range(top + 25, bottom - 30, 2) for x in range(left + 4, right - 4, 2)
                          if before.pixel(x, y) != after.pixel(x, y))
            if changed >= 20 or time.monotonic() > deadline:
                break
        self.keep(after, "said")
        if changed < 20:
            raise Failure("the echoed words did not appear in the console (%d pixels changed)" % changed)

    def drag_and_click(self):
        position = self.player_position()
        coins = worldserver.COINS_AT
        source = self.tile_point(coins[0] - position[0], coins[1] - position[1])
        target_tile = (position[0] - 1, position[1] + 2)
        target = self.tile_point(target_tile[0] - position[0], target_tile[1] - position[1])
        since = self.mark()
        carried = []
        self.drag(source, target, lambda: carried.append(self.wait_screen(
            lambda shot: self.colour_near(shot, target, thingdata.COIN_COLOUR), CARRIED_SECONDS, None)))
        # A stack asks how many: the player takes part of it.
        self.wait_screen(lambda shot: self.dialog_shown(shot, COUNT_DIALOG), 5,
                         "dropping the coins on another tile asked nothing (no dialog came up)", "no-count")
        self.type(str(PART_OF_STACK))
        self.key("Return")
        moved = self.wait_event(since, lambda e: e["ev"] == "move", 5, None)
        if moved is None:
            raise Failure("dragging the coins to another tile and typing %d, Return moved nothing (the server "
                          "heard no move)" % PART_OF_STACK)
        if tuple(moved["source"][:2]) != coins or tuple(moved["target"][:2]) != target_tile:
            raise Failure("dragging the coins from %s to %s moved a thing from %s to %s" %
                          (coins, target_tile, tuple(moved["source"]), tuple(moved["target"])))
        problems = []
        if moved["count"] != PART_OF_STACK:
            problems.append("asked how many of the %d coins to move, the player typed %d; the server was asked "
                            "for %d" % (worldserver.COIN_COUNT, PART_OF_STACK, moved["count"]))
        if not carried[0]:
            problems.append("while the coins were dragged, nothing of them was drawn under the mouse")
        if problems:
            raise Failure("; ".join(problems))
        goal = (position[0] + 2, position[1] - 2, position[2])
        since = self.mark()
        self.click(*self.tile_point(2, -2))
        reached = self.wait_event(since, lambda e: e["ev"] == "walk" and tuple(e["position"]) == goal, 8, None)
        if reached is None:
            heard = [e["ev"] for e in self.events[since:] if e["ev"] in ("walk", "autowalk", "blocked")]
            raise Failure("after dragging the coins, a click on a tile two steps north-east did not walk there "
                          "(the server heard: %s)" % (", ".join(heard) or "nothing"))
        self.check_centred("after walking to the clicked tile")

    def colour_near(self, shot, point, colour, reach=6):
        """Whether pixels of that colour lie within `reach` pixels of the point."""
        return any(shot.pixel(x, y) == colour for y in range(int(point[1]) - reach, int(point[1]) + reach + 1)
                   for x in range(int(point[0]) - reach, int(point[0]) + reach + 1))

    def minimap_point(self, dx, dy):
        """The middle of the tile (dx, dy) from the player's on the minimap: the minimap shows the whole
        tiles that fit across it and the rows that cover it, the player's tile in the middle column and
        row (counted from the left and top, the middle of an even count to the left), and the part of the
        tiles that does not fit split on both sides."""
        width, _ = self.size
        left, top = width - RIGHT_PANEL + PANEL_PADDING, TOP_MENU + PANEL_PADDING
        across = width - PANEL_PADDING - left
        columns, rows = across // MINIMAP_TILE_PIXELS, -(-MINIMAP_HEIGHT // MINIMAP_TILE_PIXELS)
        overhang_x = int((columns * MINIMAP_TILE_PIXELS - across) / 2)
        overhang_y = int((rows * MINIMAP_TILE_PIXELS - MINIMAP_HEIGHT) / 2)
        half = MINIMAP_TILE_PIXELS // 2
        return (left + half + ((columns - 1) // 2 + dx) * MINIMAP_TILE_PIXELS - overhang_x,
                top + half + ((rows - 1) // 2 + dy) * MINIMAP_TILE_PIXELS - overhang_y)

    def minimap(self):
        x, y, z = self.player_position()
        goal = (x - MINIMAP_CLICK_TILES, y, z)
        since = self.mark()
        self.click(*self.minimap_point(-MINIMAP_CLICK_TILES, 0))
        walked = self.wait_event(since, lambda e: e["ev"] in ("walk", "autowalk"), 6, None)
        if walked is None:
            raise Failure("a click on the minimap did not make the player walk (the server heard no walk)")
        reached = self.wait_event(since, lambda e: e["ev"] == "walk" and tuple(e["position"]) == goal, 8, None)
        if reached is None:
            raise Failure("a click on the minimap %d tiles west of the player, on %s, walked the player to %s" %
                          (MINIMAP_CLICK_TILES, goal, self.player_position()))
        # Another step would come within two steps' time.
        time.sleep(max(0.0, reached["t"] + 2 * max(PACE, worldserver.AUTOWALK_PACE) - time.monotonic()))
        if self.player_position() != goal:
            raise Failure("after reaching %s, the tile clicked on the minimap, the player walked on to %s" %
                          (goal, self.player_position()))

    def told(self, words, seconds=5):
        """Whether a message box put the words before the player: the client's log holds each box it
        shows, its title and its text."""
        deadline = time.monotonic() + seconds
        while True:
            self.client_log.flush()
            with open(os.path.join(self.out, "client.log"), errors="replace") as log:
                shown = [line for line in log if "Message box" in line and words in line]
            if shown:
                return True
            if time.monotonic() > deadline:
                return False
            time.sleep(0.1)

    def told_whole(self, title, text, since_line=0, seconds=5):
        """Whether a box with that title put exactly that text before the player (after the log's line
        `since_line`); answers the texts of the boxes shown meanwhile when not."""
        deadline = time.monotonic() + seconds
        wanted = "\"%s\": %s" % (title, text)
        while True:
            self.client_log.flush()
            with open(os.path.join(self.out, "client.log"), errors="replace") as log:
                lines = log.read().splitlines()[since_line:]
            shown = [line.split("Message box ", 1)[1] for line in lines if "Message box " in line]
            if wanted in shown:
                return True, shown
            if time.monotonic() > deadline:
                return False, shown
            time.sleep(0.1)

    def box_since(self, since_line, title, seconds=5):
        """The text of the first box with that title shown after the log's line `since_line`, once it is
        shown; None when none comes within `seconds`."""
        deadline = time.monotonic() + seconds
        wanted = "Message box \"%s\": " % title
        while True:
            self.client_log.flush()
            with open(os.path.join(self.out, "client.log"), errors="replace") as log:
                lines = log.read().splitlines()[since_line:]
            for line in lines:
                if wanted in line:
                    return line.split(wanted, 1)[1]
            if time.monotonic() > deadline:
                return None
            time.sleep(0.1)

    def log_lines(self):
        self.client_log.flush()
        with open(os.path.join(self.out, "client.log"), errors="replace") as log:
            return len(log.read().splitlines())

    # -- the menu, containers, tabs and the minimap -------------------------------------

    def menu_choose(self, point, index, button="3"):
        """A right click at the point, then a click on the menu's entry `index` (from 0): the menu opens
        with its corner at the mouse, one entry of MENU_ENTRY pixels a row."""
        self.click(*point, button=button)
        x, y = point[0] + 20, point[1] + MENU_PADDING + MENU_ENTRY * index + MENU_ENTRY / 2
        # The entry drawn where it is clicked: the menu's background, or that of the entry chosen.
        entry = (x - 10, y - 8, x + 10, y + 8)
        self.wait_screen(lambda shot: self.count_colour(shot, MENU_BACKGROUND, entry) +
                         self.count_colour(shot, MENU_CHOSEN, entry) > 10, 5,
                         "a right click at %d, %d opened no menu there" % point, "no-menu")
        self.click(x, y)

    def menu_look(self):
        """A right click on the tile east of the player, then "Look", the menu's first entry."""
        x, y, z = self.player_position()
        since = self.mark()
        self.menu_choose(self.tile_point(1, 0), 0)
        look = self.wait_event(since, lambda e: e["ev"] == "look", 5, None)
        if look is None:
            heard = sorted({e["ev"] for e in self.events[since:] if e["ev"] not in ("sent", "ping answer")})
            raise Failure("a right click on the map and \"Look\" in its menu looked at nothing (the server heard: "
                          "%s)" % (", ".join(heard) or "nothing"))
        if tuple(look["position"]) != (x + 1, y, z):
            raise Failure("\"Look\" in the menu of the tile east of the player looked at %s, not %s" %
                          (tuple(look["position"]), (x + 1, y, z)))

    def menu_closed_by_click(self):
        """A right click on the tile east of the player opens the menu; a left click on another tile closes
        it and does nothing else: the test world hears no walk, nor anything else the player could do."""
        start = self.player_position()
        corner = self.tile_point(1, 0)
        self.click(*corner, button="3")
        # The menu's first entry left of its text, in the menu's colour or that of the entry chosen.
        entry = (corner[0] + 6, corner[1] + 1 + MENU_PADDING + MENU_ENTRY / 2)
        self.wait_screen(lambda shot: shot.pixel(*entry) in (MENU_BACKGROUND, MENU_CHOSEN), 5,
                         "a right click on the tile east of the player opened no menu", "no-menu")
        since = self.mark()
        self.click(*self.tile_point(-2, 2))
        self.wait_screen(lambda shot: shot.pixel(*entry) not in (MENU_BACKGROUND, MENU_CHOSEN), 5,
                         "the left click on the map left the menu open", "menu-open")
        # Nothing can be awaited here: the test world must hear nothing. Longer than a step, for anything
        # the click sent to arrive.
        time.sleep(max(1.0, 2 * PACE))
        acts = ("walk", "autowalk", "blocked", "stop", "turn", "look", "use", "use with", "move")
        heard = [e["ev"] for e in self.new_events()[since:] if e["ev"] in acts]
        problems = []
        if heard:
            problems.append("the left click on the map that closed the menu also reached the server: %s" %
                            ", ".join(heard))
        if self.player_position() != start:
            problems.append("the player walked from %s to %s" % (start, self.player_position()))
        if problems:
            raise Failure("; ".join(problems))

    def containers_area(self):
        width, height = self.size
        return (width - RIGHT_PANEL + 1, CONTAINERS_TOP, width, height)

    def find_colour(self, shot, colour, area):
        """The top-left of the first block of that colour in the area, row by row, or None."""
        left, top, right, bottom = area
        for y in range(top, min(bottom, shot.height), 2):
            for x in range(left, min(right, shot.width), 2):
                if shot.pixel(x, y) == colour:
                    return x, y
        return None

    def count_colour(self, shot, colour, area):
        left, top, right, bottom = (int(edge) for edge in area)
        return sum(1 for y in range(top, min(bottom, shot.height), 2) for x in range(left, min(right, shot.width), 2)
                   if shot.pixel(x, y) == colour)

    def wait_colours(self, test, what, seconds=6):
        deadline = time.monotonic() + seconds
        while True:
            shot = self.screenshot()
            bag = self.count_colour(shot, thingdata.BAG_COLOUR, self.containers_area())
            coins = self.count_colour(shot, thingdata.COIN_COLOUR, self.containers_area())
            if test(bag, coins):
                return shot
            if time.monotonic() > deadline:
                self.keep(shot, "containers")
                raise Failure("%s (the containers show %d pixels of the bag, %d of coins)" % (what, bag, coins))
            time.sleep(0.1)

    def containers(self):
        """The backpack opened from its slot with the menu's "Open"; the bag in it opened the same way gets
        a window of its own; "up" on the bag's window shows the backpack there."""
        width, _ = self.size
        found = self.find_colour(self.screenshot(), thingdata.BACKPACK_COLOUR,
                                 (width - RIGHT_PANEL, INVENTORY_TOP, width, CONTAINERS_TOP))
        if found is None:
            raise Failure("the inventory shows no backpack")
        backpack_slot = (found[0] + 10, found[1] + 10)
        since = self.mark()
        self.menu_choose(backpack_slot, 1)
        opened = self.wait_event(since, lambda e: e["ev"] == "opened", 5, None)
        if opened is None:
            raise Failure("a right click on the backpack and \"Open\" opened nothing (the server heard: %s)" %
                          ", ".join(sorted({e["ev"] for e in self.events[since:] if e["ev"] != "sent"})) or "nothing")
        shot = self.wait_colours(lambda bag, coins: bag > 0, "the backpack's window does not show the bag in it")
        bag_at = self.find_colour(shot, thingdata.BAG_COLOUR, self.containers_area())
        backpack_window = opened["container"]
        since = self.mark()
        self.menu_choose((bag_at[0] + 10, bag_at[1] + 10), 1)
        used = self.wait_event(since, lambda e: e["ev"] == "use", 5,
                               "a right click on the bag in the backpack and \"Open\" sent no use to the server")
        if used["index"] == backpack_window:
            self.wait_event(since, lambda e: e["ev"] == "opened", 5, None)
            raise Failure("the bag in the backpack was opened in the backpack's window, which it replaced: the "
                          "backpack is gone from the screen")
        shot = self.wait_colours(lambda bag, coins: bag > 0 and coins > 0,
                                 "the bag opened from the backpack does not show beside it")
        coin_at = self.find_colour(shot, thingdata.COIN_COLOUR, self.containers_area())
        # The bag's window: "up" stands left of its close mark, on its title row above the first slot.
        since = self.mark()
        self.click(width - UP_BUTTON_FROM_RIGHT, coin_at[1] - UP_BUTTON_ABOVE_SLOT)
        up = self.wait_event(since, lambda e: e["ev"] == "open parent", 5, None)
        if up is None:
            raise Failure("the bag's window offers no \"up\" (a click there asked the server for nothing)")
        self.wait_colours(lambda bag, coins: coins == 0 and bag > 0,
                          "after \"up\" the bag's window does not show the backpack")

    def tab_rect(self, index):
        """The console's tab `index` (from 0): tabs of TAB_WIDTH pixels, TAB_GAP apart."""
        _, height = self.size
        left = CONSOLE_PADDING + TAB_GAP + index * (TAB_WIDTH + TAB_GAP)
        top = height - CONSOLE_HEIGHT + 1 + CONSOLE_PADDING
        return (left, top, left + TAB_WIDTH, top + TAB_HEIGHT)

    def tab_shows(self, shot, index, colour, tolerance=40):
        left, top, right, bottom = self.tab_rect(index)
        return sum(1 for y in range(top + 2, bottom - 2) for x in range(left + 2, right - 2)
                   if all(abs(a - b) <= tolerance for a, b in zip(shot.pixel(x, y), colour)))

    def private_messages(self):
        """A private message from Eve opens her tab behind the current one, marked until the player looks;
        a conversation the player begins (*Finn* ...) comes forward."""
        since = self.mark()
        self.key("End", *["BackSpace"] * 20, delay=12)
        self.type(worldserver.PM_WORD)
        self.key("Return")
        self.wait_event(since, lambda e: e["ev"] == "sent" and e["what"] == "private talk", 5,
                        "the test world sent no private message")
        eve = 2  # after the local chat and the server log
        # Her tab comes, marked or chosen.
        shot = self.wait_screen(lambda shot: self.tab_shows(shot, eve, TAB_UNREAD) >= 5 or
                                self.tab_shows(shot, eve, TAB_CHECKED) > 100, TAB_SECONDS, None) or self.screenshot()
        if self.tab_shows(shot, eve, TAB_CHECKED) > 100:
            raise Failure("a private message from %s took the player's tab away" % worldserver.PM_FROM)
        if self.tab_shows(shot, eve, TAB_UNREAD) < 5:
            self.keep(shot, "private-unmarked")
            raise Failure("a private message from %s opened a tab with no mark of its unread line" %
                          worldserver.PM_FROM)
        left, top, right, bottom = self.tab_rect(eve)
        self.click(left + 20, (top + bottom) / 2)
        if not self.wait_screen(lambda shot: self.tab_shows(shot, eve, TAB_UNREAD) < 5, TAB_SECONDS, None):
            raise Failure("the private tab stayed marked after the player chose it")
        self.click(*self.tab_rect(0)[:2])  # back to the local chat
        since = self.mark()
        self.type("*Finn* hello")
        self.key("Return")
        written = self.wait_event(since, lambda e: e["ev"] == "private", 5,
                                  "\"*Finn* hello\" sent no private message to the server")
        if written["to"] != "Finn" or written["text"] != "hello":
            raise Failure("\"*Finn* hello\" reached the server as %r to %r" % (written["text"], written["to"]))
        self.wait_screen(lambda shot: self.tab_shows(shot, eve + 1, TAB_CHECKED) >= 100, TAB_SECONDS,
                         "the conversation the player began with Finn did not come forward", "private-behind")
        self.key("ctrl+e")  # closes Finn's tab
        self.click(left + 20, (top + bottom) / 2)  # Eve's
        self.key("ctrl+e")

    def minimap_drawn(self):
        """The minimap: no white where nothing is explored (its right edge after walking east, where it
        reaches past the explored area), and a mark on the player's tile, at the latest MINIMAP_SECONDS
        after the last step."""
        last = None
        while self.player_position()[0] < MINIMAP_EAST_OF:
            last = self.walk(worldserver.EAST)
            self.step_ended(last)
        deadline = (last["t"] if last else time.monotonic()) + MINIMAP_SECONDS
        while True:
            shot = self.screenshot()
            problem = self.minimap_problem(shot)
            if problem is None or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        self.keep(shot, "minimap")
        if problem:
            raise Failure(problem)

    def minimap_problem(self, shot):
        width, _ = self.size
        left, top = width - RIGHT_PANEL + PANEL_PADDING, TOP_MENU + PANEL_PADDING
        right, bottom = width - PANEL_PADDING, top + MINIMAP_HEIGHT
        mark = self.minimap_point(0, 0)
        white = [(x, y) for y in range(top + 2, bottom - 2) for x in range(left + 2, right - 2)
                 if shot.pixel(x, y) == (255, 255, 255) and (abs(x - mark[0]) > 5 or abs(y - mark[1]) > 5)]
        if white:
            return "the minimap shows %d white pixels away from the player (the first at %s)" % (len(white), white[0])
        near = [shot.pixel(x, y) for y in range(int(mark[1]) - 4, int(mark[1]) + 5)
                for x in range(int(mark[0]) - 4, int(mark[0]) + 5)]
        if (255, 255, 255) not in near:
            return "the minimap has no mark on the player's tile"
        return None

    def session_expired(self):
        """After the world restarts, Enter on the character list: the player is told the session has
        expired and is back at the login window, which logs in anew."""
        since = self.mark()
        self.log_out()
        self.server.send_signal(signal.SIGUSR2)
        self.wait_event(since, lambda e: e["ev"] == "restart", 5, "the test world did not restart")
        lines = self.log_lines()
        since = self.mark()
        self.key("Return")
        self.wait_event(since, lambda e: e["ev"] == "refused", 10,
                        "Return on the character list after the restart reached no game server")
        told, shown = self.told_whole("Session expired", SESSION_EXPIRED % worldserver.SESSION_REFUSED, lines)
        self.screenshot("session-expired")
        self.key("Return")  # closes the box
        if not told:
            raise Failure("after the server's restart the refused login told the player %s" %
                          (" / ".join(shown) or "nothing"))
        self.login_http(worldserver.PASSWORD, True, "logging in again after the session expired", every_field=False)
        self.enter_world("entering after the session expired")

    def replay_end(self):
        """From the character list, the shipped recording played from the login window to its end: the
        player is told it ended."""
        self.key("Escape")  # the character list goes back to the login window
        self.click(*self.account_field())
        lines = self.log_lines()
        # The replay button is the sixth stop of Tab after the account field; Return then plays the
        # first recording of the list.
        self.key(*["Tab"] * 6, "Return")
        self.wait_screen(self.list_shown, 10, "the replay button showed no list of recordings", "no-recordings")
        self.key("Return")
        told, shown = self.told_whole("Replay", "The recording has ended.", lines, seconds=REPLAY_SECONDS)
        self.key("Return")
        if not told:
            raise Failure("at the end of the recording the player was told %s" % (" / ".join(shown) or "nothing"))

    def login_again(self):
        self.login_http(worldserver.PASSWORD, True, "logging in again to close the program", every_field=False)
        self.enter_world("entering again to close the program")

    def logout_login(self):
        self.log_out()
        self.enter_world("entering again after logging out")

    def wrong_password(self):
        self.log_out()
        self.key("Escape")  # the character list goes back to the login window
        self.login_http("wrong-pass", False, "a wrong password", every_field=False)
        told = self.told(worldserver.WRONG_LOGIN_TEXT)
        self.screenshot("wrong-password")
        self.key("Return")  # closes the message box
        if not told:
            raise Failure("after a wrong password no box told the player \"%s\" (the login server's answer)" %
                          worldserver.WRONG_LOGIN_TEXT)
        self.login_http(worldserver.PASSWORD, True, "the right password after a wrong one", every_field=False)
        self.enter_world("entering after a wrong password")

    def refused_character(self):
        self.log_out()
        self.key("Down")
        lines = self.log_lines()
        since = self.mark()
        self.key("Return")
        refused = self.wait_event(since, lambda e: e["ev"] == "refused", 10,
                                  "entering as Bruno did not reach the game server")
        # The game server keeps the connection open after its login error;
        # the client ends a refused session itself.
        closed = self.wait_event(since, lambda e: e["ev"] == "end", 5, None)
        if closed is None:
            self.failures.append("a refused character: after the game server's login error (%r) the client "
                                 "kept the connection open" % refused["why"])
            print("FAIL  %-38s %s" % ("a refused character", self.failures[-1]), flush=True)
        self.box_since(lines, "Login error")
        self.screenshot("refused-character")
        self.key("Return")  # closes the login error
        self.key("Up")
        since = self.mark()
        self.key("Return")
        event = self.wait_event(since, lambda e: e["ev"] in ("entered", "refused", "connect"), 10, None)
        if event is None:
            raise Failure("after the game server refused Bruno, choosing Alice and Return did nothing "
                          "(no connection to the game server)")
        self.wait_event(since, lambda e: e["ev"] == "entered", 10,
                        "after the game server refused Bruno, Alice did not get into the world")
        self.wait_drawn("entering as Alice after Bruno was refused")

    def dropped(self):
        since = self.mark()
        lines = self.log_lines()
        self.type(worldserver.DROP_WORD)
        self.key("Return")
        self.wait_event(since, lambda e: e["ev"] == "closed", 5, "the test world did not drop the connection")
        told, shown = self.told_whole("Connection lost", CONNECTION_LOST, lines)
        self.screenshot("connection-lost")
        if not told:
            self.failures.append("the connection dropped: the player was told %s" % (" / ".join(shown) or "nothing"))
            print("FAIL  %-38s %s" % ("the connection dropped, told once", self.failures[-1]), flush=True)
        # A player is told that the connection was lost: a message box takes
        # the first Return; only the second one enters the game again.
        since = self.mark()
        self.key("Return")
        early = self.wait_event(since, lambda e: e["ev"] == "connect", 3, None)
        problem = None
        if early is not None:
            problem = ("the connection was dropped by the server and the client said nothing: "
                       "the first Return went straight back into the game")
            self.wait_event(since, lambda e: e["ev"] in ("entered", "refused", "end"), 15,
                            "after the dropped connection, the new login did not finish")
        else:
            self.enter_world("logging in again after the connection was dropped")
        if problem:
            self.wait_drawn("logging in again after the connection was dropped")
            raise Failure(problem)

    def cpu(self):
        time.sleep(2)
        ticks = os.sysconf("SC_CLK_TCK")
        pid = self.client.pid

        def used():
            with open("/proc/%d/stat" % pid) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            return int(fields[11]) + int(fields[12])

        start, t0 = used(), time.monotonic()
        time.sleep(4)
        cores = (used() - start) / ticks / (time.monotonic() - t0)
        with open(self.program, "rb") as program:
            sanitised = b"__asan_init" in program.read()
        limit = CPU_LIMIT_SANITISED if sanitised else CPU_LIMIT
        print("      the client used %.2f of a core idle in the world (%s build, at most %.2f)" %
              (cores, "sanitised" if sanitised else "release", limit), flush=True)
        if cores > limit:
            raise Failure("idle in the world with the default settings the client keeps %.2f of a core busy "
                          "(at most %.2f for a %s build)" % (cores, limit, "sanitised" if sanitised else "release"))

    def log_out(self):
        """Ctrl+Q in the game: the server sees the logout, and the character list is back on the screen."""
        since = self.mark()
        self.key("ctrl+q")
        self.wait_event(since, lambda e: e["ev"] == "logout", 5, "Ctrl+Q (log out) sent no logout to the server")
        self.wait_character_list("after Ctrl+Q (log out)")

    def feature_table(self):
        """The client's feature table against the test world's own: a feature the protocol or the data
        decide at this version and the client switches otherwise fails; the rest are listed. The feature
        of the data's form the client sets itself once it has read them (checked then)."""
        client = worldprofile.client_table(self.table, self.version)
        wrong, open_rows, unknown = worldprofile.compare(self.version, self.form, client, skip={DATA_FORM_FEATURE})
        if open_rows:
            chosen = [row.feature for row, has in open_rows if has]
            print("      left open at %d, the client's choice (gamefeatures.lua): on %s; off %s" %
                  (self.version, " ".join(map(str, sorted(chosen))) or "none",
                   " ".join(str(row.feature) for row, has in sorted(open_rows, key=lambda o: o[0].feature)
                            if not has) or "none"), flush=True)
        if unknown:
            print("      the client switches on %s, which no message of the test world carries" %
                  " ".join(map(str, unknown)), flush=True)
        if wrong:
            raise Failure("the client's feature table is wrong at %d: %s" % (self.version, "; ".join(
                "feature %d (%s) is %s, but %s" % (row.feature, row.carries, "on" if has else "off", why)
                for row, has, why in wrong)))

    def data_form(self):
        """The client read the form of game data it was given, and said so once."""
        self.client_log.flush()
        with open(os.path.join(self.out, "client.log"), errors="replace") as log:
            said = [line.strip() for line in log if "reads its game data from" in line]
        if len(said) != 1:
            raise Failure("the client's log says %d times which game data it read (once was due)%s" %
                          (len(said), ": " + " | ".join(said) if said else ""))
        took = worldprofile.CATALOGUE if "asset catalogue" in said[0] else worldprofile.FILES
        if took != self.form:
            raise Failure("the player put %s in things/%d/, the client read %s (%s)" %
                          (FORM_NAMES[self.form], self.version, FORM_NAMES[took], said[0]))
        # Reading thing-data files where a catalogue could stand is what the feature says.
        has = took == worldprofile.FILES and self.version >= worldprofile.FIRST_CATALOGUE_VERSION
        ruling = worldprofile.BY_FEATURE[DATA_FORM_FEATURE].ruling(self.version, self.form)
        if ruling.kind == "decided" and ruling.value != has:
            raise Failure("reading %s, the client has feature %d %s, but %s" %
                          (FORM_NAMES[took], DATA_FORM_FEATURE, "on" if has else "off", ruling.why))

    def steps(self):
        """The session's steps in order: a name, what it does, and how it stands to the others: GO_ON (the
        rest runs whatever it did), STOP (where it failed none after it can start), or the name of an
        earlier step that must have passed for it to run."""
        return (
            ("log in and enter the world", self.first_login, STOP),
            ("the client read the game data it was given", self.data_form, GO_ON),
            ("the view on the player on entering", lambda: self.check_centred("on entering the world"), GO_ON),
            ("the processor idle in the world", self.cpu, GO_ON),
            ("eight steps, the view on the player", self.eight_steps, GO_ON),
            ("a step into a wall", self.into_wall, GO_ON),
            ("hold a walking key", self.held_walk, GO_ON),
            ("resize the window standing still", self.resize_standing, GO_ON),
            ("say a word, see the echo", self.say, GO_ON),
            ("edit the console's line", self.console_edit, GO_ON),
            ("drag the coins, then click a tile", self.drag_and_click, GO_ON),
            ("click the minimap", self.minimap, GO_ON),
            ("the minimap: explored only, the player marked", self.minimap_drawn, GO_ON),
            ("the menu's look", self.menu_look, GO_ON),
            ("a click on the map closes the menu, no more", self.menu_closed_by_click, GO_ON),
            ("a bag in a bag, its own window, then up", self.containers, GO_ON),
            ("a private message, a conversation begun", self.private_messages, GO_ON),
            ("log out and in again", self.logout_login, STOP),
            ("a wrong password, then the right one", self.wrong_password, STOP),
            ("the connection dropped, a new login", self.dropped, GO_ON),
            ("a refused character, then another", self.refused_character, STOP),
            ("the session expired after a restart", self.session_expired, STOP),
            ("log out", self.log_out, GO_ON),
            ("the client's log holds no error", self.no_errors, GO_ON),
            # Last: the shipped recording is of 1100, whose creatures the test's own 1100 files lack.
            ("a recording played to its end", self.replay_end, "log out"),
            # The very last: closing the program in the game ends it.
            ("log in again", self.login_again, GO_ON),
            ("close the window logged in", self.close_logged_in, "log in again"),
        )

    def run(self):
        self.step("the feature table is what the world speaks", self.feature_table)
        self.start_display()
        self.start_server()
        self.add_player_files()
        self.start_client()
        passed = set()
        for name, action, needs in self.steps():
            if needs not in (GO_ON, STOP) and needs not in passed:
                continue
            if self.step(name, action):
                passed.add(name)
            elif needs == STOP:
                return

    def no_errors(self):
        self.client_log.flush()
        with open(os.path.join(self.out, "client.log"), errors="replace") as log:
            errors = [line.strip() for line in log if "[error]" in line]
        if errors:
            raise Failure("%d error line(s), the first: %s" % (len(errors), errors[0]))


class Shot:
    """A window dump (ZPixmap, 24 or 32 bits a pixel) read as (r, g, b) pixels."""

    def __init__(self, raw):
        header = struct.unpack_from(">25I", raw)
        header_size, _, pixmap_format, _, self.width, self.height = header[:6]
        byte_order, bits_per_pixel, self.stride = header[7], header[11], header[12]
        masks, colours = header[14:17], header[19]
        if pixmap_format != 2 or bits_per_pixel not in (24, 32):
            raise Failure("a window dump this test cannot read (format %d, %d bits)" %
                          (pixmap_format, bits_per_pixel))
        self.data = raw[header_size + colours * 12:]
        self.step = bits_per_pixel // 8
        self.little = byte_order == 0
        self.masks = masks
        self.shifts = [(mask & -mask).bit_length() - 1 for mask in masks]
        # Where each colour is a whole byte (as on every common server), the byte of each in a pixel:
        # read directly, a shot is searched several times faster.
        self.offsets = None
        if all(mask == 0xFF << shift and shift % 8 == 0 for mask, shift in zip(masks, self.shifts)):
            self.offsets = [shift // 8 if self.little else self.step - 1 - shift // 8 for shift in self.shifts]

    def pixel(self, x, y):
        at = int(y) * self.stride + int(x) * self.step
        if self.offsets:
            r, g, b = self.offsets
            return self.data[at + r], self.data[at + g], self.data[at + b]
        value = int.from_bytes(self.data[at:at + self.step], "little" if self.little else "big")
        return tuple((value & m) >> s for m, s in zip(self.masks, self.shifts))

    def rgb_row(self, y):
        """The row's pixels as r, g, b bytes."""
        if not self.offsets:
            return bytes(c for x in range(self.width) for c in self.pixel(x, y))
        at = int(y) * self.stride
        row = self.data[at:at + self.width * self.step]
        out = bytearray(self.width * 3)
        for channel, offset in enumerate(self.offsets):
            out[channel::3] = row[offset::self.step]
        return bytes(out)

    def row_bytes(self, y, left, right):
        at = int(y) * self.stride
        return self.data[at + left * self.step:at + right * self.step]


def close_window(window):
    """What a window manager's close button does: WM_DELETE_WINDOW sent to the window (Xvfb runs none)."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise Failure("the X server took no connection to close the window")

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

    event = ClientMessage(type=33, window=int(window), format=32,
                          message_type=x11.XInternAtom(display, b"WM_PROTOCOLS", 0))
    event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def write_png(path, shot):
    rows = [b"\0" + shot.rgb_row(y) for y in range(shot.height)]

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" +
                  chunk(b"IHDR", struct.pack(">IIBBBBB", shot.width, shot.height, 8, 2, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))


def main():
    program, data, out, version = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    form = sys.argv[5] if len(sys.argv) > 5 else worldprofile.FILES
    if form not in FORM_NAMES or (form == worldprofile.CATALOGUE and version < worldprofile.FIRST_CATALOGUE_VERSION):
        sys.exit("playsession: the game data are files, or from %d a catalogue" % worldprofile.FIRST_CATALOGUE_VERSION)
    program, data = os.path.realpath(program), os.path.realpath(data)
    if os.path.exists(out):
        subprocess.run(["rm", "-rf", out], check=True)
    os.makedirs(out)
    out = os.path.realpath(out)
    play = Play(program, data, out, version, form)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(3))
    try:
        play.run()
    except Failure as failure:
        play.failures.append(str(failure))
        print("FAIL  %s" % failure, flush=True)
    finally:
        play.stop()
    if play.client_log:
        play.client_log.close()
    if play.failures:
        print("\nThe session at %d (%s) failed %d step(s); the client's log, the server's events and the "
              "screenshots are in %s" % (version, FORM_NAMES[form], len(play.failures), out))
        errors = [line for line in open(os.path.join(out, "client.log"), errors="replace")
                  if "[error]" in line][:15]
        if errors:
            print("The client's first errors:\n" + "".join(errors))
        sys.exit(1)
    print("the session at %d with %s passed" % (version, FORM_NAMES[form]))


if __name__ == "__main__":
    main()
