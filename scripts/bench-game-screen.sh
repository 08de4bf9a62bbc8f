#!/usr/bin/env bash
# The game-screen benchmark: two scenes played in the real program under
# Mesa's software driver (llvmpipe unless GALLIUM_DRIVER says otherwise),
# window 1280 × 800, no vertical sync, 60 frames a second at most, against
# their floor measured in the same run on the same display: a bare SDL2 + GL
# window of the same size presenting 60 frames a second of one full-window
# textured quad (bench/gamescreen/fullwindowfloor.c).
# - "replay": the shipped recording replayed from the login window.
# - "walking": the program logged into the test world
#   (tests/support/worldserver.py) through the login window and the
#   character list, the player walking a square of six-tile sides without
#   pause (auto-walk from corner to corner) at speed 300, a step of 250 ms
#   on that world's ground, so that the camera moves more than a pixel in
#   each 1/60 s and the map's picture changes in each.
#
# Each second is one line "fps N cpu-ms-per-frame X core Y map P C D
# [moving] [busy]": frames presented (buffer swaps in that second, which
# ends at the first present once a second has passed, as the floor's own
# seconds end), process CPU time per presented frame, share of one core;
# the map's frames prepared, handed over (its picture changed) and drawn in
# that second. A second is busy when the map's picture
# changed in each 1/60 s of it: at least 57 changes (95 % of 60, for the
# second's edges), or, when the frames before were too slow to present for
# 57 preparations, a change at every preparation but one. A second is moving
# when a creature in the player's view was walking at half its tenths or
# more; a walk changes the picture only as often as the creature moves a
# pixel or its animation turns, so a moving second is not busy by itself.
# Writes the figures as one benchmark pair a scene, "GameScreenReplay" and
# "GameScreenWalking", each with its "_Baseline" (the one floor), in Google
# Benchmark's JSON form for scripts/bench-ratios.py:
# the medians of CPU time per presented frame over the busy seconds (the
# moving ones when none is busy) and over the floor's seconds, with the
# targets: a ratio of at most 3, 60 frames presented in every busy second
# (missed when no second is busy: the scene then cannot show it), under one
# core in each, and every changed map picture drawn; the walk also checks
# that it is busy (at least 80 % of its seconds after the first, which may
# still hold the walk's start), so that its 60-frame target is judged. The
# seconds begin a second after the entry into the world.
# Usage: scripts/bench-game-screen.sh <program> <floor program> <out.json> [seconds, default 25] [scenes, default "replay walking"]
set -euo pipefail
program=$(realpath "$1")
floor=$(realpath "$2")
out=$3
seconds=${4:-25}
scenes=${5:-replay walking}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/brisquel-gamescreen-XXXXXX")
server_pid=
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=
  fi
}
trap 'stop_server; rm -rf "$work"' EXIT
# The walk's speed on the test world: a step of 250 ms on its ground.
walk_speed=300
# The walk's square in the test world: clear of its walls, each corner within
# the map the player sees from the one before.
walk_corners='{ { x = 1000, y = 1003, z = 7 }, { x = 994, y = 1003, z = 7 }, { x = 994, y = 1009, z = 7 }, { x = 1000, y = 1009, z = 7 } }'

# The window, the options and the probe's state, before a scene starts.
probe_head() {
  cat <<LUA
g_window.resize({ width = 1280, height = 800 })
Options.apply({ vsync = false, fullscreen = false, frameRateLimit = 60, volumes = {} })
local seconds, lastCpu, lastWall, samples, walking, lastMap, lastSwaps = 0, nil, nil, 0, 0, nil, nil
LUA
}

# One line a second while the game is on; the game ends after the seconds
# asked for, and the program with it.
probe_seconds() {
  cat <<LUA
g_dispatcher.cycleEvent(function()
  local player = g_game.isOnline() and g_game.getLocalPlayer()
  if not player then return end
  samples = samples + 1
  for _, creature in ipairs(g_map.getSpectators(player:getPosition(), false)) do
    if creature:isWalking() then
      walking = walking + 1
      break
    end
  end
end, 100)
local function readSecond()
  local cpu, wall, map, swaps = os.clock(), g_clock.realMicros() / 1000, g_atlas.getFrameCounts("map"), g_window.getSwapCount()
  if lastCpu then
    -- Presented in this very second (the frame-rate counter's second is its
    -- own), counted as the floor counts its own.
    local fps = swaps - lastSwaps
    local prepared, changed = map.prepared - lastMap.prepared, map.handedOver - lastMap.handedOver
    local busy = changed >= 57 or (prepared < 57 and changed >= 1 and changed >= prepared - 1)
    print(string.format("fps %d cpu-ms-per-frame %.2f core %.2f map %d %d %d%s%s", fps, fps > 0 and (cpu - lastCpu) * 1000 / fps or 0,
      (cpu - lastCpu) * 1000 / math.max(1, wall - lastWall), prepared, changed, map.drawn - lastMap.drawn,
      samples >= 9 and walking * 2 >= samples and " moving" or "", busy and " busy" or ""))
  end
  lastCpu, lastWall, samples, walking, lastMap, lastSwaps = cpu, wall, 0, 0, map, swaps
  seconds = seconds + 1
  -- The game ends first (the next tick exits): a creature still walking at
  -- the exit keeps queuing its walk step, which the shutdown would run forever.
  if seconds > $seconds then g_game.forceLogout() end
end
-- A second is read at the first frame presented once a second has passed, as
-- the floor reads its own: each second then holds whole frames, and a steady
-- 60 a second reads 60 or 61 whatever the phase of this event against the
-- frames. Read at a fixed tick, a second would take a frame less whenever
-- the tick fell just before a present and the one before just after one. A
-- still screen presents nothing: then the second is read 50 ms late at most.
-- The first second begins a second after the game did: the entry into it
-- (the map's first description, the first pictures) is not a second played.
local dueSwaps, entered
g_dispatcher.cycleEvent(function()
  if not g_game.isOnline() then
    if lastCpu then g_app.exit() end
    return
  end
  local now = g_clock.realMicros() / 1000
  entered = entered or now
  if now - entered < 1000 or lastWall and now - lastWall < 1000 then return end
  dueSwaps = dueSwaps or g_window.getSwapCount()
  if lastWall and g_window.getSwapCount() == dueSwaps and now - lastWall < 1050 then return end
  dueSwaps = nil
  readSecond()
end, 1)
LUA
}

# The shipped recording, played from the login window.
scene_replay() {
  mkdir "$work/game"
  cp -r "$root/data/." "$work/game/"
  {
    probe_head
    echo 'g_dispatcher.scheduleEvent(function() Replays.play("demo-1100.rec") end, 1000)'
    probe_seconds
  } >>"$work/game/init.lua"
  echo "cd \"$work/game\" && \"$program\" \"--user-dir=$work/user\" 2>&1 | grep --line-buffered -E \"^fps \" >\"$work/game.txt\"" >>"$work/both.sh"
}

# The test world, and in the user directory what a player adds for it: the
# version's game data files and the server's key. Then the login as a player
# fills it in, Return on the character list, and the walk.
scene_walking() {
  mkdir "$work/walk" "$work/walk-user"
  cp -r "$root/data/." "$work/walk/"
  python3 -S "$root/tests/support/worldserver.py" 1100 "$work/world.json" "$work/world-events.log" --speed "$walk_speed" \
    >"$work/world.out" 2>&1 &
  server_pid=$!
  for _ in $(seq 300); do
    [ -f "$work/world.json" ] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -f "$work/world.json" ]; then
    cat "$work/world.out" >&2
    echo "game screen: the test world did not start" >&2
    exit 1
  fi
  python3 "$root/tests/support/thingdata.py" "$work/walk-user/things/1100" >/dev/null
  python3 - "$root/tests/support" "$work/world.json" "$work/walk-user/servers.ini" >"$work/login.lua" <<'PY'
import json, sys
sys.path.insert(0, sys.argv[1])
import worldserver
with open(sys.argv[2]) as f:
    info = json.load(f)
with open(sys.argv[3], "w") as out:
    out.write("[Test world]\nserver = http://127.0.0.1\nport = %d\nrsaModulus = %s\nrsaExponent = %s\n"
              % (info["loginPort"], info["rsaModulus"], info["rsaExponent"]))
fields = {"accountEdit": worldserver.ACCOUNT, "passwordEdit": worldserver.PASSWORD, "serverEdit": "http://127.0.0.1",
          "portEdit": str(info["loginPort"]), "versionEdit": "1100"}
print("local loginFields = { %s }" % ", ".join('%s = "%s"' % item for item in fields.items()))
PY
  {
    probe_head
    cat "$work/login.lua"
    cat <<LUA
g_dispatcher.scheduleEvent(function()
  local window = EnterGame.getWindow()
  for id, value in pairs(loginFields) do window:getChildById(id):setText(value) end
  EnterGame.doLogin()
end, 1000)
-- A login that does not get in would leave the program waiting for good.
g_dispatcher.scheduleEvent(function()
  if not g_game.isOnline() then
    print("walking: not in the test world 30 s after the start")
    g_app.exit()
  end
end, 30000)
-- Once the character list has the characters: the first one enters. Then
-- corner to corner: the next auto-walk goes out as the player reaches a
-- corner, while its last step is still drawn, so the walk does not stop.
local corners, corner, entering = $walk_corners, 1, false
g_dispatcher.cycleEvent(function()
  if not g_game.isOnline() then
    if not entering and CharacterList.getCount() > 0 then
      entering = true
      CharacterList.enter()
    end
    return
  end
  local player = g_game.getLocalPlayer()
  if not player then return end
  local here, target = player:getPosition(), corners[corner]
  if here.x == target.x and here.y == target.y and here.z == target.z then
    corner = corner % #corners + 1
    target = corners[corner]
    player:stopAutoWalk()
  end
  if not player:isAutoWalking() then player:autoWalk(target, false) end
end, 20)
LUA
    probe_seconds
  } >>"$work/walk/init.lua"
  echo "cd \"$work/walk\" && \"$program\" \"--user-dir=$work/walk-user\" 2>&1 | grep --line-buffered -E \"^(fps|walking:) \" >\"$work/walk.txt\"" >>"$work/both.sh"
}

export HOME="$work" ALSOFT_DRIVERS=null GALLIUM_DRIVER=${GALLIUM_DRIVER:-llvmpipe}
# All on one display, one after the other: the floor first, then each scene.
cat >"$work/both.sh" <<SH
set -u
"$floor" 12 1280 800 >"$work/floor.txt"
SH
for scene in $scenes; do
  case $scene in
    replay) scene_replay ;;
    walking) scene_walking ;;
    *) echo "game screen: no scene \"$scene\" (replay, walking)" >&2; exit 2 ;;
  esac
done
bash "$root/scripts/with-display.sh" bash "$work/both.sh" || true
stop_server
python3 - "$work/floor.txt" "$out" "$work/game.txt" "$work/walk.txt" <<'PY'
import json, os, statistics, sys

def seconds(path, skip):
    rows = []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 6 and parts[0] == "fps":
                row = {"fps": int(parts[1]), "ms": float(parts[3]), "core": float(parts[5]), "moving": "moving" in parts[6:], "busy": "busy" in parts[6:]}
                if len(parts) >= 10 and parts[6] == "map":
                    row.update(prepared=int(parts[7]), changed=int(parts[8]), drawn=int(parts[9]))
                rows.append(row)
    return rows[skip:]

def entry(name, rows, extra):
    ms = statistics.median(r["ms"] for r in rows)
    b = {"name": name, "run_name": name, "run_type": "aggregate", "aggregate_name": "median", "threads": 1,
         "cpu_time": ms, "real_time": ms, "time_unit": "ms", "repetitions": len(rows)}
    b.update(extra)
    return b

# The floor's first seconds pay its start (the driver's shader compilation).
floor = seconds(sys.argv[1], 2)
if not floor:
    sys.exit("game screen: no floor seconds measured")
missing = []

def scene(label, name, path, walk):
    """The pair of one scene; None when it was not asked for or measured nothing."""
    if not os.path.exists(path):
        return None
    played = seconds(path, 0)
    busy = [r for r in played if r["busy"]]
    game = busy or [r for r in played if r["moving"]]
    if not game:
        with open(path) as f:
            why = [line.strip() for line in f if not line.startswith("fps ")]
        print("%s: no busy or moving game seconds measured%s" % (label, "".join("; " + line for line in why)), file=sys.stderr)
        missing.append(name)
        return None
    print("%s, each second (fps / map pictures changed / ms per frame / core, * busy, + moving):" % label,
          " ".join("%d/%d/%.1f/%.2f%s" % (r["fps"], r.get("changed", 0), r["ms"], r["core"], "*" if r["busy"] else "+" if r["moving"] else "") for r in played))
    print("%s, CPU per frame over the %s seconds:" % (label, "busy" if busy else "moving (none is busy)"),
          " ".join("%d/%.1f/%.2f" % (r["fps"], r["ms"], r["core"]) for r in game))
    # A picture handed over in the last second may be drawn after the count.
    undrawn = sum(r.get("changed", 0) for r in played) - sum(r.get("drawn", 0) for r in played)
    checks = [
        {"what": "fewest frames presented in a busy second" if busy else "fewest frames presented in a busy second (no second changed the map's picture in each 1/60 s)",
         "value": min(r["fps"] for r in busy) if busy else 0, "at_least": 60},
        {"what": "most of a core in a %s second" % ("busy" if busy else "moving"), "value": max(r["core"] for r in game), "below": 1.0},
        {"what": "map pictures changed but never drawn", "value": undrawn, "below": 2},
    ]
    if walk:
        # The first second holds the entry into the world.
        walked = played[1:]
        checks.append({"what": "share of the walk's seconds that are busy",
                       "value": round(sum(r["busy"] for r in walked) / max(1, len(walked)), 2), "at_least": 0.8})
    return [entry(name + "/1280x800", game, {"target_ratio": 3.0, "checks": checks}),
            entry(name + "_Baseline/1280x800", floor, {})]

pairs = [scene("game screen", "GameScreenReplay", sys.argv[3], False),
         scene("game screen walking", "GameScreenWalking", sys.argv[4], True)]
print("floor, each second:", " ".join("%d/%.1f/%.2f" % (r["fps"], r["ms"], r["core"]) for r in floor))
# The scenes that measured something, even when another did not.
with open(sys.argv[2], "w") as f:
    json.dump({"benchmarks": [b for pair in pairs if pair for b in pair]}, f)
if missing:
    sys.exit(1)
PY
