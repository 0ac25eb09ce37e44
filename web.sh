#!/usr/bin/env bash
# web.sh -- installs what is missing, builds the game for the browser into build-web/ and serves
# it on http://127.0.0.1:8000/zaf.html (--build: only builds)
set -euo pipefail
cd "$(dirname "$0")"
serve=1
case "${1:-}" in
--build) serve=0 ;;
"") ;;
*) echo "usage: ./web.sh [--build]" >&2; exit 2 ;;
esac
. tools/packages.sh
EnsurePackages "$WEB_PACKAGES"

# SDL, SDL_ttf and what they use, from Debian's sources, built once per versions.
libs="$(ZAF_JOBS="$(nproc)" tools/web_libs.sh)"
# Emscripten runs its JavaScript parts with acorn, which Debian keeps here; a node other than
# Debian's own does not look there.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
cmake --preset web -DZAF_WEB_LIBS="$libs" > /dev/null
cmake --build build-web -j"$(nproc)" >&2
[ "$serve" -eq 1 ] || exit 0
echo "Serving http://127.0.0.1:8000/zaf.html (Ctrl+C stops)" >&2
exec python3 -m http.server 8000 --bind 127.0.0.1 --directory build-web
