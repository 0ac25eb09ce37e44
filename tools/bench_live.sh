#!/usr/bin/env bash
# bench_live.sh -- plays each given program live, the left button held and the mouse going round,
# on a virtual display of its own with a window manager: in its 1024x768 window and full screen
# at 1280x1024, 1920x1080 and 2560x1440. Prints for each the share of one core it used, the
# frames it showed a second and its threads' wake-ups a second, all counted while play runs.
# The time it used a frame is there too, which a busy machine changes less than the share.
# Prints numbers; asserts nothing. With several programs (say, an older build first), each
# screen has them one after the other in the same run, so that their figures can be set side
# by side.
#   tools/bench_live.sh [ZAF ...]        (default: build/zaf)
#   SCREENS="window 1920x1080" tools/bench_live.sh ...    (default: all four)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/lib.sh"
[ $# -gt 0 ] || set -- "$root/build/zaf"
screens=(${SCREENS:-window 1280x1024 1920x1080 2560x1440})
for tool in Xvfb evilwm xdotool; do
    command -v $tool > /dev/null ||
        { echo "needs $tool: apt-get install xvfb evilwm xdotool" >&2; exit 1; }
done

work="$(mktemp -d)"
at_exit rm -rf "$work"
wm=""
mouse=""
zaf=""
stop() { for pid in "$@"; do [ -z "$pid" ] || kill "$pid" 2> /dev/null || true; done; }
stop_all() { stop "$zaf" "$mouse" "$wm"; }
at_exit stop_all

# display WxH: a fresh Xvfb of that size with evilwm on it, as DISPLAY.
display() {
    stop "$wm"
    xvfb_start "$1" || exit 1
    export DISPLAY=$XVFB_DISPLAY
    evilwm > /dev/null 2>&1 &
    wm=$!
    sleep 0.3
}

# cpu PID: the time its threads have run so far, in nanoseconds.
cpu() {
    cat /proc/"$1"/task/*/schedstat 2> /dev/null | awk '{ n += $1 } END { printf "%.0f\n", n }'
}
# switches PID: how often all its threads have slept and been woken so far.
switches() {
    cat /proc/"$1"/task/*/status 2> /dev/null |
        awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'
}
# appear FILE PID: waits (sleeping) until FILE exists, or fails when the process has gone.
appear() {
    while [ ! -e "$1" ]; do
        kill -0 "$2" 2> /dev/null || return 1
        sleep 0.01
    done
}

# Heavy play: the button held, the cursor going round a square, a step every 30 ms, for longer
# than any run.
moves="mousedown 1"
for ((i = 0; i < 800; i++)); do
    case $((i / 25 % 4)) in
        0) step="12 0" ;; 1) step="0 9" ;; 2) step="-12 0" ;; 3) step="0 -9" ;;
    esac
    moves="$moves mousemove_relative -- $step sleep 0.03"
done

# The play starts once the window shows frame 5; the steady figures are taken between the
# pictures of frames 60 and 330, which the program saves as it shows them: start-up is left
# out, and the frame count is exact.
shown=5
first=60
last=330
printf '%-10s %-36s %7s %12s %9s %11s\n' "screen" "program" "CPU %" "CPU ms/frame" "frames/s" \
    "wake-ups/s"
for screen in "${screens[@]}"; do
    options=()
    input=$moves
    if [ "$screen" = window ]; then
        display 1280x1024
        options=(--window)
        # In a window the mouse is the game's from a click into it, which fires nothing.
        input="click 1 sleep 0.3 $moves"
    else
        display "$screen"
    fi
    for program in "$@"; do
        rm -f "$work"/*.bmp
        # The pictures are read relative to the working directory.
        (cd "$root" && exec "$program" "${options[@]}" --screenshot $shown "$work/s.bmp" \
            --screenshot $first "$work/a.bmp" --screenshot $last "$work/b.bmp" \
            2> "$work/stderr") &
        zaf=$!
        appear "$work/s.bmp" "$zaf" || { cat "$work/stderr" >&2; exit 1; }
        xdotool $input 2> /dev/null &
        mouse=$!
        appear "$work/a.bmp" "$zaf" || { cat "$work/stderr" >&2; exit 1; }
        cpu0=$(cpu "$zaf")
        woke0=$(switches "$zaf")
        t0=$(date +%s%N)
        appear "$work/b.bmp" "$zaf" || { cat "$work/stderr" >&2; exit 1; }
        cpu1=$(cpu "$zaf")
        woke1=$(switches "$zaf")
        t1=$(date +%s%N)
        stop "$mouse" "$zaf"
        wait "$zaf" 2> /dev/null || true
        wait "$mouse" 2> /dev/null || true
        xdotool mouseup 1 2> /dev/null || true
        zaf=""
        mouse=""
        awk -v screen="$screen" -v name="$program" -v c=$((cpu1 - cpu0)) -v hz=1e9 \
            -v ns=$((t1 - t0)) -v n=$((last - first)) -v w=$((woke1 - woke0)) 'BEGIN {
            s = ns / 1e9
            printf "%-10s %-36s %7.1f %12.2f %9.1f %11.0f\n", screen, name, 100 * c / hz / s,
                1000 * c / hz / n, n / s, w / s
        }'
    done
done
