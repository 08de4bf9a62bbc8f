#!/usr/bin/env bash
# Runs the program on a fresh work directory whose init.lua is the given
# script, under a display, and fails unless the script reached "done", the
# program exited cleanly and ThreadSanitizer reported nothing.
# Usage: run-program-session.sh <program> <script> <expected line>...
set -uo pipefail
program=$(realpath "$1")
script=$(realpath "$2")
shift 2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/brisquel-session-XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$script" "$work/init.lua"

export TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}"
export HOME="$work" BRISQUEL_UNDER_TEST=1
# The software GL driver's own threads are not instrumented, and their locking
# reads as races; rendering on the calling thread keeps the report to ours.
export LP_NUM_THREADS=0
# No sound server: the audio library's silent back end is enough here.
export ALSOFT_DRIVERS=null
cd "$work"
bash "$here/../../scripts/with-display.sh" "$program" >"$work/output.log" 2>&1
status=$?
cat "$work/output.log"

fail() { echo "FAILED: $*" >&2; exit 1; }
grep -q "WARNING: ThreadSanitizer" "$work/output.log" && fail "ThreadSanitizer reported a race"
[ "$status" -eq 0 ] || fail "the program exited with $status"
for line in "window session: done" "$@"; do
  grep -qF "$line" "$work/output.log" || fail "missing line: $line"
done
echo "session passed"
