#!/usr/bin/env bash
# The game-screen benchmark: the shipped recording replayed in the real
# program under Mesa's software driver (llvmpipe unless GALLIUM_DRIVER says
# otherwise), window 1280 × 800, no vertical sync, 60 frames a second at
# most, against its floor measured in the same run on the same display: a
# bare SDL2 + GL window of the same size presenting 60 frames a second of one
# full-window textured quad (bench/gamescreen/fullwindowfloor.c).
#
# Each second is one line "fps N cpu-ms-per-frame X core Y map P C D
# [moving] [busy]": frames presented (buffer swaps in that second), process
# CPU time per presented frame,
# share of one core; the map's frames prepared, handed over (its picture
# changed) and drawn in that second. A second is busy when the map's picture
# changed in each 1/60 s of it: at least 57 changes (95 % of 60, for the
# second's edges), or, when the frames before were too slow to present for
# 57 preparations, a change at every preparation but one. A second is moving
# when a creature in the player's view was walking at half its tenths or
# more; a walk changes the picture only as often as the creature moves a
# pixel or its animation turns, so a moving second is not busy by itself.
# Writes the figures as a benchmark pair, "GameScreenReplay" and its
# "_Baseline", in Google Benchmark's JSON form for scripts/bench-ratios.py:
# the medians of CPU time per presented frame over the busy seconds (the
# moving ones when none is busy) and over the floor's seconds, with the
# targets: a ratio of at most 3, 60 frames presented in every busy second
# (missed when no second is busy: the replay then cannot show it), under one
# core in each, and every changed map picture drawn.
# Usage: scripts/bench-game-screen.sh <program> <floor program> <out.json> [seconds, default 25]
set -euo pipefail
program=$(realpath "$1")
floor=$(realpath "$2")
out=$3
seconds=${4:-25}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/brisquel-gamescreen-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/game"
cp -r "$root/data/." "$work/game/"
cat >>"$work/game/init.lua" <<LUA
g_window.resize({ width = 1280, height = 800 })
Options.apply({ vsync = false, fullscreen = false, frameRateLimit = 60, volumes = {} })
local seconds, lastCpu, lastWall, samples, walking, lastMap, lastSwaps = 0, nil, nil, 0, 0, nil, nil
g_dispatcher.scheduleEvent(function() Replays.play("demo-1100.rec") end, 1000)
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
g_dispatcher.cycleEvent(function()
  if not g_game.isOnline() then
    if lastCpu then g_app.exit() end
    return
  end
  local cpu, wall, map, swaps = os.clock(), g_clock.millis(), g_atlas.getFrameCounts("map"), g_window.getSwapCount()
  if lastCpu then
    -- Presented in this very second: the frame-rate counter's second is its own.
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
end, 1000)
LUA
export HOME="$work" ALSOFT_DRIVERS=null GALLIUM_DRIVER=${GALLIUM_DRIVER:-llvmpipe}
# Both on one display, one after the other: the floor first, then the game.
cat >"$work/both.sh" <<SH
set -u
"$floor" 12 1280 800 >"$work/floor.txt"
cd "$work/game" && "$program" "--user-dir=$work/user" 2>&1 | grep --line-buffered -E "^fps " >"$work/game.txt"
SH
bash "$root/scripts/with-display.sh" bash "$work/both.sh" || true
python3 - "$work/floor.txt" "$work/game.txt" "$out" <<'PY'
import json, statistics, sys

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

# The floor's first seconds pay its start (the driver's shader compilation).
floor = seconds(sys.argv[1], 2)
played = seconds(sys.argv[2], 0)
busy = [r for r in played if r["busy"]]
game = busy or [r for r in played if r["moving"]]
if not floor or not game:
    sys.exit("game screen: no %s seconds measured" % ("floor" if not floor else "busy or moving game"))
print("game screen, each second (fps / map pictures changed / ms per frame / core, * busy, + moving):",
      " ".join("%d/%d/%.1f/%.2f%s" % (r["fps"], r.get("changed", 0), r["ms"], r["core"], "*" if r["busy"] else "+" if r["moving"] else "") for r in played))
print("game screen, CPU per frame over the %s seconds:" % ("busy" if busy else "moving (none is busy)"),
      " ".join("%d/%.1f/%.2f" % (r["fps"], r["ms"], r["core"]) for r in game))
print("floor, each second:", " ".join("%d/%.1f/%.2f" % (r["fps"], r["ms"], r["core"]) for r in floor))

def entry(name, rows, extra):
    ms = statistics.median(r["ms"] for r in rows)
    b = {"name": name, "run_name": name, "run_type": "aggregate", "aggregate_name": "median", "threads": 1,
         "cpu_time": ms, "real_time": ms, "time_unit": "ms", "repetitions": len(rows)}
    b.update(extra)
    return b

# A picture handed over in the last second may be drawn after the count.
undrawn = sum(r.get("changed", 0) for r in played) - sum(r.get("drawn", 0) for r in played)
checks = [
    {"what": "fewest frames presented in a busy second" if busy else "fewest frames presented in a busy second (no second changed the map's picture in each 1/60 s)",
     "value": min(r["fps"] for r in busy) if busy else 0, "at_least": 60},
    {"what": "most of a core in a %s second" % ("busy" if busy else "moving"), "value": max(r["core"] for r in game), "below": 1.0},
    {"what": "map pictures changed but never drawn", "value": undrawn, "below": 2},
]
with open(sys.argv[3], "w") as f:
    json.dump({"benchmarks": [entry("GameScreenReplay/1280x800", game, {"target_ratio": 3.0, "checks": checks}),
                              entry("GameScreenReplay_Baseline/1280x800", floor, {})]}, f)
PY
