#!/usr/bin/env bash
# Runs a command with a display: the current one, or a private Xvfb server
# (its screen BRISQUEL_XVFB_SCREEN, 1280x1024x24 unless set).
set -euo pipefail
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 ${BRISQUEL_XVFB_SCREEN:-1280x1024x24}" "$@"
