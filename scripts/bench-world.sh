# The test world (tests/support/worldserver.py) as the benchmarks that play
# it start it, sourced by them: `start_test_world` starts the world at 1100
# with the arguments given after its files, waits for it to say where it
# listens, and puts into the user directory what a player adds (the
# version's game data files and the world's key in servers.ini); the login
# window's fields go to the Lua file as `loginFields`. The world's process
# is `test_world_pid`; on a world that does not start it says so and ends
# the script.
# `stop_test_world` ends it, if it still runs (a script's exit trap calls it).
# Usage: start_test_world <root> <what> <world.json> <events.log> <output> <user dir> <login.lua> [world arguments...]
start_test_world() {
  local root=$1 what=$2 info=$3 events=$4 output=$5 user=$6 login=$7
  shift 7
  python3 -S "$root/tests/support/worldserver.py" 1100 "$info" "$events" "$@" >"$output" 2>&1 &
  test_world_pid=$!
  for _ in $(seq 300); do
    [ -f "$info" ] && break
    kill -0 "$test_world_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -f "$info" ]; then
    kill "$test_world_pid" 2>/dev/null || true
    cat "$output" >&2
    echo "$what: the test world did not start" >&2
    exit 1
  fi
  mkdir -p "$user"
  python3 "$root/tests/support/thingdata.py" "$user/things/1100" >/dev/null
  python3 "$root/scripts/bench-world-login.py" "$root/tests/support" "$info" "$user/servers.ini" >"$login"
}

stop_test_world() {
  if [ -n "${test_world_pid:-}" ]; then
    kill "$test_world_pid" 2>/dev/null || true
    wait "$test_world_pid" 2>/dev/null || true
    test_world_pid=
  fi
}

# The walk the benchmarks play there, as Lua: `walkCorners(player)` sends the
# player round a square of six-tile sides, clear of the world's walls, each
# corner within the map the player sees from the one before. Called often
# (every 20 ms), the next auto-walk goes out as the player reaches a corner,
# while its last step is still drawn, so the walk does not stop.
corner_walk_lua() {
  cat <<'LUA'
local corners, corner = { { x = 1000, y = 1003, z = 7 }, { x = 994, y = 1003, z = 7 }, { x = 994, y = 1009, z = 7 }, { x = 1000, y = 1009, z = 7 } }, 1
local function walkCorners(player)
  local here, target = player:getPosition(), corners[corner]
  if here.x == target.x and here.y == target.y and here.z == target.z then
    corner = corner % #corners + 1
    target = corners[corner]
    player:stopAutoWalk()
  end
  if not player:isAutoWalking() then player:autoWalk(target, false) end
end
LUA
}
