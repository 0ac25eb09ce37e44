#!/usr/bin/env bash
# check_frames.sh -- hashes every frame two builds present while replaying the demos headless and
# reports the frames that differ: the two must draw the very same pictures.
#   tools/check_frames.sh OLD_ZAF NEW_ZAF [DEMO.dem ...]    (default: every demo in tests/demos)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -ge 2 ] || { echo "usage: $0 OLD_ZAF NEW_ZAF [DEMO.dem ...]" >&2; exit 2; }
old="$(realpath "$1")"; new="$(realpath "$2")"; shift 2
demos=("$@")
[ ${#demos[@]} -gt 0 ] || demos=("$root"/tests/demos/*.dem)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Frames are saved a batch at a time so that a long demo never fills the disk.
BATCH=100

# hashes ZAF DEMO FRAMES: one line per frame, "number hash".
hashes() {
    local zaf=$1 demo=$2 frames=$3
    for ((first = 1; first <= frames; first += BATCH)); do
        local args=()
        for ((n = first; n < first + BATCH && n <= frames; n++)); do
            args+=(--screenshot "$n" "$work/$n.bmp")
        done
        (cd "$root" && "$zaf" --headless --replay "$demo" "${args[@]}" > /dev/null 2>&1) || true
        for ((n = first; n < first + BATCH && n <= frames; n++)); do
            if [ -e "$work/$n.bmp" ]; then
                echo "$n $(md5sum < "$work/$n.bmp" | cut -d' ' -f1)"
            else
                echo "$n missing"
            fi
        done
        rm -f "$work"/*.bmp
    done
}

status=0
for demo in "${demos[@]}"; do
    frames=$(grep -c '^-\?[0-9]' "$demo")
    hashes "$old" "$demo" "$frames" > "$work/old.txt"
    hashes "$new" "$demo" "$frames" > "$work/new.txt"
    differ=$(paste -d' ' "$work/old.txt" "$work/new.txt" | awk '$2 != $4 || $2 == "missing"' | wc -l)
    echo "$(basename "$demo" .dem): $frames frames hashed, $differ differ"
    [ "$differ" -eq 0 ] || status=1
done
exit $status
