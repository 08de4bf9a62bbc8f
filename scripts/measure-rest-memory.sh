#!/usr/bin/env bash
# Measures the resident memory of the program at rest on its first screen
# (the shipped data, a new user directory, Mesa's software driver) against a
# bare SDL2 + GL window of 600 × 480 that only clears, one that also draws a
# textured quad (scripts/barewindow.c), and the quad window at the size the
# program's first window has (Client.DefaultSize of the shipped client
# module): what the driver and the display hold grows with the window's
# pixels, so only that window does the same job in that respect.
# Each runs alone under its own display for the given
# seconds; the resident sizes come from /proc/PID/smaps_rollup. With
# SHOW_MAPPINGS=N the N largest mappings of the program are listed as well,
# with the N largest anonymous blocks one by one (an allocation the size of a
# texture or a table shows there by its size).
# Usage: scripts/measure-rest-memory.sh <program> [seconds, default 20]
set -euo pipefail
program=$(realpath "$1")
seconds=${2:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/brisquel-rest-XXXXXX")
trap 'rm -rf "$work"' EXIT
cc -O2 "$root/scripts/barewindow.c" $(sdl2-config --cflags --libs) -lGL -o "$work/barewindow"
mkdir "$work/data"
cp -r "$root/data/." "$work/data/"
export HOME="$work" ALSOFT_DRIVERS=null GALLIUM_DRIVER=${GALLIUM_DRIVER:-llvmpipe}

# Prints the given process or the one under it (at any depth) that runs the
# given program. Another run of the same path elsewhere on the machine (a
# second checkout mounted at the same place) is never taken for this one.
process_running() {
  local process=$1 program=$2 child
  if [ "$(tr '\0' '\n' <"/proc/$process/cmdline" 2>/dev/null | head -n 1)" = "$program" ]; then
    echo "$process"
    return
  fi
  for child in $(pgrep -P "$process" || true); do
    process_running "$child" "$program"
  done
}

# Runs the command in the background for the given seconds and prints its
# resident size in KiB, read a second before the end.
resident() {
  local wait=$1 pid kib
  shift
  bash "$root/scripts/with-display.sh" "$@" >"$work/log.txt" 2>&1 &
  pid=$!
  sleep "$wait"
  local child
  child=$(process_running "$pid" "$1" | head -n 1)
  if [ -z "$child" ]; then
    echo "$1 is not running after $wait s:" >&2
    cat "$work/log.txt" >&2
    kill "$pid" 2>/dev/null || true
    exit 1
  fi
  kib=$(awk '/^Rss:/ { print $2 }' "/proc/$child/smaps_rollup")
  if [ -n "${SHOW_MAPPINGS:-}" ] && [ "$1" = "$program" ]; then
    awk -v n="$SHOW_MAPPINGS" '
      /^[0-9a-f]+-[0-9a-f]+ / { name = $6 == "" ? "[anon]" : $6; next }
      /^Rss:/ { rss[name] += $2 }
      END { for (k in rss) printf "%9.1f MiB  %s\n", rss[k] / 1024, k }' "/proc/$child/smaps" |
      sort -rn | head -n "$SHOW_MAPPINGS" >"$work/mappings.txt"
    awk '
      /^[0-9a-f]+-[0-9a-f]+ / { anon = $6 == ""; range = $1; next }
      /^Size:/ { size = $2 }
      /^Rss:/ && anon && $2 > 0 { printf "%9.1f MiB  of %.1f MiB at %s\n", $2 / 1024, size / 1024, range }' "/proc/$child/smaps" |
      sort -rn | head -n "$SHOW_MAPPINGS" >"$work/anonymous.txt"
  fi
  kill "$child" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$kib"
}

# The program's first window without a kept size (the display is larger).
read -r width height < <(sed -n 's/^Client.DefaultSize = { width = \([0-9]*\), height = \([0-9]*\) }.*/\1 \2/p' \
  "$root/data/modules/client/client.lua")
if [ -z "${width:-}" ] || [ -z "${height:-}" ]; then
  echo "the client's default window size was not found in data/modules/client/client.lua" >&2
  exit 1
fi

cd "$work/data"
app=$(resident "$seconds" "$program" "--user-dir=$work/user")
clear=$(resident "$seconds" "$work/barewindow" $((seconds + 5)))
quad=$(resident "$seconds" "$work/barewindow" $((seconds + 5)) quad)
sized=$(resident "$seconds" "$work/barewindow" $((seconds + 5)) quad "$width" "$height")
awk -v a="$app" -v c="$clear" -v q="$quad" -v s="$sized" -v size="$width x $height" 'BEGIN {
  printf "program at rest %.1f MiB\n", a / 1024
  printf "bare window %.1f MiB (program %.2fx)\n", c / 1024, a / c
  printf "bare window with a textured quad %.1f MiB (program %.2fx)\n", q / 1024, a / q
  printf "bare window with a textured quad at %s, the program'"'"'s window %.1f MiB (program %.2fx)\n", size, s / 1024, a / s }'
if [ -s "$work/mappings.txt" ]; then
  echo "the program's largest mappings:"
  cat "$work/mappings.txt"
  echo "its largest anonymous blocks:"
  cat "$work/anonymous.txt"
fi
