#!/usr/bin/env bash
# Fails on an include that reaches a layer its folder does not link, and on a
# file of the source tree in a folder the layer table does not know.
# Usage: check-layers.sh <layers.txt written by CMake> <source root>
# Each line of layers.txt is "<folder>: <folders it may include>".
#
# Every file of the tree but the build scripts is checked, whatever its
# extension. An include is followed in both forms: <a/b.h> and "a/b.h" name
# a file from the source root, and "b.h", "sub/b.h" or "../x/b.h" one beside
# the including file (as the compiler looks there first). Headers that lie
# outside the tree (the system's, the libraries', generated ones) are not
# layers; an include through a macro (FreeType's FT_FREETYPE_H) names one.
set -euo pipefail
table=$1
root=${2%/}

files=$(cd "$root" && find . -type f ! -name CMakeLists.txt | sed 's|^\./||' | sort)
[ -n "$files" ] || { echo "layers: no files under $root" >&2; exit 1; }

printf '%s\n' "$files" | awk -v root="$root" -v tablefile="$table" '
    function dirname(path) { return path ~ /\// ? substr(path, 1, match(path, /\/[^\/]*$/) - 1) : "" }

    # Folds "." and ".." segments; a path that climbs out of the root keeps
    # a leading "..".
    function normalize(path,    parts, n, i, out, depth, result) {
        n = split(path, parts, "/")
        depth = 0
        for (i = 1; i <= n; ++i) {
            if (parts[i] == "" || parts[i] == ".")
                continue
            if (parts[i] == ".." && depth > 0 && out[depth] != "..") {
                --depth
                continue
            }
            out[++depth] = parts[i]
        }
        result = ""
        for (i = 1; i <= depth; ++i)
            result = result (i > 1 ? "/" : "") out[i]
        return result
    }

    function topFolder(path) { return path ~ /\// ? substr(path, 1, index(path, "/") - 1) : "" }

    # The source file an include names, or "" for a header outside the tree.
    function resolve(form, name, from,    beside) {
        if (form == "\"") {
            beside = normalize((from == "" ? "" : from "/") name)
            if ((beside in exists) || name ~ /(^|\/)\.\.(\/|$)/)
                return beside
        }
        name = normalize(name)
        return (topFolder(name) in tops) ? name : ""
    }

    function fail(file, line, text) {
        printf "%s/%s:%d: %s\n", root, file, line, text
        bad = 1
    }

    {
        exists[$0] = 1
        list[++count] = $0
        if (topFolder($0) != "")
            tops[topFolder($0)] = 1
    }

    END {
        while ((getline entry < tablefile) > 0) {
            n = split(entry, words, /[ \t]+/)
            folder = words[1]; sub(/:$/, "", folder)
            if (folder == "")
                continue
            known[folder] = 1
            for (i = 2; i <= n; ++i)
                allowed[folder, words[i]] = 1
        }
        close(tablefile)

        for (f = 1; f <= count; ++f) {
            file = list[f]
            owner = dirname(file)
            if (!(owner in known)) {
                fail(file, 1, "lies in folder \"" owner "\", which is not in the layer table (src/CMakeLists.txt)")
                continue
            }
            path = root "/" file
            line = 0
            while ((getline text < path) > 0) {
                ++line
                if (text !~ /^[ \t]*#[ \t]*include/)
                    continue
                rest = text
                sub(/^[ \t]*#[ \t]*include(_next)?[ \t]*/, "", rest)
                form = substr(rest, 1, 1)
                if (form != "<" && form != "\"")
                    continue
                name = substr(rest, 2)
                end = index(name, form == "<" ? ">" : "\"")
                if (end == 0) {
                    fail(file, line, "an include that is not closed: " text)
                    continue
                }
                name = substr(name, 1, end - 1)
                target = resolve(form, name, owner)
                if (target == "")
                    continue
                if (target ~ /^\.\.(\/|$)/) {
                    fail(file, line, "includes " name ", outside the source tree")
                    continue
                }
                folder = dirname(target)
                if (!((owner, folder) in allowed))
                    fail(file, line, "includes " name " (" folder "), a layer " owner " does not link")
            }
            close(path)
        }
        exit bad
    }
'
echo "layers: every include stays within its layer's dependencies"
