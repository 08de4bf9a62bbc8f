#!/usr/bin/env bash
# The client's window under a decorating window manager (openbox, started
# here on a display of the script's own), driven as a player would: ten
# restarts leave the window where it was, and a window closed in fullscreen
# opens windowed again at its earlier size and place once fullscreen is
# switched off in the options.
# Usage: run-client-window.sh <program> <data dir> <output dir>
# (starts its own X server unless BRISQUEL_WINDOW_TEST_DISPLAY is set)
set -uo pipefail
if [ -z "${BRISQUEL_WINDOW_TEST_DISPLAY:-}" ]; then
  export BRISQUEL_WINDOW_TEST_DISPLAY=1
  BRISQUEL_OWN_DISPLAY=1 exec bash "$(dirname "$0")/../../scripts/with-display.sh" bash "$0" "$@"
fi
source "$(dirname "$0")/client-window-steps.sh" "$@"

openbox >"$out/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.2; done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || fail "openbox did not start"

start 1
xdotool windowmove "$window" 200 150
sleep 1
first=$(geometry)
finish 1
for run in $(seq 2 10); do
  start "$run"
  [ "$(geometry)" = "$first" ] || fail "run $run opened at $(geometry), not at $first as the first"
  finish "$run"
done

start 11
toggleFullscreen
grep -q "^fullscreen: true$" "$settings" || fail "fullscreen was not switched on: $(cat "$settings")"
finish 11
grep -q "^windowWidth: 860$" "$settings" || fail "closed in fullscreen, the windowed size was lost: $(cat "$settings")"
start 12
toggleFullscreen
grep -q "^fullscreen: false$" "$settings" || fail "fullscreen was not switched off"
becomes "$first" || fail "leaving fullscreen gave $(geometry), not the windowed $first"
finish 12
kill "$wm" 2>/dev/null
echo "window session passed"
