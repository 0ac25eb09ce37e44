#!/usr/bin/env bash
# soak.sh -- replays a long demo of heavy play headless, as fast as it goes, sampling the
# program's resident memory once a second; prints the samples' summary and whether they stay
# flat. Not part of the test run: it takes minutes.
#   tools/soak.sh [BUILD_DIR] [FRAMES, default 100000]
# Exits 1 when the memory after the first tenth of the run grows by more than 8 MB.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/lib.sh"
build="${1:-$root/build}"
frames="${2:-100000}"
cmake --build "$build" --target zaf > /dev/null
zaf="$build/zaf"

work="$(mktemp -d)"
at_exit rm -rf "$work"
# The heavy demo's frames (the button held, trails and explosions everywhere), over and over.
demo="$work/soak.dem"
{
    demo_head "$root/tests/demos/heavy.dem"
    demo_frame_lines "$root/tests/demos/heavy.dem" > "$work/frames"
    written=0
    while (( written < frames )); do
        head -n $(( frames - written )) "$work/frames"
        written=$(( written + $(wc -l < "$work/frames") ))
    done
} > "$demo"
echo "demo: $(demo_frames "$demo") frames, $(stat -c %s "$demo") bytes"

samples="$work/rss"
start=$(date +%s)
(cd "$root" && "$zaf" --headless --replay "$demo" --screenshot "$(( frames - 10 ))" \
    "$work/last.bmp") &
pid=$!
while kill -0 "$pid" 2> /dev/null; do
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2> /dev/null || true)
    [ -n "$rss" ] && echo "$rss" >> "$samples"
    sleep 1
done
status=0
wait "$pid" || status=$?
seconds=$(( $(date +%s) - start ))
[ -s "$work/last.bmp" ] ||
    { echo "the run ended before frame $(( frames - 10 )) (status $status)"; exit 1; }

# The first tenth is start-up and the first frames; what matters is what comes after it.
awk -v seconds="$seconds" -v status="$status" '
    { rss[NR] = $1 }
    END {
        n = NR; warm = int(n / 10) + 1
        low = rss[warm]; high = rss[warm]
        for (i = warm; i <= n; i++) {
            if (rss[i] < low) low = rss[i]
            if (rss[i] > high) high = rss[i]
        }
        printf "run: %d s, status %d, %d samples of VmRSS (kB)\n", seconds, status, n
        printf "first %d, after warm-up %d, last %d, min %d, max %d after warm-up\n",
            rss[1], rss[warm], rss[n], low, high
        grow = rss[n] - rss[warm]
        printf "growth after warm-up: %d kB: %s\n", grow,
            (high - rss[warm] > 8192) ? "GROWING" : "flat"
        exit (high - rss[warm] > 8192) ? 1 : 0
    }' "$samples"
