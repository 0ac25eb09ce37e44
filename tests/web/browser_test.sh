#!/usr/bin/env bash
# browser_test.sh -- runs browser_test.mjs with puppeteer-core, which npm installs once into the
# cache beside the browser's libraries (Chromium itself is Debian's; nothing downloads a browser)
# Usage: tests/web/browser_test.sh WEB_BUILD_DIR SOURCE_DIR NATIVE_ZAF
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../../tools/lib.sh"
npm_dir="$(web_cache)/npm"
if [ ! -f "$npm_dir/node_modules/puppeteer-core/package.json" ]; then
    mkdir -p "$npm_dir"
    PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --prefix "$npm_dir" \
        puppeteer-core@24 >&2
fi
command -v chromium > /dev/null || { echo "Debian's chromium is not installed" >&2; exit 1; }
exec node "$here/browser_test.mjs" "$1" "$2" "$3" "$npm_dir" "$(command -v chromium)"
