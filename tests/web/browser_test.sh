#!/usr/bin/env bash
# browser_test.sh -- runs browser_test.mjs with puppeteer-core, which npm installs once into the
# cache beside the browser's libraries, in Debian's Chromium and Firefox ESR (nothing downloads a
# browser)
# Usage: tests/web/browser_test.sh WEB_BUILD_DIR SOURCE_DIR NATIVE_ZAF WEB_ENLARGE
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../tools/lib.sh"
npm_dir="$(web_cache)/npm"
if [ ! -f "$npm_dir/node_modules/puppeteer-core/package.json" ]; then
    mkdir -p "$npm_dir"
    PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --prefix "$npm_dir" \
        puppeteer-core@24 >&2
fi
for browser in chromium firefox-esr; do
    command -v "$browser" > /dev/null || { echo "Debian's $browser is not installed" >&2; exit 1; }
done
exec node "$here/browser_test.mjs" "$1" "$2" "$3" "$4" "$npm_dir" \
    "chrome=$(command -v chromium)" "firefox=$(command -v firefox-esr)"
