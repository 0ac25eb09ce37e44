#!/usr/bin/env bash
# check_frames.sh -- hashes every frame two builds present while replaying the demos headless and
# reports the frames that differ: the two must draw the very same 16-bit pictures.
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

# frame_hash BMP: a hash of the 5.6.5 frame a 24-bit screenshot shows. Each channel's top bits
# are the frame's own, however a build expands them to 8 bits, so builds that expand
# differently still compare frame for frame (a 1024-wide row has no padding to skip).
frame_hash() {
    perl -MDigest::MD5=md5_hex -e 'local $/; my $b = <STDIN>;
        my $head = substr($b, 0, 54, ""); my $mask = "\xF8\xFC\xF8" x (length($b) / 3);
        print md5_hex($head . ($b & $mask)), "\n"' < "$1"
}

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
                echo "$n $(frame_hash "$work/$n.bmp")"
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
    differ=$(paste -d' ' "$work/old.txt" "$work/new.txt" |
        awk '$2 != $4 || $2 == "missing"' | wc -l)
    echo "$(basename "$demo" .dem): $frames frames hashed, $differ differ"
    [ "$differ" -eq 0 ] || status=1
done
exit $status
