#!/usr/bin/env bash
# Plants includes and files in a copy of the source tree, one at a time, and
# expects the layer check to fail on each wrong one and pass the right ones.
# Usage: check-layers-test.sh <layers.txt> <source root>
set -uo pipefail
table=$1
source=$2
check="$(dirname "$0")/../../scripts/check-layers.sh"
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
failures=0

# plant <expected: fails|passes> <file relative to src> <line> <what>
plant() {
    local expected=$1 file=$2 line=$3 what=$4
    rm -rf "$copy/src"
    cp -r "$source" "$copy/src"
    mkdir -p "$(dirname "$copy/src/$file")"
    printf '%s\n' "$line" >> "$copy/src/$file"
    local output status
    output=$(bash "$check" "$table" "$copy/src" 2>&1)
    status=$?
    if { [ "$expected" = fails ] && [ $status -eq 0 ]; } || { [ "$expected" = passes ] && [ $status -ne 0 ]; }; then
        echo "FAILED: $what: expected the check to $expected ($file: $line)"
        echo "$output"
        failures=$((failures + 1))
    elif [ "$expected" = fails ] && ! grep -q "src/$file:" <<< "$output"; then
        echo "FAILED: $what: the report does not name $file"
        echo "$output"
        failures=$((failures + 1))
    fi
}

plant fails framework/graphics/painter.h '#include <framework/ui/uimanager.h>' "an upward include from the root"
plant fails framework/graphics/painter.cpp '#include "../ui/uimanager.h"' "an upward relative include"
plant fails framework/core/clock.cpp '#include "framework/app/application.h"' "an upward quoted include from the root"
plant fails framework/net/connection.cpp '  #  include <client/game/session/game.h>' "an upward include written with blanks"
plant fails framework/core/extra.hpp '#include <framework/html/htmlmanager.h>' "an upward include in a .hpp file"
plant fails framework/core/extra.inl '#include "../sound/soundmanager.h"' "an upward include in an .inl file"
plant fails framework/platform/platform.cpp '#include "sdl/sdlwindow.h"' "the platform including its back end"
plant fails framework/core/clock.cpp '#include "../../../outside.h"' "an include that climbs out of the tree"
plant fails framework/unknown/thing.h '#pragma once' "a folder the table does not know"
plant fails client/newlayer/thing.cpp '#include <framework/stdext/logger.h>' "a client folder the table does not know"
plant fails client/game/creature.cpp '#include <client/game/session/game.h>' "the model including the session"
plant fails client/game/thing.cpp '#include "session/client.h"' "the model including the session beside it"
plant fails client/game/item.cpp '#include <client/game/records/storerecords.h>' "the model including a record"
plant fails client/game/records/storerecords.h '#include <client/game/session/game.h>' "a record including the session"
plant passes framework/core/clock.cpp '#include "../stdext/logger.h"' "a relative include of a lower layer"
plant passes framework/app/application.cpp '#include <framework/platform/sdl/sdlwindow.h>' "app including the back end it links"
plant passes framework/graphics/ttfloader.cpp '#include <vector>' "a standard header"

if [ $failures -ne 0 ]; then
    echo "$failures planted cases went wrong"
    exit 1
fi
echo "layers check: every planted case as expected"
