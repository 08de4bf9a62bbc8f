#!/usr/bin/env bash
# The client's window on a bare X server (no window manager, so nothing
# places or sizes it but the program): switched to fullscreen in the
# options, the X window fills the screen and the interface lays out for
# that same size (its Exit button, found from the X window's size, ends the
# program); the windowed size is kept, and switching fullscreen off in the
# next run gives the windowed window back at its size and place.
# Usage: run-client-window-nowm.sh <program> <data dir> <output dir>
# (starts its own X server unless BRISQUEL_WINDOW_TEST_DISPLAY is set)
set -uo pipefail
if [ -z "${BRISQUEL_WINDOW_TEST_DISPLAY:-}" ]; then
  export BRISQUEL_WINDOW_TEST_DISPLAY=1
  BRISQUEL_OWN_DISPLAY=1 exec bash "$(dirname "$0")/../../scripts/with-display.sh" bash "$0" "$@"
fi
source "$(dirname "$0")/client-window-steps.sh" "$@"

xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && fail "a window manager is running"
screen="0,0 1280x1024"

start 1
windowed=$(geometry)
finish 1

start 2
[ "$(geometry)" = "$windowed" ] || fail "run 2 opened at $(geometry), not at $windowed as the first"
toggleFullscreen
grep -q "^fullscreen: true$" "$settings" || fail "fullscreen was not switched on: $(cat "$settings")"
becomes "$screen" || fail "in fullscreen the window is $(geometry), not the screen's $screen"
finish 2
width=${windowed##* }; width=${width%x*}
grep -q "^windowWidth: $width$" "$settings" || fail "closed in fullscreen, the windowed size was lost: $(cat "$settings")"

start 3
[ "$(geometry)" = "$screen" ] || fail "opened in fullscreen, the window is $(geometry), not the screen's $screen"
toggleFullscreen
grep -q "^fullscreen: false$" "$settings" || fail "fullscreen was not switched off"
becomes "$windowed" || fail "leaving fullscreen gave $(geometry), not the windowed $windowed"
finish 3
echo "window session without a window manager passed"
