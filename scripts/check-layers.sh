#!/usr/bin/env bash
# Fails on an include that reaches a layer its folder does not link.
# Usage: check-layers.sh <layers.txt written by CMake> <source root>
# Each line of layers.txt is "<folder>: <folders it may include>".
set -euo pipefail
table=$1
root=$2

awk -v root="$root" '
    FNR == NR {
        folder = $1; sub(/:$/, "", folder)
        for (i = 2; i <= NF; ++i) allowed[folder, $i] = 1
        folders[folder] = 1
        next
    }
    # A file belongs to the longest folder of the table that contains it.
    FNR == 1 {
        path = FILENAME; sub("^" root "/", "", path)
        owner = ""
        for (f in folders)
            if (index(path, f "/") == 1 && length(f) > length(owner)) owner = f
    }
    owner != "" && /^[ \t]*#[ \t]*include[ \t]*[<"](framework|client)\// {
        line = $0
        sub(/^[^<"]*[<"]/, "", line); sub(/[>"].*$/, "", line)
        target = line; sub(/\/[^\/]*$/, "", target)
        if (!((owner, target) in allowed)) {
            printf "%s:%d: includes <%s>, a layer above %s\n", FILENAME, FNR, line, owner
            bad = 1
        }
    }
    END { exit bad }
' "$table" $(find "$root" -name '*.h' -o -name '*.cpp' | sort)
echo "layers: every include stays within its layer's dependencies"
