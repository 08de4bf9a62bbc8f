#!/usr/bin/env bash
# The test tools of tests/support as a user runs them from a folder: the
# game-data writers answer --help and -h with their usage and write nothing,
# and still write their files into the folder they are given; the test world
# stops itself at the end of the lifetime it is given.
# Usage: test-tools-test.sh <tests/support>
set -uo pipefail
support=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/brisquel-tools-XXXXXX")
world_pid=
trap '[ -n "$world_pid" ] && kill "$world_pid" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

# tool, a file it writes
for tool in "thingdata.py Zerth.spr" "catalogue.py catalog-content.json"; do
  set -- $tool
  name=$1 written=$2
  for flag in --help -h; do
    mkdir "$work/help" && cd "$work/help" || exit 2
    output=$(python3 "$support/$name" "$flag" 2>&1)
    status=$?
    [ "$status" -eq 0 ] || fail "$name $flag: exit status $status"
    [[ $output == "usage: $name "* ]] || fail "$name $flag: no usage: $output"
    [[ $output == *directory* ]] || fail "$name $flag: the usage names no folder: $output"
    left=$(ls -A)
    [ -z "$left" ] || fail "$name $flag: left $left in the folder it ran in"
    cd "$work" && rm -rf "$work/help"
  done
  # No folder at all is a mistake, told with the usage.
  output=$(cd "$work" && python3 "$support/$name" 2>&1)
  status=$?
  [ "$status" -ne 0 ] || fail "$name without a folder: exit status 0"
  [[ $output == "usage: $name "* ]] || fail "$name without a folder: no usage: $output"
  # The call form of the tests and the scripts.
  python3 "$support/$name" "$work/out-$name" || fail "$name <folder>: exit status $?"
  [ -s "$work/out-$name/$written" ] || fail "$name <folder>: no $written written"
done

# The world's lifetime: it ends by itself, orderly, once it is over.
python3 -S "$support/worldserver.py" 1100 "$work/world.json" "$work/world-events.log" --lifetime 1 >"$work/world.out" 2>&1 &
world_pid=$!
for _ in $(seq 300); do
  kill -0 "$world_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$world_pid" 2>/dev/null; then
  fail "worldserver.py --lifetime 1: still running 30 s later"
else
  wait "$world_pid"
  status=$?
  world_pid=
  [ "$status" -eq 0 ] || fail "worldserver.py --lifetime 1: exit status $status: $(cat "$work/world.out")"
  [ -f "$work/world.json" ] || fail "worldserver.py --lifetime 1: never said it was ready"
fi

if [ "$failures" -ne 0 ]; then
  echo "test tools: $failures failed"
  exit 1
fi
echo "test tools: all passed"
