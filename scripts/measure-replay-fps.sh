#!/usr/bin/env bash
# Measures the shipped replay's game screen as a player would feel it: the
# frames presented (buffers swapped) each second and the process's CPU time
# per presented frame, on Mesa's software driver (llvmpipe unless
# GALLIUM_DRIVER says otherwise), with the window at 1280 × 800, no vertical
# sync and the given frame-rate limit (0: none). Each line: the frames
# presented in the last second (g_app.getFps), the CPU time per presented
# frame and the share of one core the process used.
# Usage: scripts/measure-replay-fps.sh <program> [seconds, default 10] [limit, default 60]
set -euo pipefail
program=$(realpath "$1")
seconds=${2:-10}
limit=${3:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/brisquel-fps-XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r "$root/data/." "$work/"
# The program's own start, then the replay once the window shows; one line a
# second with the frame rate and the CPU seconds spent since the last line.
cat >>"$work/init.lua" <<LUA
g_window.resize({ width = 1280, height = 800 })
Options.apply({ vsync = false, fullscreen = false, frameRateLimit = $limit, volumes = {} })
local seconds, lastCpu, lastWall = 0, nil, nil
g_dispatcher.scheduleEvent(function() Replays.play("demo-1100.rec") end, 1000)
g_dispatcher.cycleEvent(function()
  if not g_game.isOnline() then
    if lastCpu then g_app.exit() end
    return
  end
  local cpu, wall = os.clock(), g_clock.millis()
  if lastCpu then
    local fps = g_app.getFps()
    print(string.format("fps %d cpu-ms-per-frame %.2f core %.2f", fps, fps > 0 and (cpu - lastCpu) * 1000 / fps or 0,
      (cpu - lastCpu) * 1000 / math.max(1, wall - lastWall)))
  end
  lastCpu, lastWall = cpu, wall
  seconds = seconds + 1
  -- The game ends first (the next tick exits): a creature still walking at
  -- the exit keeps queuing its walk step, which the shutdown would run forever.
  if seconds > $seconds then g_game.forceLogout() end
end, 1000)
LUA
export HOME="$work" ALSOFT_DRIVERS=null GALLIUM_DRIVER=${GALLIUM_DRIVER:-llvmpipe}
cd "$work"
bash "$root/scripts/with-display.sh" "$program" "--user-dir=$work/user" 2>&1 | grep --line-buffered -E "^fps " || true
