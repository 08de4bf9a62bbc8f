#!/usr/bin/env bash
# A burst of far places: the real program logged into the test world
# (tests/support/worldserver.py "--burst N"), which sends, right after the
# player enters, N map descriptions of places 256 tiles apart in one write and
# then the player's own place again. Measured for N = 40000 and 80000: the
# program's resident peak (VmHWM) and the longest gap of its logic loop (a
# 10 ms cycle event that notes the time between its runs) from the entering
# until three seconds after the player's own place came back.
#
# The floor of each figure, measured in the same run: the same program logged
# in to the same world with no burst, measured the same way from the entering
# for three seconds after the map showed the player's own place. Written as
# the benchmark pairs "FarBurst/peak/N" (target ratio 2.25: where the program
# at rest peaks at 200 MB, the burst within 450 MB) with the check that no
# gap of the loop is over one second, beside the floor's own gap.
# Usage: scripts/bench-far-burst.sh <program> <out.json> [counts, default "40000 80000"]
set -euo pipefail
program=$(realpath "$1")
out=$2
counts=${3:-40000 80000}
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/bench-world.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/brisquel-farburst-XXXXXX")
trap 'stop_test_world; rm -rf "$work"' EXIT
export HOME="$work" ALSOFT_DRIVERS=null GALLIUM_DRIVER=${GALLIUM_DRIVER:-llvmpipe}

# One session with a burst of the given count (0: the floor); prints its
# "far-burst:" lines.
session() {
  local count=$1 run="$work/run-$1"
  mkdir -p "$run/game"
  cp -r "$root/data/." "$run/game/"
  local burst=()
  [ "$count" -gt 0 ] && burst=(--burst "$count")
  start_test_world "$root" far-burst "$run/world.json" "$run/world-events.log" "$run/world.out" "$run/user" "$run/login.lua" \
    "${burst[@]}"
  {
    echo 'g_window.resize({ width = 1280, height = 800 })'
    echo 'Options.apply({ vsync = false, fullscreen = false, frameRateLimit = 60, volumes = {} })'
    cat "$run/login.lua"
    cat <<LUA
-- The descriptions heard: the one of entering, the burst's and the player's own place again.
local burst, entering, entered, last, longest, described, home = $count, false, false, nil, 0, 0, nil
g_dispatcher.scheduleEvent(function()
  GameEvents.connect("onMapDescription", function() described = described + 1 end)
  local window = EnterGame.getWindow()
  for id, value in pairs(loginFields) do window:getChildById(id):setText(value) end
  EnterGame.doLogin()
end, 1000)
g_dispatcher.scheduleEvent(function()
  print("far-burst: not done 180 s after the start")
  g_app.exit()
end, 180000)
local function status(field)
  local file = io.open("/proc/self/status")
  if not file then return 0 end
  local text = file:read("*a")
  file:close()
  return tonumber(text:match(field .. ":%s*(%d+)")) or 0
end
local reported = false
g_dispatcher.cycleEvent(function()
  local now = g_clock.realMicros() / 1000
  if not g_game.isOnline() then
    if reported then g_app.exit() end
    if not entering and CharacterList.getCount() > 0 then
      entering = true
      CharacterList.enter()
    end
    return
  end
  if entered then longest = math.max(longest, now - last) end
  entered, last = true, now
  local centre = g_map.getCentralPosition()
  if not home and described >= (burst > 0 and burst + 2 or 1) and centre.x == 1000 and centre.y == 1000 then
    home = now
  end
  if home and now - home >= 3000 and not reported then
    reported = true
    print(string.format("far-burst: %d peak %d gap %d tiles %d", burst, status("VmHWM"), math.floor(longest + 0.5), #g_map.getTiles(-1)))
    -- The game ends first; the next turn offline exits.
    g_game.forceLogout()
  end
end, 10)
LUA
  } >>"$run/game/init.lua"
  cat >"$run/run.sh" <<SH
cd "$run/game" && "$program" "--user-dir=$run/user" >"$run/client.txt" 2>&1
SH
  bash "$root/scripts/with-display.sh" bash "$run/run.sh" || true
  stop_test_world
  grep -h '^far-burst:' "$run/client.txt" || echo "far-burst: $count no figures ($(tail -n 3 "$run/client.txt" | tr '\n' ' '))"
  grep -h '"burst"' "$run/world-events.log" | sed 's/^/far-burst: world /' || true
}

for count in 0 $counts; do
  session "$count"
done | tee "$work/lines.txt"

python3 - "$work/lines.txt" "$out" <<'PY'
import json, re, sys

figures = {}
for line in open(sys.argv[1]):
    match = re.match(r"far-burst: (\d+) peak (\d+) gap (\d+) tiles (\d+)", line)
    if match:
        count, peak, gap, tiles = (int(group) for group in match.groups())
        figures[count] = (peak / 1024.0, gap, tiles)
if 0 not in figures:
    sys.exit("far-burst: the floor measured nothing")
entry = lambda name, mib, extra: dict({"name": name, "run_name": name, "run_type": "aggregate", "aggregate_name": "median",
                                        "threads": 1, "cpu_time": mib, "real_time": mib, "time_unit": "MiB", "repetitions": 1}, **extra)
floor_peak, floor_gap, _ = figures[0]
benchmarks = []
for count, (peak, gap, tiles) in sorted(figures.items()):
    if count == 0:
        continue
    print("far-burst %d: peak %.1f MiB (floor %.1f), longest gap %d ms (floor %d), %d tiles after" % (count, peak, floor_peak, gap, floor_gap, tiles))
    checks = [{"what": "longest gap of the loop, ms", "value": gap, "at_most": 1000},
              {"what": "the floor's longest gap, ms", "value": floor_gap, "at_most": 1000}]
    benchmarks.append(entry("FarBurst/peak/%d" % count, peak, {"target_ratio": 2.25, "checks": checks}))
    benchmarks.append(entry("FarBurst_Baseline/peak/%d" % count, floor_peak, {}))
with open(sys.argv[2], "w") as f:
    json.dump({"benchmarks": benchmarks}, f)
PY
