#!/usr/bin/env bash
# A module as the script author's guide (data/README.md) describes it,
# dropped into modules/ of a copy of data/ with "autoload: true", is loaded
# by the shipped init.lua at start, after the client's own modules; so is one
# in modules/ of the user directory, HTML page and all, and one that lies in
# the user directory itself, where such modules were found before.
# Usage: run-client-autoload.sh <program> <data dir> <output dir>   (under a display)
set -uo pipefail
program=$(realpath "$1")
data=$(realpath "$2")
out=$3
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$out" && mkdir -p "$out" || exit 2
out=$(realpath "$out")
export HOME="$out" ALSOFT_DRIVERS=null
cp -r "$data" "$out/data" || exit 2
mkdir -p "$out/data/modules/autoprobe"
cat >"$out/data/modules/autoprobe/autoprobe.qvmod" <<'MOD'
Module
  name: autoprobe
  description: loads itself at start and ends the program
  author: the tests
  website: none
  version: 1
  dependencies: [ client ]
  scripts: [ autoprobe ]
  autoload: true
  @onLoad: AutoProbe.init()
MOD
cat >"$out/data/modules/autoprobe/autoprobe.lua" <<'LUA'
AutoProbe = {}
function AutoProbe.init()
  g_logger.info("autoprobe: loaded, the login window " .. (EnterGame and EnterGame.getWindow() and "is there" or "is missing"))
  g_app.exit()
end
LUA
probe() { # <folder> <name> <script text>
  mkdir -p "$1" || exit 2
  printf 'Module\n  name: %s\n  dependencies: [ html, client ]\n  scripts: [ %s ]\n  autoload: true\n  autoload-priority: 100\n' \
    "$2" "$2" >"$1/$2.qvmod"
  printf '%s\n' "$3" >"$1/$2.lua"
}
probe "$out/user/modules/userprobe" userprobe \
  'local page = g_html.load("userprobe", "page.html", Client.getBackground())
local root = page > 0 and g_html.getRootWidget(page)
g_logger.info("userprobe: loaded, its page " .. (root and root:getId() or "missing"))'
printf '<html><div id="userpage">from the user directory</div></html>\n' >"$out/user/modules/userprobe/page.html"
probe "$out/user/oldprobe" oldprobe 'g_logger.info("oldprobe: loaded")'
(cd "$out/data" && exec timeout 90 "$here/with-gl-driver.sh" "$program" "--user-dir=$out/user") >"$out/run.log" 2>&1
status=$?
if ! grep -q "autoprobe: loaded, the login window is there" "$out/run.log"; then
  echo "FAILED: the shipped init.lua did not load the autoload module after the login window (status $status)"
  cat "$out/run.log"
  exit 1
fi
for line in "userprobe: loaded, its page userpage" "oldprobe: loaded"; do
  if ! grep -q "$line" "$out/run.log"; then
    echo "FAILED: the shipped init.lua did not load the user directory's module ('$line' is not in the log)"
    cat "$out/run.log"
    exit 1
  fi
done
[ "$status" -eq 0 ] || { echo "FAILED: the program ended with status $status"; cat "$out/run.log"; exit 1; }
echo "autoload: the modules were loaded by init.lua"
