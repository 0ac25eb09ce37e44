#!/usr/bin/env bash
# test.sh -- installs what is missing, builds, and runs every test: unit tests, the same under
# AddressSanitizer and UndefinedBehaviorSanitizer, the fuzzers, and the end-to-end runs, the
# browser's build among them; says how long each stage took
set -euo pipefail
cd "$(dirname "$0")"
. tools/packages.sh
EnsurePackages "$TEST_PACKAGES"
jobs=$(nproc)

# Each stage starts with its "== NAME: what it does" and ends with its "== NAME: time".
started=$SECONDS
stage=""
stageStarted=$SECONDS
Duration() { # SECONDS as "4 min 12 s" or "12 s"
    if [ "$1" -ge 60 ]; then echo "$(($1 / 60)) min $(($1 % 60)) s"; else echo "$1 s"; fi
}
EndStage() {
    [ -z "$stage" ] || echo "== $stage: $(Duration $((SECONDS - stageStarted)))"
    stage=""
}
Stage() { # NAME WHAT
    EndStage
    echo "== $1: $2"
    stage=$1
    stageStarted=$SECONDS
}
# A failing stage has its time said too, and the whole run's.
Finish() {
    local status=$?
    [ -z "$stage" ] || echo "== $stage: failed after $(Duration $((SECONDS - stageStarted)))"
    stage=""
    echo "== all stages: $(Duration $((SECONDS - started)))"
    return $status
}
trap Finish EXIT

Stage "sanitizer build" "unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset sanitize > /dev/null
cmake --build build-sanitize -j"$jobs"
ctest --test-dir build-sanitize -L unit -j"$jobs" --output-on-failure

if [ -x tools/run_fuzzers.sh ]; then
    Stage "fuzzers" "${ZAF_FUZZ_SECONDS:-60} s each"
    tools/run_fuzzers.sh "${ZAF_FUZZ_SECONDS:-60}"
fi

Stage "Debian package" "built and checked with lintian"
tools/make_package.sh build-deb

Stage "browser build" "its libraries are built once and kept for later builds"
./web.sh --build

Stage "main build" "unit and end-to-end tests, the browser's build among them"
# Turned on again: ./play.sh leaves build/ configured without the tests.
cmake --preset test-web > /dev/null
cmake --build build -j"$jobs"
ctest --test-dir build -j"$jobs" --output-on-failure
EndStage
