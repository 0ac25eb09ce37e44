#!/usr/bin/env bash
# play.sh -- installs what is missing, builds the game and plays it (options are passed to the game)
set -euo pipefail
cd "$(dirname "$0")"
. tools/packages.sh
EnsurePackages "$PLAY_PACKAGES"

# The build's chatter goes to stderr: stdout carries only what the program says (--version).
# Playing needs no tests, so GoogleTest is neither looked for nor installed.
cmake --preset play > /dev/null
# The manual page and changelog too, so that `cmake --install build` works afterwards.
cmake --build build -j"$(nproc)" --target zaf dist_files >&2
# The pictures are read relative to the working directory, from image/.
exec ./build/zaf "$@"
