#!/usr/bin/env bash
# bench_web.sh -- the browser's build beside the native program, in one run: a headless replay
# (the game's frames in wasm under node against native code, start-up apart), then the page in
# headless Chromium through WebGL and through the 2D canvas (tools/bench_web.mjs).
# Usage: tools/bench_web.sh [NATIVE_ZAF] [DEMO]   (after ./test.sh or ./play.sh and ./web.sh --build)
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/lib.sh
native="${1:-build/zaf}"
demo="${2:-heavy}"
web="build-web/node/zaf.js"
cache="$(web_cache)"
[ -x "$native" ] && [ -f "$web" ] || { echo "build $native and $web first" >&2; exit 1; }
work="$(mktemp -d)"
at_exit rm -rf "$work"
# A one-frame demo: what a run costs before its first frame.
{ demo_head "tests/demos/$demo.dem"; demo_frame_lines "tests/demos/$demo.dem" 1; } \
    > "$work/one.dem"
frames=$(demo_frames "tests/demos/$demo.dem")

# Seconds a command takes, best of three.
Best() {
    local best=""
    for _ in 1 2 3; do
        local start end
        start=$(date +%s%N)
        "$@" > /dev/null 2>&1
        end=$(date +%s%N)
        local took=$(( (end - start) / 1000 ))
        if [ -z "$best" ] || [ "$took" -lt "$best" ]; then best=$took; fi
    done
    echo "$best"
}
nativeAll=$(Best "$native" --headless --replay "tests/demos/$demo.dem")
nativeOne=$(Best "$native" --headless --replay "$work/one.dem")
webAll=$(Best node --no-experimental-fetch "$web" --headless --replay "tests/demos/$demo.dem")
webOne=$(Best node --no-experimental-fetch "$web" --headless --replay "$work/one.dem")
awk -v f="$frames" -v na="$nativeAll" -v n1="$nativeOne" -v wa="$webAll" -v w1="$webOne" -v d="$demo" 'BEGIN {
    nf = (na - n1) / (f - 1) / 1000; wf = (wa - w1) / (f - 1) / 1000
    printf "headless replay of %s (%d frames), best of 3\n", d, f
    printf "  %-22s start %7.1f ms   a frame %6.3f ms\n", "native", n1 / 1000, nf
    printf "  %-22s start %7.1f ms   a frame %6.3f ms   (%.2fx native)\n", "wasm under node", w1 / 1000, wf, wf / nf
}'
if [ -f "$cache/npm/node_modules/puppeteer-core/package.json" ] && command -v chromium > /dev/null; then
    node tools/bench_web.mjs build-web "$PWD" "$cache/npm" "$demo"
else
    echo "(no puppeteer-core in $cache/npm: run tests/web/browser_test.sh once for the page's figures)"
fi
