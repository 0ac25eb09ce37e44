#!/bin/sh
# check_layers_planted.sh -- the layer check must fail on each kind of violation planted in a
# copy of the tree, and name the file. Usage: tools/check_layers_planted.sh SOURCE_FOLDER
set -u
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
status=0

# plant FILE LINE: copy the folders the check reads, add LINE to FILE, expect a failure naming it.
plant() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree"
    for folder in game shell display input audio platform runner; do
        cp -R "$root/$folder" "$work/tree/$folder"
    done
    mkdir -p "$work/tree/$(dirname "$1")"
    printf '%s\n' "$2" >> "$work/tree/$1"
    if out=$(sh "$root/tools/check_layers.sh" "$work/tree"); then
        echo "not caught: '$2' in $1"
        status=1
    elif ! printf '%s\n' "$out" | grep -q "^$1:"; then
        echo "caught, but the report does not name $1: $out"
        status=1
    fi
}

plant game/frame.cpp '#include <SDL.h>'
plant shell/startup.cpp '#include "platform/ddraw/objects.h"'
plant display/bmp.cpp '#include "platform/host.h"'
plant audio/sound.cpp '#include "runner/options.h"'
plant runner/run.cpp '#include <SDL.h>'
plant runner/record.cpp '#include "platform/window/window.h"'
plant platform/video/present.cpp '#include "runner/screenshot.h"'
# A circle between services: video is below window and ddraw, and kernel is below everything.
plant platform/video/events.cpp '#include "platform/window/window.h"'
plant platform/kernel/file.cpp '#include "platform/ddraw/objects.h"'
plant platform/ddraw/blt.cpp '#include "platform/dsound/service.h"'
# The host's header gathers the services; a service that included it would reach above itself,
# and a service's own header is ranked with its folder.
plant platform/kernel/ticks.cpp '#include "platform/host.h"'
plant platform/video/video.h '#include "platform/dinput/service.h"'
plant game/frame.cpp '#include <emscripten.h>'
plant shell/clock_web.cpp '// clock_web.cpp -- a variant in the game'
plant platform/kernel/clock_web.cpp '// clock_web.cpp -- a variant of no file'
plant display/surface.cpp '#ifdef __EMSCRIPTEN__'

# And the tree as it is passes.
sh "$root/tools/check_layers.sh" "$root" > /dev/null ||
    { echo "the tree itself fails the check"; status=1; }
[ "$status" -eq 0 ] && echo "every planted violation was caught"
exit $status
