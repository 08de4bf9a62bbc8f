#!/usr/bin/env bash
# The game-screen benchmark: scenes played in the real program under Mesa's
# software driver (llvmpipe unless GALLIUM_DRIVER says otherwise), window
# 1280 × 800 (or the size a scene names after an "@", as "walking@1920x1080"),
# against their floor measured in the same run on the same display (an Xvfb
# screen of the script's own, 1920 × 1200, so that the largest window fits):
# a bare SDL2 + GL window of the same size presenting 60 frames a
# second of one full-window textured quad (bench/gamescreen/fullwindowfloor.c),
# on as many drawing threads as the program asks the driver for (at most 4,
# SoftwareRasterizer::MostThreads, unless LP_NUM_THREADS is set). The floor
# runs before the scenes and again after each, so that it sees the machine's
# load as they do. Today's floor on the driver's own thread count (one a
# processor) is measured beside it and reported, without a target.
# - "replay": the shipped recording replayed from the login window.
# - "walking": the program logged into the test world
#   (tests/support/worldserver.py) through the login window and the
#   character list, standing still for a few seconds, then the player walking
#   a square of six-tile sides without pause (auto-walk from corner to
#   corner) at speed 300, a step of 250 ms on that world's ground, so that
#   the camera moves more than a pixel in each 1/60 s and the map's picture
#   changes in each.
# - "dark": the same in a dark world (the world light at 40, a night or a
#   cave), where the light map is drawn over the map.
# - "idle": standing in the test world with the options' defaults (vertical
#   sync, no frame-rate limit), as a player who just logged in.
# The first three run without vertical sync at 60 frames a second at most.
#
# Each second is one line "fps N cpu-ms-per-frame X core Y map P C D
# [moving] [busy] [still]": frames presented (buffer swaps in that second,
# which ends at the first present once a second has passed, as the floor's
# own seconds end), process CPU time per presented frame, share of one core;
# the map's frames prepared, handed over (its picture changed) and drawn in
# that second. A second is busy when the map's picture changed in each 1/60 s
# of it: at least 57 changes (95 % of 60, for the second's edges), or, when
# the frames before were too slow to present for 57 preparations, a change at
# every preparation but one. A second is moving when a creature in the
# player's view was walking at half its tenths or more; a walk changes the
# picture only as often as the creature moves a pixel or its animation
# turns, so a moving second is not busy by itself. A second is still while
# the player has not started walking.
# Writes one benchmark pair a scene, "GameScreenReplay", "GameScreenWalking",
# "GameScreenWalkingDark" and "GameScreenIdle", each with its "_Baseline"
# (the floor at the scene's size), named "/<width>x<height>", in Google
# Benchmark's JSON form for scripts/bench-ratios.py: the medians of CPU time
# per presented frame over the busy seconds (the moving ones when none is
# busy) and over the floor's seconds, with the targets: a ratio of at most 3;
# where the scene has busy seconds (the recording's map changes at most
# about 40 times in any second, so the replay has none), 60 frames presented
# in the median busy second and at least 59 in every one (a frame lost to
# the machine's scheduler is a hitch the floor meets too under load; a pause
# of the program's own loses more), or the floor's figures where the floor
# itself fell short of 60; in each busy or moving second at most 1.5 times
# the floor's share of a core; every changed map picture drawn, and within
# the second it changed. A share of a core is held against the floor's in
# the same run, as the ratio is: what a frame costs in cores is the
# machine's as much as the program's. The walks also check that they are
# busy (at least 80 % of their seconds after the first, which still holds
# the walk's start), so that the frame targets are judged, and that standing
# still costs at most 0.1 of the floor's share of a core; the dark walk costs
# at most 1.2 times the daylight walk's CPU a frame at the same size. Where
# both walks are asked for at a size, they run again one after the other
# (BENCH_DARK_PAIRS pairs in all, default 3, the later ones shorter): the
# machine's load drifts between scenes by as much as the difference judged,
# so the check takes the median of each pair's ratio.
# "GameScreenIdle" is the share of a core idle in the world (milliseconds of
# CPU a second) against the floor's, held below half of it (the 0.35 of a
# core the release program keeps to in the end-to-end session, where the
# floor takes 0.65).
# "GameScreenWalkingVsDriverThreads" is the daylight walk against the floor
# on the driver's own thread count.
# The seconds begin a second after the entry into the world.
# Usage: scripts/bench-game-screen.sh <program> <floor program> <out.json> [seconds, default 25]
#   [scenes, default "replay walking dark idle walking@1920x1080"]
set -euo pipefail
program=$(realpath "$1")
floor=$(realpath "$2")
out=$3
seconds=${4:-25}
scenes=${5:-replay walking dark idle walking@1920x1080}
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/bench-world.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/brisquel-gamescreen-XXXXXX")
# Each scene's world writes its process id into "<scene>-world.pid".
stop_servers() {
  local file
  for file in "$work"/*-world.pid; do
    [ -f "$file" ] || continue
    kill "$(cat "$file")" 2>/dev/null || true
    rm -f "$file"
  done
}
trap 'stop_servers; rm -rf "$work"' EXIT
# The walk's speed on the test world: a step of 250 ms on its ground.
walk_speed=300
# The seconds the walks stand still first.
still_seconds=6
# The later runs of the two walks (below) serve the dark walk's check against
# the daylight one, a ratio of each run's median: they stand still for less
# and walk for 15 seconds. Standing in the world with the player's defaults
# takes 12 seconds, whose median it is judged by.
repeat_still_seconds=2
repeat_seconds=15
idle_seconds=12
# The world light of the dark walk (its intensity; the test world's own is 255).
dark_light=40
# The daylight and dark walks at a size, one after the other, as often.
dark_pairs=${BENCH_DARK_PAIRS:-3}
# The floor's drawing threads: the program's own choice (SoftwareRasterizer),
# one a processor up to 4, or the count the environment sets for both.
processors=$(getconf _NPROCESSORS_ONLN)
floor_threads=${LP_NUM_THREADS:-$((processors < 4 ? processors : 4))}

# The window, the options and the probe's state, before a scene starts: the
# options of the benchmark ("bench") or the player's defaults ("defaults"),
# the seconds standing still and the seconds played after them, the window's
# size ("1280x800").
probe_head() {
  echo "g_window.resize({ width = ${4%x*}, height = ${4#*x} })"
  if [ "$1" = bench ]; then
    echo 'Options.apply({ vsync = false, fullscreen = false, frameRateLimit = 60, volumes = {} })'
  fi
  cat <<LUA
local seconds, lastCpu, lastWall, samples, walking, lastMap, lastSwaps = 0, nil, nil, 0, 0, nil, nil
local stillSeconds, playedSeconds = $2, $3
-- What the scene does once the still seconds are over (the walk), if anything.
local afterStill
LUA
}

# One line a second while the game is on; the game ends after the seconds
# asked for, and the program with it.
probe_seconds() {
  cat <<'LUA'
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
    print(string.format("fps %d cpu-ms-per-frame %.2f core %.2f map %d %d %d%s%s%s", fps, fps > 0 and (cpu - lastCpu) * 1000 / fps or 0,
      (cpu - lastCpu) * 1000 / math.max(1, wall - lastWall), prepared, changed, map.drawn - lastMap.drawn,
      samples >= 9 and walking * 2 >= samples and " moving" or "", busy and " busy" or "", seconds <= stillSeconds and " still" or ""))
  end
  lastCpu, lastWall, samples, walking, lastMap, lastSwaps = cpu, wall, 0, 0, map, swaps
  seconds = seconds + 1
  if seconds > stillSeconds and afterStill then
    afterStill()
    afterStill = nil
  end
  -- The game ends first (the next tick exits): a creature still walking at
  -- the exit keeps queuing its walk step, which the shutdown would run forever.
  if seconds > stillSeconds + playedSeconds then g_game.forceLogout() end
end
-- A second is read at the first frame presented once a second has passed, as
-- the floor reads its own: each second then holds whole frames, and a steady
-- 60 a second reads 60 or 61 whatever the phase of this event against the
-- frames. Read at a fixed tick, a second would take a frame less whenever
-- the tick fell just before a present and the one before just after one. A
-- still screen presents nothing: then the second is read 50 ms late at most.
-- The first second begins a second after the game did: the entry into it
-- (the map's first description, the first pictures) is not a second played.
-- Between the reads the probe sleeps until the next second is due and looks
-- each millisecond only from then on: a tick of 1 ms all along would wake
-- the logic loop 1,000 times a second, which standing still costs more than
-- anything the program does then.
local dueSwaps, entered
local function watch()
  if not g_game.isOnline() then
    if lastCpu then g_app.exit() end
    return 50
  end
  local now = g_clock.realMicros() / 1000
  entered = entered or now
  if now - entered < 1000 then return math.ceil(entered + 1000 - now) end
  if lastWall and now - lastWall < 1000 then return math.ceil(lastWall + 1000 - now) end
  dueSwaps = dueSwaps or g_window.getSwapCount()
  if lastWall and g_window.getSwapCount() == dueSwaps and now - lastWall < 1050 then return 1 end
  dueSwaps = nil
  readSecond()
  return math.ceil(lastWall + 1000 - g_clock.realMicros() / 1000)
end
local function tick() g_dispatcher.scheduleEvent(tick, math.max(1, watch())) end
tick()
LUA
}

# The floor for some seconds on the program's drawing threads ("program") or
# the driver's own count ("driver") at a size ("1280x800"), appended to its
# file after a "run" line.
floor_run() {
  local threads="LP_NUM_THREADS=$floor_threads"
  [ "$2" = driver ] && threads="-u LP_NUM_THREADS"
  echo "echo run >>\"$work/floor-$2-$3.txt\"; env $threads \"$floor\" $1 ${3%x*} ${3#*x} >>\"$work/floor-$2-$3.txt\"" >>"$work/both.sh"
}

# The shipped recording, played from the login window.
scene_replay() {
  local run=replay-$1
  mkdir "$work/$run"
  cp -r "$root/data/." "$work/$run/"
  {
    probe_head bench 0 "$seconds" "$1"
    echo 'g_dispatcher.scheduleEvent(function() Replays.play("demo-1100.rec") end, 1000)'
    probe_seconds
  } >>"$work/$run/init.lua"
  echo "cd \"$work/$run\" && \"$program\" \"--user-dir=$work/$run-user\" 2>&1 | grep --line-buffered -E \"^fps \" >\"$work/$run.txt\"" >>"$work/both.sh"
}

# The login as a player fills it in and Return on the character list; then,
# in a scene that walks, the walk after its still seconds. The scene's test
# world (at the world light given) starts when the scene does, not at the
# set-up: a world started then would have to outlive every scene before it.
# Its start (scene-start.sh) puts into the user directory what a player adds
# for it and the login fields into init.lua, between the probe's head and
# the rest; the world stops when the scene ends.
# Usage: scene_world <scene> <world light> <options> <seconds still> walk|still <size> [run] [seconds walked]
scene_world() {
  local scene=$1-$6${7:+-$7} light=$2 options=$3 still=$4 walk=$5 size=$6 played=${8:-$seconds}
  mkdir "$work/$scene"
  cp -r "$root/data/." "$work/$scene/"
  if [ "$walk" = walk ]; then probe_head "$options" "$still" "$played" "$size"; else probe_head "$options" "$still" 0 "$size"; fi >"$work/$scene-head.lua"
  {
    cat <<'LUA'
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
-- Once the character list has the characters: the first one enters. In the
-- game the watch ends: its wakes would be measured standing still.
local entering, enterWatch = false, nil
enterWatch = g_dispatcher.cycleEvent(function()
  if not g_game.isOnline() and not entering and CharacterList.getCount() > 0 then
    entering = true
    CharacterList.enter()
  end
  if g_game.isOnline() then enterWatch:cancel() end
end, 20)
LUA
    if [ "$walk" = walk ]; then
      corner_walk_lua
      cat <<'LUA'
-- The walk starts after the still seconds, which its wakes would be measured in.
afterStill = function()
  g_dispatcher.cycleEvent(function()
    local player = g_game.isOnline() and g_game.getLocalPlayer()
    if player then walkCorners(player) end
  end, 20)
end
LUA
    fi
    probe_seconds
  } >"$work/$scene-play.lua"
  cat >"$work/$scene-start.sh" <<SH
set -euo pipefail
. "$root/scripts/bench-world.sh"
start_test_world "$root" "game screen ($scene)" "$work/$scene-world.json" "$work/$scene-events.log" "$work/$scene-world.out" \\
  "$work/$scene-user" "$work/$scene-login.lua" --speed "$walk_speed" --light "$light"
echo "\$test_world_pid" >"$work/$scene-world.pid"
cat "$work/$scene-head.lua" "$work/$scene-login.lua" "$work/$scene-play.lua" >>"$work/$scene/init.lua"
SH
  cat >>"$work/both.sh" <<SH
if bash "$work/$scene-start.sh"; then
  cd "$work/$scene" && "$program" "--user-dir=$work/$scene-user" 2>&1 | grep --line-buffered -E "^(fps|walking:) " >"$work/$scene.txt"
else
  echo "walking: the test world did not start" >"$work/$scene.txt"
fi
[ -f "$work/$scene-world.pid" ] && kill "\$(cat "$work/$scene-world.pid")" 2>/dev/null; rm -f "$work/$scene-world.pid"
SH
}

export HOME="$work" ALSOFT_DRIVERS=null GALLIUM_DRIVER=${GALLIUM_DRIVER:-llvmpipe}
# All on one display, one after the other: the floors first (at each size a
# scene asks for; the driver's own count at 1280 × 800), then each scene
# followed by the floor again at its size.
echo "set -u" >"$work/both.sh"
sizes=$(for scene in $scenes; do case $scene in *@*) echo "${scene#*@}" ;; *) echo 1280x800 ;; esac; done | awk '!seen[$0]++')
for size in $sizes; do
  floor_run 12 program "$size"
done
floor_run 12 driver 1280x800
for scene in $scenes; do
  size=1280x800
  case $scene in *@*) size=${scene#*@}; scene=${scene%@*} ;; esac
  case $size in [1-9]*x[1-9]*) ;; *) echo "game screen: no window size \"$size\" (as 1920x1080)" >&2; exit 2 ;; esac
  case $scene in
    replay) scene_replay "$size" ;;
    walking) scene_world walking 255 bench "$still_seconds" walk "$size" ;;
    dark) scene_world dark "$dark_light" bench "$still_seconds" walk "$size" ;;
    idle) scene_world idle 255 defaults "$idle_seconds" still "$size" ;;
    *) echo "game screen: no scene \"$scene\" (replay, walking, dark, idle)" >&2; exit 2 ;;
  esac
  floor_run 6 program "$size"
done
# The walks again, daylight then dark, at each size that asked for both;
# the runs after the first are named "-2", "-3", and so on.
asked_at() {
  local scene
  for scene in $scenes; do
    case $scene in *@*) ;; *) scene=$scene@1280x800 ;; esac
    if [ "$scene" = "$1@$2" ]; then return 0; fi
  done
  return 1
}
for size in $sizes; do
  if ! asked_at walking "$size" || ! asked_at dark "$size"; then continue; fi
  for run in $(seq 2 "$dark_pairs"); do
    scene_world walking 255 bench "$repeat_still_seconds" walk "$size" "$run" "$repeat_seconds"
    floor_run 6 program "$size"
    scene_world dark "$dark_light" bench "$repeat_still_seconds" walk "$size" "$run" "$repeat_seconds"
    floor_run 6 program "$size"
  done
done
# A screen of its own, large enough for every window size asked for.
env -u DISPLAY BRISQUEL_XVFB_SCREEN=1920x1200x24 bash "$root/scripts/with-display.sh" bash "$work/both.sh" || true
stop_servers
echo "game screen: the floor on $floor_threads drawing threads (the program's), beside it on the driver's own count"
python3 - "$work" "$out" "$scenes" <<'PY'
import json, os, statistics, sys

work, out = sys.argv[1], sys.argv[2]
# Each scene asked for, with its window size.
asked = [(s.split("@") + ["1280x800"])[:2] for s in sys.argv[3].split()]

def seconds(path):
    rows = []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 6 and parts[0] == "fps":
                tags = parts[6:]
                row = {"fps": int(parts[1]), "ms": float(parts[3]), "core": float(parts[5]),
                       "moving": "moving" in tags, "busy": "busy" in tags, "still": "still" in tags}
                if len(parts) >= 10 and parts[6] == "map":
                    row.update(prepared=int(parts[7]), changed=int(parts[8]), drawn=int(parts[9]))
                rows.append(row)
    return rows

def floor_seconds(path):
    """Each run's seconds but its first two, which pay its start (the driver's shader compilation)."""
    runs = []
    if not os.path.exists(path):
        return []
    with open(path) as f:
        for line in f:
            if line.strip() == "run":
                runs.append([])
            elif line.startswith("fps ") and runs:
                parts = line.split()
                runs[-1].append({"fps": int(parts[1]), "ms": float(parts[3]), "core": float(parts[5])})
    return [r for run in runs for r in run[2:]]

def entry(name, rows, extra, key="ms"):
    value = statistics.median(r[key] for r in rows)
    b = {"name": name, "run_name": name, "run_type": "aggregate", "aggregate_name": "median", "threads": 1,
         "cpu_time": value, "real_time": value, "time_unit": "ms", "repetitions": len(rows)}
    b.update(extra)
    return b

def spread(rows, key="ms"):
    values = sorted(r[key] for r in rows)
    return "%.2f-%.2f" % (values[0], values[-1]) if values else "-"

def each(rows):
    return " ".join("%d/%.1f/%.2f" % (r["fps"], r["ms"], r["core"]) for r in rows)

floors = {}
for size in dict.fromkeys(size for _, size in asked):
    floors[size] = floor_seconds(os.path.join(work, "floor-program-%s.txt" % size))
    if not floors[size]:
        sys.exit("game screen: no floor seconds measured at %s" % size)
    print("floor at %s on the program's drawing threads, each second (fps / ms per frame / core; spread %s ms):" % (size, spread(floors[size])),
          each(floors[size]))
driver_floor = floor_seconds(os.path.join(work, "floor-driver-1280x800.txt"))
print("floor at 1280x800 on the driver's own drawing threads, each second (spread %s ms):" % spread(driver_floor), each(driver_floor))
missing = []

def played_seconds(scene):
    path = os.path.join(work, scene + ".txt")
    return (seconds(path) if os.path.exists(path) else None), path

def played_runs(scene):
    """The seconds of each run of a scene, the first run's file named as the
    scene, the later ones "-2", "-3" and so on; None when it did not run."""
    first, path = played_seconds(scene)
    if first is None:
        return None, path
    runs, run = [first], 2
    while True:
        more, _ = played_seconds("%s-%d" % (scene, run))
        if more is None:
            return runs, path
        runs.append(more)
        run += 1

def said(path):
    with open(path) as f:
        return "".join("; " + line.strip() for line in f if not line.startswith("fps "))

def print_seconds(label, rows):
    print("%s, each second (fps / map pictures changed / ms per frame / core, * busy, + moving, . still):" % label,
          " ".join("%d/%d/%.1f/%.2f%s" % (r["fps"], r.get("changed", 0), r["ms"], r["core"],
                                          "*" if r["busy"] else "+" if r["moving"] else "." if r["still"] else "") for r in rows))

walk_ms = {}
# The checks of a share of a core are held against the floor's share in the
# same run (the median of its seconds at the scene's size), which is what
# the machine itself needs for a frame: the floor takes 0.5 to 0.9 of a core
# on the developers' machine and 1.6 (3 at 1920 x 1080) on a loaded one.
# The bounds keep what the checks were in cores where the floor takes 0.65:
# a busy second under a core (1.5 times the floor's), standing still 0.05 of
# a core at most (0.08 of the floor's, 0.1 with room) and idle with the
# player's defaults under 0.35 (0.5 of the floor's).
CoreOfFloor, StillOfFloor, IdleOfFloor = 1.5, 0.1, 0.5

def scene(label, name, scene_name, walk, size):
    """The pairs of one scene that moves; none when it was not asked for or measured nothing."""
    floor = floors[size]
    label = "%s at %s" % (label, size)
    runs, path = played_runs(scene_name + "-" + size)
    if runs is None:
        return []
    played = [r for run in runs for r in run]
    still = [r for r in played if r["still"]]
    # A walk's first second holds its start.
    walked_runs = [[r for r in run if not r["still"]][1 if walk else 0:] for run in runs]
    walked = [r for run in walked_runs for r in run]
    busy = [r for r in walked if r["busy"]]
    game = busy or [r for r in walked if r["moving"]]
    # Each run's median, over the kind of seconds the pooled figure takes
    # (None for a run that has none, so that the runs keep their places).
    kind = "busy" if busy else "moving"
    run_ms = []
    for run in walked_runs:
        rows = [r["ms"] for r in run if r[kind]]
        run_ms.append(statistics.median(rows) if rows else None)
    if not game:
        print("%s: no busy or moving game seconds measured%s" % (label, said(path)), file=sys.stderr)
        missing.append(name)
        return []
    print_seconds(label, played)
    print("%s, CPU per frame over the %s seconds (spread %s ms):" % (label, kind, spread(game)), each(game))
    # A picture handed over in a run's last second may be drawn after the count.
    undrawn = max(sum(r.get("changed", 0) for r in run) - sum(r.get("drawn", 0) for r in run) for run in runs)
    # One handed over at a second's end is drawn at the next one's start.
    late = max(r.get("changed", 0) - r.get("drawn", 0) for r in game)
    # The machine's own measure: what the floor needs here, in the same run.
    floor_core = statistics.median(r["core"] for r in floor)
    floor_fewest, floor_fps = min(r["fps"] for r in floor), statistics.median(r["fps"] for r in floor)
    checks = []
    if busy:
        # The pace held: 60 frames in the median busy second. A single frame
        # lost is a hitch of the machine's (its scheduler held the program
        # back for a frame or two, as it does the floor under load); a pause
        # of the program's own loses more.
        checks.append({"what": "frames presented in a busy second (median; 60, or the floor's where it fell short: %g)" % floor_fps,
                       "value": statistics.median(r["fps"] for r in busy), "at_least": min(60, floor_fps)})
        checks.append({"what": "fewest frames presented in a busy second (one fewer than 60, or than the floor's fewest "
                               "where it fell short: %d)" % floor_fewest,
                       "value": min(r["fps"] for r in busy), "at_least": min(60, floor_fewest) - 1})
    checks += [
        {"what": "most of a core in a %s second, against the floor's share of a core (its median, %.2f)" % (kind, floor_core),
         "value": round(max(r["core"] for r in game) / floor_core, 2), "below": CoreOfFloor},
        {"what": "map pictures changed but never drawn (the most of a run)", "value": undrawn, "below": 2},
        {"what": "most map pictures changed in a %s second but not drawn within it" % kind, "value": late, "below": 2},
    ]
    if walk:
        checks.append({"what": "share of the walk's seconds that are busy",
                       "value": round(sum(r["busy"] for r in walked) / max(1, len(walked)), 2), "at_least": 0.8})
        if still:
            still_core = statistics.median(r["core"] for r in still)
            checks.append({"what": "share of a core standing still (median, %.2f), against the floor's (%.2f)" % (still_core, floor_core),
                           "value": round(still_core / floor_core, 3), "at_most": StillOfFloor})
        walk_ms[scene_name, size] = run_ms
        if scene_name == "dark" and ("walking", size) in walk_ms:
            # Each dark walk against the daylight walk run just before it.
            ratios = [dark / day for dark, day in zip(walk_ms["dark", size], walk_ms["walking", size]) if dark and day]
            if ratios:
                print("%s, CPU per frame against the daylight walk run before it, each pair:" % label,
                      " ".join("%.2f" % r for r in ratios))
                checks.append({"what": "CPU per frame walking in the dark against walking in daylight (median of %d pairs)" % len(ratios),
                               "value": round(statistics.median(ratios), 2), "at_most": 1.2})
    pairs = [entry(name + "/" + size, game, {"target_ratio": 3.0, "checks": checks}),
             entry(name + "_Baseline/" + size, floor, {})]
    if scene_name == "walking" and size == "1280x800" and driver_floor:
        pairs += [entry("GameScreenWalkingVsDriverThreads/1280x800", game, {}),
                  entry("GameScreenWalkingVsDriverThreads_Baseline/1280x800", driver_floor, {})]
    return pairs

def idle(label, name, size):
    """Standing in the world: the share of a core, as milliseconds of CPU a second."""
    floor = floors[size]
    label = "%s at %s" % (label, size)
    played, path = played_seconds("idle-" + size)
    if played is None:
        return []
    if not played:
        print("%s: no seconds measured%s" % (label, said(path)), file=sys.stderr)
        missing.append(name)
        return []
    print_seconds(label, played)
    idle_core, floor_core = statistics.median(r["core"] for r in played), statistics.median(r["core"] for r in floor)
    checks = [{"what": "share of a core idle in the world with the default settings (median, %.2f), against the floor's (%.2f)"
               % (idle_core, floor_core), "value": round(idle_core / floor_core, 3), "below": IdleOfFloor}]
    per_second = lambda rows: [dict(r, cpu=r["core"] * 1000) for r in rows]
    return [entry(name + "/" + size, per_second(played), {"checks": checks}, key="cpu"),
            entry(name + "_Baseline/" + size, per_second(floor), {}, key="cpu")]

pairs = []
# The daylight walk at a size before the dark one, which is held against it.
for scene_name, size in sorted(asked, key=lambda a: a[0] == "dark"):
    if scene_name == "replay":
        pairs += scene("game screen", "GameScreenReplay", "replay", False, size)
    elif scene_name == "walking":
        pairs += scene("game screen walking", "GameScreenWalking", "walking", True, size)
    elif scene_name == "dark":
        pairs += scene("game screen walking in the dark", "GameScreenWalkingDark", "dark", True, size)
    elif scene_name == "idle":
        pairs += idle("game screen idle", "GameScreenIdle", size)
# The scenes that measured something, even when another did not.
with open(out, "w") as f:
    json.dump({"benchmarks": pairs}, f)
if missing:
    sys.exit(1)
PY
