#!/usr/bin/env bash
# Runs one Lua test file in the program, started on the runner's work
# directory (tests/lua). Passes only when the runner's closing line reports
# no failure and the program exits with status 0 (sanitizer reports make it
# non-zero). Everything the program writes goes to <user-dir>, emptied first.
# Usage: run-lua-test.sh <program> <user-dir> <test path below tests/lua>
set -uo pipefail
if [ $# -ne 3 ]; then
  echo "usage: $0 <program> <user-dir> <test path below tests/lua>" >&2
  exit 2
fi
program=$1
userdir=$2
testfile=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
workdir="$here/../lua"
display="$here/../../scripts/with-display.sh"
# Sound plays into the audio library's silent back end unless a test picks another.
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}

rm -rf "$userdir" && mkdir -p "$userdir" || exit 2
log="$userdir/output.log"
(cd "$workdir" && HOME="$userdir" "$display" "$here/with-gl-driver.sh" "$program" "--user-dir=$userdir/user" "--lua-test=$testfile") 2>&1 | tee "$log"
status=${PIPESTATUS[0]}

summary=$(grep -E '^lua-tests: [0-9]+ passed, [0-9]+ failed' "$log" | tail -n 1)
if [ -z "$summary" ]; then
  echo "run-lua-test: no closing line from the runner (exit status $status)"
  exit 1
fi
if ! [[ $summary =~ ^lua-tests:\ [0-9]+\ passed,\ 0\ failed ]]; then
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "run-lua-test: the program exited with status $status"
  exit 1
fi
exit 0
