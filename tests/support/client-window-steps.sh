# The helpers of the window tests: start the program, read its X window's
# place and size, click in it, end it by its Exit button, switch fullscreen
# in the options. Sourced with the script's arguments (<program> <data dir>
# <output dir>): it makes the output directory afresh and sets program,
# data, out, here and settings.
program=$(realpath "$1")
data=$(realpath "$2")
out=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
rm -rf "$out" && mkdir -p "$out" || exit 2
out=$(realpath "$out")
export HOME="$out" ALSOFT_DRIVERS=null
settings="$out/user/settings.qvml"
pid=
wm=

fail() {
  echo "FAILED: $*" >&2
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  for log in "$out"/run*.log; do echo "--- $log"; tail -n 30 "$log"; done
  exit 1
}

start() {
  (cd "$data" && exec "$here/with-gl-driver.sh" "$program" "--user-dir=$out/user") >"$out/run$1.log" 2>&1 &
  pid=$!
  # A window that goes away while xdotool walks the tree fails that search
  # (BadWindow): search again until the program's window is there.
  window=
  for _ in $(seq 120); do
    window=$(xdotool search --onlyvisible --name "^Brisquel" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.5
  done
  [ -n "$window" ] || fail "run $1: no window"
  sleep 2
}

geometry() { xdotool getwindowgeometry "$window" | sed -n 's/.*Position: \([0-9-]*,[0-9-]*\).*/\1/p;s/.*Geometry: //p' | paste -sd' '; }

# Whether the window comes to the given place and size within 10 s: a loaded
# machine can take longer than a toggle's pause to move and size it.
becomes() {
  for _ in $(seq 20); do
    [ "$(geometry)" = "$1" ] && return 0
    sleep 0.5
  done
  return 1
}

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 1; }

finish() {
  local width
  width=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
  click $((width - 54)) 15   # Exit
  for _ in $(seq 60); do kill -0 "$pid" 2>/dev/null || break; sleep 1; done
  kill -0 "$pid" 2>/dev/null && fail "run $1: the Exit button did not end the program"
  wait "$pid" || fail "run $1: the program failed"
  pid=
}

# The options dialog (370 × 460) in the middle of the window: its Fullscreen
# box, then Return accepts.
toggleFullscreen() {
  local size w h
  size=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
  w=${size%x*}; h=${size#*x}
  click 58 15
  click $(( (w - 370) / 2 + 197 )) $(( (h - 460) / 2 + 75 ))
  xdotool key Return
  sleep 2
}

