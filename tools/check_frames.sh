#!/usr/bin/env bash
# check_frames.sh -- hashes every frame two builds present while replaying the demos headless and
# reports the frames that differ: the two must draw the very same 16-bit pictures.
#   tools/check_frames.sh OLD_ZAF NEW_ZAF [DEMO.dem ...]    (default: every demo in tests/demos)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/lib.sh"
[ $# -ge 2 ] || { echo "usage: $0 OLD_ZAF NEW_ZAF [DEMO.dem ...]" >&2; exit 2; }
old="$(realpath "$1")"; new="$(realpath "$2")"; shift 2
demos=("$@")
[ ${#demos[@]} -gt 0 ] || demos=("$root"/tests/demos/*.dem)
# The runs start in the source folder, where the pictures are.
for i in "${!demos[@]}"; do demos[i]="$(realpath "${demos[i]}")"; done
work="$(mktemp -d)"
at_exit rm -rf "$work"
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

# hashes ZAF DEMO FRAMES: "number hash" for each frame the run presents, through the demo's
# FRAMES and the few a run presents after its input; a frame of the demo's own that was not
# presented is "number missing".
hashes() {
    local zaf=$1 demo=$2 frames=$3 first=1 last ended=0
    while [ "$ended" -eq 0 ]; do
        last=$((first + BATCH - 1))
        local args=()
        for ((n = first; n <= last; n++)); do
            args+=(--screenshot "$n" "$work/$n.bmp")
        done
        (cd "$root" && "$zaf" --headless --replay "$demo" "${args[@]}" > /dev/null 2>&1) || true
        for ((n = first; n <= last; n++)); do
            if [ -e "$work/$n.bmp" ]; then
                echo "$n $(frame_hash "$work/$n.bmp")"
            elif [ "$n" -le "$frames" ]; then
                echo "$n missing"
            else
                ended=1
            fi
        done
        rm -f "$work"/*.bmp
        # A run that goes on a whole batch past its input never ends by itself.
        [ "$last" -le $((frames + BATCH)) ] || ended=1
        first=$((last + 1))
    done
}

status=0
for demo in "${demos[@]}"; do
    frames=$(demo_frames "$demo")
    hashes "$old" "$demo" "$frames" > "$work/old.txt"
    hashes "$new" "$demo" "$frames" > "$work/new.txt"
    # Frames that differ, that one build presented and the other did not, or that neither did.
    read -r hashed differ < <(awk 'NR == FNR { old[$1] = $2; next }
        { if (!($1 in old) || old[$1] != $2 || $2 == "missing") differ++; seen[$1] = 1 }
        END { n = 0; for (f in seen) n++; for (f in old) if (!(f in seen)) { n++; differ++ }
              print n, differ + 0 }' "$work/old.txt" "$work/new.txt")
    echo "$(basename "$demo" .dem): $hashed frames hashed ($frames of the demo's), $differ differ"
    [ "$differ" -eq 0 ] || status=1
done
exit $status
