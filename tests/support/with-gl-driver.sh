#!/usr/bin/env bash
# Runs a command with the software GL driver loaded ahead of time, so that it
# stays mapped until the leak checker runs: unloaded at exit, its own
# allocations would show as leaks of an unknown module, which no suppression
# can name. Programs the command starts inherit the preload.
set -euo pipefail
driver=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so
if [ -f "$driver" ]; then
  export LD_PRELOAD="$driver${LD_PRELOAD:+:$LD_PRELOAD}"
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
fi
exec "$@"
