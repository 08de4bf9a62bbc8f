#!/usr/bin/env bash
# Writes cmake/startup-order.txt: the program's functions that run from its
# start to its first screen at rest, which the release link lays side by
# side. Runs the given program (a release build) under callgrind with the
# shipped data, a new user directory and Mesa's software driver, waits for
# the "ready" line that init.lua logs first and the given seconds more (the
# modules and the login window take some of them under callgrind), and keeps
# the names callgrind saw run in the program itself.
# Usage: scripts/make-startup-order.sh <program> [seconds after "ready", default 30]
set -euo pipefail
command -v valgrind >/dev/null || { echo "this needs valgrind (apt-get install valgrind)" >&2; exit 1; }
program=$(realpath "$1")
seconds=${2:-30}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/brisquel-order-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"
cp -r "$root/data/." "$work/data/"
export HOME="$work" ALSOFT_DRIVERS=null GALLIUM_DRIVER=softpipe

cd "$work/data"
bash "$root/scripts/with-display.sh" valgrind --tool=callgrind --callgrind-out-file="$work/profile.%p" \
  --dump-instr=no --compress-strings=no --compress-pos=no --demangle=no \
  "$program" "--user-dir=$work/user" >"$work/log.txt" 2>&1 &
runner=$!
for _ in $(seq 600); do
  grep -q "ready" "$work/log.txt" && break
  kill -0 "$runner" 2>/dev/null || { cat "$work/log.txt" >&2; exit 1; }
  sleep 1
done
grep -q "ready" "$work/log.txt" || { echo "the program did not get ready under callgrind" >&2; exit 1; }
sleep "$seconds"
# The tool's own process, not the display wrapper whose command line is alike.
valgrind_pid=
for candidate in $(pgrep -f -- "--callgrind-out-file=$work/profile"); do
  case "$(readlink "/proc/$candidate/exe" 2>/dev/null)" in
    *callgrind*) valgrind_pid=$candidate ;;
  esac
done
[ -n "$valgrind_pid" ] || { echo "callgrind's process was not found" >&2; exit 1; }
callgrind_control --dump "$valgrind_pid" >/dev/null 2>&1
sleep 5
# Killed outright: an orderly exit would write one more profile, of the
# shutdown, whose functions do not run at start.
kill -KILL "$valgrind_pid" 2>/dev/null || true
wait "$runner" 2>/dev/null || true

# "fn=" names follow the "ob=" of their object; a recursive call's cycle
# marker ("'2") is not part of the name. Callgrind gives the object as "???"
# for the program's code outside its main text section (static initialisers,
# the run-once registrations): such names are kept when the program's own
# symbol table has them.
nm --defined-only "$program" | awk 'NF == 3 && $2 ~ /^[tTwW]$/ { print $3 }' | LC_ALL=C sort -u >"$work/symbols.txt"
cat "$work"/profile* | awk -v exe="$program" '
  /^ob=/ { object = substr($0, 4); next }
  /^fn=/ && (object == exe || object == "???") { name = substr($0, 4); sub(/'"'"'[0-9]+$/, "", name); print name }' |
  grep -v -e '^(below main)$' -e '^0x' | LC_ALL=C sort -u | LC_ALL=C comm -12 - "$work/symbols.txt" >"$root/cmake/startup-order.txt"
echo "$(wc -l <"$root/cmake/startup-order.txt") functions in cmake/startup-order.txt"
