#!/usr/bin/env bash
# Makes the replay shipped in data/ again: the game data files of client
# version 1100 (data/things/1100/Zerth.dat and Zerth.spr, drawn by the tests'
# fixture writers), the typing icon data/images/game/console/typing.png, and
# the recording data/records/demo-1100.rec, made by the
# client's own recorder from a scripted session against the tests' loopback
# game server. The client test that holds data/ to them fails until this is
# run after a change to the session or the art.
# Usage: scripts/make-replay-data.sh [build directory, default build/asan]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/asan}
cmake --build "$build" --target client_tests
rm -f "$root/data/records/demo-1100.rec"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
BRISQUEL_REPLAY_DATA_DIR="$root/data" "$build/tests/client_tests" --gtest_filter='ShippedReplayTest.*'
ls -l "$root/data/things/1100" "$root/data/records"
