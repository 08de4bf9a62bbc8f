#!/usr/bin/env bash
# The soak of the world: the real program logged into the test world
# (tests/support/worldserver.py) through the login window and the character
# list, for a long session of walking and talk: the player walks a square of
# six-tile sides without pause (auto-walk from corner to corner, speed 300)
# and says a line every two seconds, which the world says back, among eight
# monsters of the world ("--creatures"): each steps about once a second, and
# they leave and new ones come from time to time, so that creatures come and
# go all session long. The map then takes a step's description four times a
# second, some eight creature moves a second and a creature's coming or going
# every few seconds, and the console a line of talk every second.
#
# The program reports its resident memory (VmRSS) every ten seconds. Written
# as the benchmark pair "GameSoak" in Google Benchmark's JSON form for
# scripts/bench-ratios.py: the largest figure after the first minute against
# the figure at the first minute (the baseline, once the world, its textures
# and the scripts are all loaded), with the target ratio 1.05: memory stays
# flat within 5 % for the rest of the session. Checked beside it: the session
# lasted, the player walked and talked at the pace above, the world's
# monsters stepped, came and went (its event log), the client saw creatures
# other than the player move on its map (it counts, every half second, the
# creatures on the map whose position changed), and the client logged no error.
# With BENCH_SOAK_SCREENSHOT=<file.png> the game screen a minute in is saved there.
# Usage: scripts/bench-soak.sh <program> <out.json> [seconds, default 600]
set -euo pipefail
program=$(realpath "$1")
out=$2
seconds=${3:-600}
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/bench-world.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/brisquel-soak-XXXXXX")
trap 'stop_test_world; rm -rf "$work"' EXIT
walk_speed=300
creatures=8

mkdir "$work/game"
cp -r "$root/data/." "$work/game/"
# The world outlives the session however long it is asked to be: the login and
# the way out take a few seconds more, and a forgotten world still ends.
start_test_world "$root" soak "$work/world.json" "$work/world-events.log" "$work/world.out" "$work/user" "$work/login.lua" \
  --speed "$walk_speed" --creatures "$creatures" --lifetime "$((seconds + 180))"
{
  echo 'g_window.resize({ width = 1280, height = 800 })'
  echo 'Options.apply({ vsync = false, fullscreen = false, frameRateLimit = 60, volumes = {} })'
  cat "$work/login.lua"
  corner_walk_lua
  cat <<LUA
g_dispatcher.scheduleEvent(function()
  local window = EnterGame.getWindow()
  for id, value in pairs(loginFields) do window:getChildById(id):setText(value) end
  EnterGame.doLogin()
end, 1000)
g_dispatcher.scheduleEvent(function()
  if not g_game.isOnline() then
    print("soak: not in the test world 30 s after the start")
    g_app.exit()
  end
end, 30000)
local function rss()
  local file = io.open("/proc/self/status")
  if not file then return 0 end
  local text = file:read("*a")
  file:close()
  return tonumber(text:match("VmRSS:%s*(%d+)")) or 0
end
local entering, entered, said = false, nil, 0
g_dispatcher.cycleEvent(function()
  if not g_game.isOnline() then
    if entered then g_app.exit() end
    if not entering and CharacterList.getCount() > 0 then
      entering = true
      CharacterList.enter()
    end
    return
  end
  local player = g_game.getLocalPlayer()
  if not player then return end
  walkCorners(player)
  entered = entered or g_clock.realMicros() / 1000
end, 20)
g_dispatcher.cycleEvent(function()
  if entered and g_game.isOnline() then
    said = said + 1
    g_game.talk("soak line " .. said)
  end
end, 2000)
-- The other creatures on the map, and how many of their positions changed since the last look.
local places, moved, shot = {}, 0, $( [ -n "${BENCH_SOAK_SCREENSHOT:-}" ] && echo false || echo true )
local function look()
  local player = g_game.getLocalPlayer()
  if not player then return 0 end
  local now, count = {}, 0
  for _, creature in ipairs(g_map.getSpectators(player:getPosition(), false)) do
    if creature:getId() ~= player:getId() then
      local p = creature:getPosition()
      local key = p.x .. "," .. p.y .. "," .. p.z
      local before = places[creature:getId()]
      if before and before ~= key then moved = moved + 1 end
      now[creature:getId()] = key
      count = count + 1
    end
  end
  places = now
  return count
end
local reported = 0
g_dispatcher.cycleEvent(function()
  if not entered then return end
  local seen = look()
  local at = math.floor((g_clock.realMicros() / 1000 - entered) / 1000)
  if not shot and at >= 60 then
    shot = true
    g_app.doScreenshot("soak.png")
  end
  if at < reported + 10 then return end
  reported = at
  print(string.format("rss %d %d", at, rss()))
  print(string.format("seen %d %d %d", at, seen, moved))
  -- The game ends first (the next turn exits): a creature still walking at
  -- the exit keeps queuing its walk step.
  if at >= $seconds then g_game.forceLogout() end
end, 500)
LUA
} >>"$work/game/init.lua"

export HOME="$work" ALSOFT_DRIVERS=null GALLIUM_DRIVER=${GALLIUM_DRIVER:-llvmpipe}
cat >"$work/run.sh" <<SH
cd "$work/game" && "$program" "--user-dir=$work/user" >"$work/client.txt" 2>&1
SH
bash "$root/scripts/with-display.sh" bash "$work/run.sh" || true
stop_test_world
if [ -n "${BENCH_SOAK_SCREENSHOT:-}" ]; then
  shot=$(find "$work" -name soak.png -print -quit)
  if [ -n "$shot" ]; then cp "$shot" "$BENCH_SOAK_SCREENSHOT"; else echo "soak: no screenshot was saved" >&2; fi
fi
python3 - "$work/client.txt" "$out" "$seconds" "$work/world-events.log" <<'PY'
import json, re, sys

samples = []
why = []
seen = []
errors = []
with open(sys.argv[1], errors="replace") as f:
    for line in f:
        parts = line.split()
        if len(parts) == 3 and parts[0] == "rss":
            samples.append((int(parts[1]), int(parts[2]) / 1024.0))
        elif len(parts) == 4 and parts[0] == "seen":
            seen.append(tuple(int(part) for part in parts[1:]))
        elif line.startswith("soak: "):
            why.append(line.strip())
        elif re.search(r"^\W*(ERROR|FATAL)\b|\[(error|critical)\]", line):
            errors.append(line.strip())
events = {"walk": 0, "say": 0, "monster step": 0, "monster appear": 0, "monster leave": 0}
try:
    with open(sys.argv[4]) as f:
        for line in f:
            try:
                event = json.loads(line).get("ev")
            except ValueError:
                continue
            if event in events:
                events[event] += 1
except OSError:
    pass
print("soak, resident MiB every ten seconds:", " ".join("%d:%.1f" % s for s in samples))
print("soak: %d steps walked, %d lines said" % (events["walk"], events["say"]))
moved = seen[-1][2] if seen else 0
print("soak: %d monster steps sent, %d monsters came, %d left; the client saw %d moves, creatures on its map "
      "every ten seconds: %s" % (events["monster step"], events["monster appear"], events["monster leave"], moved,
                                 " ".join(str(count) for _, count, _ in seen)))
print("soak: %d errors logged by the client%s" % (len(errors), "".join("; " + line for line in errors[:5])))
first = [mib for at, mib in samples if at >= 60]
if not first:
    sys.exit("soak: no figure after the first minute%s" % "".join("; " + line for line in why))
baseline = first[0]
later = [mib for at, mib in samples if at > 60] or [baseline]
most = max(later)
entry = lambda name, mib, extra: dict({"name": name, "run_name": name, "run_type": "aggregate", "aggregate_name": "median",
                                        "threads": 1, "cpu_time": mib, "real_time": mib, "time_unit": "MiB", "repetitions": 1}, **extra)
seconds = samples[-1][0]
checks = [{"what": "seconds played", "value": seconds, "at_least": int(sys.argv[3]) - 10},
          {"what": "steps walked a second", "value": round(events["walk"] / max(1, seconds), 2), "at_least": 2},
          {"what": "lines said a second", "value": round(events["say"] / max(1, seconds), 2), "at_least": 0.4},
          {"what": "monster steps a second", "value": round(events["monster step"] / max(1, seconds), 2), "at_least": 4},
          {"what": "monster comings and goings", "value": min(events["monster appear"], events["monster leave"]),
           "at_least": 1},
          {"what": "creature moves the client saw a second", "value": round(moved / max(1, seconds), 2),
           "at_least": 2},
          {"what": "errors the client logged", "value": len(errors), "at_most": 0}]
with open(sys.argv[2], "w") as f:
    json.dump({"benchmarks": [entry("GameSoak/rss", most, {"target_ratio": 1.05, "checks": checks}),
                              entry("GameSoak_Baseline/rss", baseline, {})]}, f)
PY
