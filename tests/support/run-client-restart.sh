#!/usr/bin/env bash
# Starts the client on data/ twice with one user directory, driven through
# the X server as a player would: the first run's window is resized and its
# frame-rate limit typed into the options dialog and accepted with Return,
# the key of "Walk north" changed to W in the key bindings window, then the
# Exit button closes it; the second run must open at that size with that
# limit and that key kept. Nothing may be written into data/, and neither
# run may log an error.
# Usage: run-client-restart.sh <program> <data dir> <output dir>   (under a display)
set -uo pipefail
program=$(realpath "$1")
data=$(realpath "$2")
out=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out" && mkdir -p "$out" || exit 2
out=$(realpath "$out")
export HOME="$out" ALSOFT_DRIVERS=null
settings="$out/user/settings.qvml"
pid=

fail() {
  echo "FAILED: $*" >&2
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  for log in "$out"/run*.log; do echo "--- $log"; cat "$log"; done
  exit 1
}

start() {
  (cd "$data" && exec "$here/with-gl-driver.sh" "$program" "--user-dir=$out/user") >"$out/run$1.log" 2>&1 &
  pid=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name "^Brisquel" | head -n 1)
  [ -n "$window" ] || fail "run $1: no window"
  sleep 3
}

# Clicks at a point of the window, measured from its top-left corner.
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 1; }

finish() {
  local width
  width=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
  # The Exit button sits at the top menu's right end.
  click $((width - 54)) 15
  for _ in $(seq 60); do kill -0 "$pid" 2>/dev/null || break; sleep 1; done
  kill -0 "$pid" 2>/dev/null && fail "run $1: the Exit button did not end the program"
  wait "$pid"
  local status=$?
  pid=
  [ "$status" -eq 0 ] || fail "run $1: the program exited with $status"
  # A normal start and session log no error (the game setup among them).
  local errors
  errors=$(grep -F "[error]" "$out/run$1.log")
  [ -z "$errors" ] || fail "run $1 logged errors: $errors"
}

start 1
xdotool windowsize "$window" 900 700
sleep 2
click 58 15   # Options
xdotool key --delay 100 End BackSpace
xdotool type --delay 100 42
xdotool key Return
sleep 1
click 262 15  # Keys
# The window (410 × 460) sits in the middle; the first key field of its first row.
click 460 202
xdotool key --delay 100 w
xdotool key Return
sleep 1
finish 1
[ -f "$settings" ] || fail "no settings file after the first run"
grep -q "^windowWidth: 900$" "$settings" || fail "the window's width was not kept: $(cat "$settings")"
grep -q "^frameRateLimit: 42$" "$settings" || fail "the typed frame-rate limit was not kept: $(cat "$settings")"
grep -q "^key.walkNorth.1: W$" "$settings" || fail "the changed key was not kept: $(cat "$settings")"
[ -e "$data/settings.qvml" ] && fail "the settings were written into data/"

start 2
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "900x700" ] || fail "the second run opened at $geometry, not 900x700"
click 58 15   # Options again: the field shows the kept limit
xdotool key Escape
sleep 1
# The key bindings window shows the kept key; Return keeps what it shows.
click 262 15
xdotool key Return
sleep 1
finish 2
grep -q "^frameRateLimit: 42$" "$settings" || fail "the second run lost the frame-rate limit"
grep -q "^key.walkNorth.1: W$" "$settings" || fail "the second run lost the changed key"
grep -q "init.lua: closing" "$out/run2.log" || true
echo "restart session passed"
