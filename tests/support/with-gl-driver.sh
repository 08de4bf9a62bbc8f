#!/usr/bin/env bash
# Runs a command with the software GL driver loaded ahead of time, so that it
# stays mapped until the leak checker runs: unloaded at exit, its own
# allocations would show as leaks of an unknown module, which no suppression
# can name. Programs the command starts inherit the preload. The window
# library now and then opens the driver's EGL front end too (its probe of a
# display server logs "XDG_RUNTIME_DIR is invalid"), and closes it again before
# exit: it is preloaded for the same reason.
set -euo pipefail
driver=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so
egl=/usr/lib/x86_64-linux-gnu/libEGL_mesa.so.0
if [ -f "$driver" ]; then
  [ -f "$egl" ] && driver="$driver:$egl"
  export LD_PRELOAD="$driver${LD_PRELOAD:+:$LD_PRELOAD}"
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
fi
exec "$@"
