#!/usr/bin/env bash
# Runs a command with a display: the current one, or a private Xvfb server
# (its screen BRISQUEL_XVFB_SCREEN, 1280x1024x24 unless set). With
# BRISQUEL_OWN_DISPLAY=1 the server is a private one even where a display is
# set: a test that moves the pointer or the focus then meets no other
# program's windows, and may run beside other tests.
set -euo pipefail
if [ -n "${DISPLAY:-}" ] && [ "${BRISQUEL_OWN_DISPLAY:-}" != 1 ]; then
  exec "$@"
fi
# The server picks a free display number itself and writes it to a pipe
# (-displayfd), so that servers started at the same moment, by parallel tests
# or by other users of the machine, cannot take the same number.
work=$(mktemp -d "${TMPDIR:-/tmp}/brisquel-display-XXXXXX")
server=""
child=""
cleanup() {
  [ -n "$child" ] && kill -TERM "$child" 2>/dev/null
  if [ -n "$server" ]; then
    kill -TERM "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
mkfifo "$work/number"
Xvfb -displayfd 3 -screen 0 "${BRISQUEL_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp \
  3>"$work/number" </dev/null >"$work/xvfb.log" 2>&1 &
server=$!
number=""
read -r -t 30 number <"$work/number" || true
if [ -z "$number" ]; then
  echo "with-display: the X server did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$number"
unset BRISQUEL_OWN_DISPLAY
# In the background, so that a TERM (ctest's time limit, say) reaches the
# command and the server is ended after it.
"$@" 0<&0 &
child=$!
status=0
wait "$child" || status=$?
child=""
exit "$status"
