#!/usr/bin/env bash
# bench_replay.sh -- times the whole program, and optionally an older build beside it in the same
# run, as multiples of a memcpy of one 1024x768x2 frame measured in the same run: a frame of the
# heavy demo headless and shown under Xvfb (at several screen sizes), a 1-frame run from start to
# exit, and peak memory. The 1-frame run is also given as a multiple of bench/startup_baseline,
# the same libraries doing the least a start needs (the goal: within 2.5 times). Prints numbers;
# asserts nothing.
#   tools/bench_replay.sh [BUILD_DIR] [OLD_ZAF]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/tools/lib.sh"
build="$(realpath "${1:-$root/build}")"
old="${2:-}"
cmake --build "$build" --target zaf display_bench startup_baseline > /dev/null
command -v /usr/bin/time > /dev/null || { echo "needs GNU time: apt-get install time" >&2; exit 1; }
command -v Xvfb > /dev/null || { echo "needs Xvfb: apt-get install xvfb" >&2; exit 1; }
command -v perf > /dev/null || { echo "needs perf: apt-get install linux-perf" >&2; exit 1; }
names=(new); bins=("$build/zaf")
if [ -n "$old" ]; then names=(old new); bins=("$(realpath "$old")" "$build/zaf"); fi

# The game's pictures, with a background whose black (transparent) pixels are scattered: the
# keyed copy can then skip no run of them.
work="$(mktemp -d)"
at_exit rm -rf "$work"
cp -r "$root/image" "$work/"
convert "$root/image/prochee/fon_back01.bmp" \
    \( -size 1024x768 xc:gray50 -seed 7 +noise Random -colorspace gray -threshold 30% \) \
    -compose Multiply -composite -type TrueColor BMP3:"$work/image/prochee/fon_back01.bmp"
heavy="$root/tests/demos/heavy.dem"
frames=$(demo_frames "$heavy")
# The same start with no frames, and with one.
demo_head "$heavy" > "$work/empty.dem"
{ cat "$work/empty.dem"; demo_frame_lines "$heavy" 1; } > "$work/one.dem"

# run ZAF ARGS...: "wall cpu", in ns, of one run from start to exit, as perf counts them (so
# that perf's own start is left out); cpu is the processor time of all its threads, which a busy
# shared machine disturbs less than the wall.
run() {
    local zaf=$1; shift
    (cd "$work" && perf stat -x, -e duration_time,task-clock -o "$work/stat" "$zaf" "$@" \
        > /dev/null 2>&1) || true
    awk -F, '$3 == "duration_time" { wall = $1 } $3 == "task-clock" { cpu = $1 * 1e6 }
        END { printf "%.0f %.0f\n", wall, cpu }' "$work/stat"
}
# keep KEY T C: result[KEY] and result[cpuKEY] become T and C where those are shorter.
declare -A result
keep() {
    if (( result[$1] == 0 || $2 < result[$1] )); then result[$1]=$2; fi
    if (( result[cpu$1] == 0 || $3 < result[cpu$1] )); then result[cpu$1]=$3; fi
}
# best KEY RUNS ARGS...: for each build, the shortest wall and processor times of RUNS runs, the
# builds taking turns; kept in result[KEY/build] and result[cpuKEY/build]. With BASELINE=1 the
# start-up baseline takes its turn too, kept in result[KEY/base] and result[cpuKEY/base].
best() {
    local key=$1 runs=$2; shift 2
    for name in "${names[@]}" base; do result[$key/$name]=0; result[cpu$key/$name]=0; done
    for ((i = 0; i < runs; i++)); do
        for b in "${!names[@]}"; do
            local t c; read -r t c < <(run "${bins[$b]}" "$@")
            keep "$key/${names[$b]}" "$t" "$c"
        done
        if [ "${BASELINE:-0}" = 1 ]; then
            read -r t c < <(run "$build/bench/startup_baseline")
            keep "$key/base" "$t" "$c"
        fi
    done
}
# cpu_ms PID: user + system time a process has used so far, in ms.
cpu_ms() {
    awk -v hz="$(getconf CLK_TCK)" '{ printf "%.0f", ($14 + $15) * 1000 / hz }' "/proc/$1/stat"
}

# The benchmark's own summary line: "BM_Memcpy <microseconds> 1.00".
memcpy_ns=$("$build/bench/display_bench" --benchmark_filter='BM_Memcpy$' \
    --benchmark_repetitions=5 2> /dev/null |
    awk '$1 == "BM_Memcpy" && NF == 3 { printf "%d", $2 * 1000 }')

BASELINE=1 best one 7 --headless --replay "$work/one.dem"
best empty 5 --headless --replay "$work/empty.dem"
best heavy 3 --headless --replay "$heavy"
declare -A peak
for b in "${!names[@]}"; do
    peak[${names[$b]}]=$(cd "$work" && /usr/bin/time -f %M "${bins[$b]}" --headless \
        --replay "$heavy" 2>&1 > /dev/null | tail -n 1)
done

report() { # LABEL KEY PER: result[KEY/build] / PER for each build, and as a multiple of memcpy
    local line; line=$(printf '%-40s' "$1")
    for name in "${names[@]}"; do
        line+=$(awk -v t="${result[$2/$name]}" -v m="$memcpy_ns" -v n="$name" -v per="$3" \
            'BEGIN { printf "  %s %9.1f us %6.2f x", n, t / per / 1000, t / per / m }')
    done
    echo "$line"
}
printf '%-40s  %9.1f us\n' "memcpy of one 1024x768x2 frame" \
    "$(awk -v m="$memcpy_ns" 'BEGIN { print m / 1000 }')"
for name in "${names[@]}"; do
    result[frame/$name]=$(( result[heavy/$name] - result[empty/$name] ))
    result[cpuframe/$name]=$(( result[cpuheavy/$name] - result[cpuempty/$name] ))
done
report "headless frame (heavy, $frames), wall" frame "$frames"
report "headless frame, processor" cpuframe "$frames"
report "1-frame headless run, wall" one 1
report "1-frame headless run, processor" cpuone 1
# ratio LABEL KEY: result[KEY/build] as a multiple of the baseline's result[KEY/base].
ratio() {
    local line; line=$(printf '%-40s' "$1")
    for name in "${names[@]}"; do
        line+=$(awk -v t="${result[$2/$name]}" -v b="${result[$2/base]}" -v n="$name" \
            'BEGIN { printf "  %s %6.2f x", n, t / b }')
    done
    echo "$line  (goal: within 2.50 x)"
}
for key in one cpuone; do
    label="start-up baseline, wall"; [ $key = one ] || label="start-up baseline, processor"
    printf '%-40s  %9.1f us\n' "$label" \
        "$(awk -v t="${result[$key/base]}" 'BEGIN { print t / 1000 }')"
done
ratio "1-frame headless run / baseline, wall" one
ratio "1-frame headless run / baseline, cpu" cpuone
line=$(printf '%-40s' "peak resident memory (heavy)")
for name in "${names[@]}"; do
    line+=$(awk -v kb="${peak[$name]}" -v n="$name" \
        'BEGIN { printf "  %s %9.1f MB", n, kb / 1024 }')
done
echo "$line"

# Shown on an X server without a GPU: full screen on Xvfb at each size. Wall time per frame, and
# the processor time the program and the X server spent on it together (which a replay shown at
# the game's own pace does not hide).
for size in 1024x768 1920x1080 2560x1440; do
    xvfb_start "$size"
    export DISPLAY=$XVFB_DISPLAY
    for name in "${names[@]}"; do result[xheavy/$name]=0; result[xempty/$name]=0; done
    for b in "${!names[@]}"; do
        name=${names[$b]}
        for demo in empty heavy; do
            d="$work/$demo.dem"; [ $demo = heavy ] && d="$heavy"
            x0=$(cpu_ms "$XVFB_PID")
            out=$(cd "$work" && /usr/bin/time -f "%e %U %S" "${bins[$b]}" --replay "$d" \
                2>&1 > /dev/null | tail -n 1)
            x1=$(cpu_ms "$XVFB_PID")
            result[x$demo/$name]=$(awk -v o="$out" \
                'BEGIN { split(o, f, " "); printf "%.0f", f[1] * 1e9 }')
            result[c$demo/$name]=$(awk -v o="$out" -v x=$(( x1 - x0 )) \
                'BEGIN { split(o, f, " "); printf "%.0f", (f[2] + f[3]) * 1e9 + x * 1e6 }')
        done
        result[xframe/$name]=$(( result[xheavy/$name] - result[xempty/$name] ))
        result[cframe/$name]=$(( result[cheavy/$name] - result[cempty/$name] ))
    done
    # A shown replay keeps the game's own pace, so its wall time says nothing of the cost.
    report "Xvfb $size: frame, processor + X" cframe "$frames"
    xvfb_stop
done

# The steps of the heaviest frame the game can draw, each timed in frame order on one back
# surface (its explosions playing on, its cursor moving), and presenting under Xvfb at its own
# size.
echo
echo "display benchmark, headless (150 trails of 1536 points, 30 explosions):"
"$build/bench/display_bench" --benchmark_filter='BM_Memcpy$|BM_Frame' \
    --benchmark_repetitions=3 2> /dev/null | sed -n '/^step, in frame order/,$p'
xvfb_start 1024x768
echo
echo "display benchmark, shown on Xvfb 1024x768; then presenting alone, frames differing in"
echo "0, 48 or all 768 rows:"
DISPLAY=$XVFB_DISPLAY SDL_VIDEODRIVER=x11 "$build/bench/display_bench" \
    --benchmark_filter='BM_Memcpy$|BM_Frame|BM_PresentChangedRows' \
    --benchmark_repetitions=3 2> /dev/null | sed -n '/^step, in frame order/,$p'
