#!/usr/bin/env bash
# A module as the script author's guide (data/README.md) describes it,
# dropped into modules/ of a copy of data/ with "autoload: true", is loaded
# by the shipped init.lua at start, after the client's own modules.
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
(cd "$out/data" && exec timeout 90 "$here/with-gl-driver.sh" "$program" "--user-dir=$out/user") >"$out/run.log" 2>&1
status=$?
if ! grep -q "autoprobe: loaded, the login window is there" "$out/run.log"; then
  echo "FAILED: the shipped init.lua did not load the autoload module after the login window (status $status)"
  cat "$out/run.log"
  exit 1
fi
[ "$status" -eq 0 ] || { echo "FAILED: the program ended with status $status"; cat "$out/run.log"; exit 1; }
echo "autoload: the module was loaded by init.lua"
