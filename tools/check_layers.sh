#!/bin/sh
# check_layers.sh -- the layers keep apart: the game includes only the nine public platform
# headers and its own; SDL stays inside platform/; platform/ never reaches up into runner/; and
# the platform's services call down their order only, never round in a circle.
# Usage: tools/check_layers.sh [source folder]; prints each violation as file:line and exits 1.
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root" || exit 2

PUBLIC="wintypes winbase winuser wingdi objbase ddraw dinput dsound dmusic"
GAME="game shell display input audio"
# The platform's services, lowest first: each includes only its own headers and those of the
# services before it, and never platform/host.h, which gathers them for the program around the
# game. platform/host.cpp, which hands the host out, may include them all.
SERVICES="kernel com video window gdi ddraw dinput dsound"
found=0

# The quoted and angled includes of the C++ files under the given folders, as file:line:text.
includes() {
    for folder in "$@"; do
        [ -d "$folder" ] || continue
        grep -rn --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include' "$folder"
    done
}

# The game: its own folders and the nine public platform headers, nothing else of ours, no SDL.
includes $GAME | while IFS= read -r line; do
    header=$(printf '%s\n' "$line" |
        sed -n 's/.*#[[:space:]]*include[[:space:]]*["<]\([^">]*\)[">].*/\1/p')
    case "$header" in
    SDL*|SDL2/*|fontconfig/*|ft2build.h|freetype/*|emscripten*)
        echo "$line -- the game includes no SDL, font library or browser header" ;;
    platform/*/*)
        echo "$line -- the game includes only the public platform headers" ;;
    platform/*.h)
        name=${header#platform/}
        name=${name%.h}
        case " $PUBLIC " in
        *" $name "*) ;;
        *) echo "$line -- platform/$name.h is not one of the nine public headers" ;;
        esac ;;
    runner/*|tests/*|tools/*)
        echo "$line -- the game does not include the program around it" ;;
    esac
done > "${TMPDIR:-/tmp}/zaf-layers.$$"

# The program around the game: the platform's top-level headers only, no SDL.
includes runner | grep -v '^runner/tests/' | while IFS= read -r line; do
    header=$(printf '%s\n' "$line" |
        sed -n 's/.*#[[:space:]]*include[[:space:]]*["<]\([^">]*\)[">].*/\1/p')
    case "$header" in
    SDL*|SDL2/*|fontconfig/*)
        echo "$line -- the runner talks to SDL only through the platform" ;;
    platform/*/*)
        echo "$line -- the runner includes only the platform's top-level headers" ;;
    esac
done >> "${TMPDIR:-/tmp}/zaf-layers.$$"

# The platform never includes the program around it.
includes platform | while IFS= read -r line; do
    case "$line" in
    *'include "runner/'*|*'include <runner/'*)
        echo "$line -- the platform does not reach up into runner/" ;;
    esac
done >> "${TMPDIR:-/tmp}/zaf-layers.$$"

# A service looks only down the order.
for service in $SERVICES; do
    includes "platform/$service"
done | awk -v order="$SERVICES" '
    BEGIN { n = split(order, names, " "); for (i = 1; i <= n; i++) rank[names[i]] = i }
    {
        split($0, path, "/")
        if (match($0, /#[[:space:]]*include[[:space:]]*"platform\/host\.h"/)) {
            print $0 " -- platform/host.h is the top: no service includes it"
            next
        }
        if (!match($0, /#[[:space:]]*include[[:space:]]*"platform\/[a-z_]+\//))
            next
        header = substr($0, RSTART, RLENGTH)
        sub(/.*"platform\//, "", header)
        sub(/\/$/, "", header)
        if ((header in rank) && rank[header] > rank[path[2]])
            print $0 " -- " path[2] "/ comes before " header "/ in the order (" order ")"
    }' >> "${TMPDIR:-/tmp}/zaf-layers.$$"
# The browser's build swaps whole files, NAME_web.cpp for NAME.cpp, in CMake: a variant lives
# beside the file it replaces, in the platform or the runner (the game is the same everywhere),
# and no shared file asks which target it is built for.
for folder in $GAME platform runner; do
    [ -d "$folder" ] && find "$folder" -name '*_web.cpp'
done | sort | while IFS= read -r file; do
    case "$file" in
    platform/* | runner/*)
        [ -f "${file%_web.cpp}.cpp" ] ||
            echo "$file: -- a web variant replaces a whole file," \
                "and ${file%_web.cpp}.cpp is not there" ;;
    *) echo "$file: -- only the platform and the runner have web variants" ;;
    esac
done >> "${TMPDIR:-/tmp}/zaf-layers.$$"
target_tests() {
    for folder in "$@"; do
        [ -d "$folder" ] || continue
        grep -rn --include='*.cpp' --include='*.h' '__EMSCRIPTEN__' "$folder"
    done
}
target_tests $GAME platform runner | while IFS= read -r line; do
    echo "$line -- the browser's differences are whole files chosen in CMake, not #if"
done >> "${TMPDIR:-/tmp}/zaf-layers.$$"

if [ -s "${TMPDIR:-/tmp}/zaf-layers.$$" ]; then
    cat "${TMPDIR:-/tmp}/zaf-layers.$$"
    found=1
fi
rm -f "${TMPDIR:-/tmp}/zaf-layers.$$"
[ "$found" -eq 0 ] && echo "layers: clean"
exit "$found"
