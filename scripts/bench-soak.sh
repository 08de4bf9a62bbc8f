#!/usr/bin/env bash
# The soak of the world: the real program logged into the test world
# (tests/support/worldserver.py) through the login window and the character
# list, for a long session of walking and talk: the player walks a square of
# six-tile sides without pause (auto-walk from corner to corner, speed 300)
# and says a line every two seconds, which the world says back. The map then
# takes a step's description four times a second and the console a line of
# talk every second, all session long.
#
# The program reports its resident memory (VmRSS) every ten seconds. Written
# as the benchmark pair "GameSoak" in Google Benchmark's JSON form for
# scripts/bench-ratios.py: the largest figure after the first minute against
# the figure at the first minute (the baseline, once the world, its textures
# and the scripts are all loaded), with the target ratio 1.05: memory stays
# flat within 5 % for the rest of the session.
# Usage: scripts/bench-soak.sh <program> <out.json> [seconds, default 600]
set -euo pipefail
program=$(realpath "$1")
out=$2
seconds=${3:-600}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/brisquel-soak-XXXXXX")
server_pid=
stop_server() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=
  fi
}
trap 'stop_server; rm -rf "$work"' EXIT
walk_speed=300
# Clear of the test world's walls, each corner within the map the player sees from the one before.
walk_corners='{ { x = 1000, y = 1003, z = 7 }, { x = 994, y = 1003, z = 7 }, { x = 994, y = 1009, z = 7 }, { x = 1000, y = 1009, z = 7 } }'

mkdir "$work/game" "$work/user"
cp -r "$root/data/." "$work/game/"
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
  echo "soak: the test world did not start" >&2
  exit 1
fi
python3 "$root/tests/support/thingdata.py" "$work/user/things/1100" >/dev/null
python3 - "$root/tests/support" "$work/world.json" "$work/user/servers.ini" >"$work/login.lua" <<'PY'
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
  echo 'g_window.resize({ width = 1280, height = 800 })'
  echo 'Options.apply({ vsync = false, fullscreen = false, frameRateLimit = 60, volumes = {} })'
  cat "$work/login.lua"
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
local corners, corner, entering, entered, said = $walk_corners, 1, false, nil, 0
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
  local here, target = player:getPosition(), corners[corner]
  if here.x == target.x and here.y == target.y and here.z == target.z then
    corner = corner % #corners + 1
    target = corners[corner]
    player:stopAutoWalk()
  end
  if not player:isAutoWalking() then player:autoWalk(target, false) end
  entered = entered or g_clock.realMicros() / 1000
end, 20)
g_dispatcher.cycleEvent(function()
  if entered and g_game.isOnline() then
    said = said + 1
    g_game.talk("soak line " .. said)
  end
end, 2000)
local reported = 0
g_dispatcher.cycleEvent(function()
  if not entered then return end
  local at = math.floor((g_clock.realMicros() / 1000 - entered) / 1000)
  if at < reported + 10 then return end
  reported = at
  print(string.format("rss %d %d", at, rss()))
  -- The game ends first (the next turn exits): a creature still walking at
  -- the exit keeps queuing its walk step.
  if at >= $seconds then g_game.forceLogout() end
end, 500)
LUA
} >>"$work/game/init.lua"

export HOME="$work" ALSOFT_DRIVERS=null GALLIUM_DRIVER=${GALLIUM_DRIVER:-llvmpipe}
cat >"$work/run.sh" <<SH
cd "$work/game" && "$program" "--user-dir=$work/user" 2>&1 | grep --line-buffered -E "^(rss|soak:) " >"$work/soak.txt"
SH
bash "$root/scripts/with-display.sh" bash "$work/run.sh" || true
stop_server
python3 - "$work/soak.txt" "$out" "$seconds" "$work/world-events.log" <<'PY'
import json, sys

samples = []
why = []
with open(sys.argv[1]) as f:
    for line in f:
        parts = line.split()
        if len(parts) == 3 and parts[0] == "rss":
            samples.append((int(parts[1]), int(parts[2]) / 1024.0))
        else:
            why.append(line.strip())
events = {"walk": 0, "say": 0}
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
          {"what": "lines said a second", "value": round(events["say"] / max(1, seconds), 2), "at_least": 0.4}]
with open(sys.argv[2], "w") as f:
    json.dump({"benchmarks": [entry("GameSoak/rss", most, {"target_ratio": 1.05, "checks": checks}),
                              entry("GameSoak_Baseline/rss", baseline, {})]}, f)
PY
