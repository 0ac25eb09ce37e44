#!/usr/bin/env bash
# bench_live.sh -- plays each given program live for 10 s on a virtual display of its own and
# prints the share of one core it used and the frames it recorded a second. Prints numbers;
# asserts nothing. With several programs (say, an older build first), they run one after the
# other in the same run, so that their figures can be set side by side.
#   tools/bench_live.sh [ZAF ...]        (default: build/zaf)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds=10
[ $# -gt 0 ] || set -- "$root/build/zaf"
command -v Xvfb > /dev/null || { echo "needs Xvfb: apt-get install xvfb" >&2; exit 1; }

work="$(mktemp -d)"
xvfb=""
trap '[ -z "$xvfb" ] || kill "$xvfb" 2> /dev/null; rm -rf "$work"' EXIT
# Xvfb picks a free display number and writes it to the descriptor it is given.
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp > /dev/null 2>&1 &
xvfb=$!
exec 3>&-
for ((i = 0; i < 100; i++)); do
    [ -s "$work/display" ] && break
    sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

ticks=$(getconf CLK_TCK)
# cpu PID: the process's user and system time so far, in clock ticks.
cpu() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# appear FILE PID: waits (sleeping) until FILE exists, or fails when the process has gone.
appear() {
    while [ ! -e "$1" ]; do
        kill -0 "$2" 2> /dev/null || return 1
        sleep 0.01
    done
}

# The steady figures are taken between the pictures of frames 30 and 300, which the program
# saves as it shows them: start-up is left out, and the frame count is exact.
first=30
last=300
printf '%-36s %7s %16s %18s\n' "program" "CPU %" "frames/s steady" "frames in ${seconds} s"
for zaf in "$@"; do
    rm -f "$work"/*.bmp "$work/live.dem"
    # The pictures are read relative to the working directory.
    (cd "$root" && exec "$zaf" --record "$work/live.dem" --screenshot $first "$work/a.bmp" \
        --screenshot $last "$work/b.bmp" 2> "$work/stderr") &
    pid=$!
    start=$(date +%s%N)
    appear "$work/a.bmp" "$pid" || { cat "$work/stderr" >&2; exit 1; }
    cpu0=$(cpu "$pid")
    t0=$(date +%s%N)
    appear "$work/b.bmp" "$pid" || { cat "$work/stderr" >&2; exit 1; }
    cpu1=$(cpu "$pid")
    t1=$(date +%s%N)
    sleep $(awk -v s="$seconds" -v ns=$(($(date +%s%N) - start)) \
        'BEGIN { r = s - ns / 1e9; print (r > 0 ? r : 0) }')
    kill -TERM "$pid"
    wait "$pid" || true
    frames=$(grep -cv '^\(#\|zaf-demo\|start-tick\|$\)' "$work/live.dem" || true)
    awk -v name="$zaf" -v c=$((cpu1 - cpu0)) -v hz="$ticks" -v ns=$((t1 - t0)) -v f="$frames" \
        -v n=$((last - first)) 'BEGIN {
        printf "%-36s %7.1f %16.1f %18d\n", name, 100 * c / hz / (ns / 1e9), n / (ns / 1e9), f
    }'
done
