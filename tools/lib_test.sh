#!/usr/bin/env bash
# lib_test.sh -- tests tools/lib.sh: the frame count against the program's own, and the private
# Xvfb's start and its end with the script, however the script ends
#   tools/lib_test.sh demos ZAF     (run from the source folder, where ZAF finds image/)
#   tools/lib_test.sh xvfb
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/lib.sh"
work="$(mktemp -d)"
at_exit rm -rf "$work"
failed=0
fail() { echo "FAIL $*"; failed=1; }

# played ZAF DEMO: the frames a headless replay presents, as the program says when asked for a
# screenshot past its end; "refused" when it does not play the demo.
played() {
    local said
    said="$("$1" --headless --replay "$2" --screenshot 1000000 "$work/none.bmp" 2>&1)"
    printf '%s\n' "$said" | sed -n 's/.*the run ended after \([0-9]*\) frames$/\1/p' |
        grep . || echo refused
}

# The head every case but the refused headers starts with.
HEAD='zaf-demo 1\nstart-tick 7\n'
# name | the demo, as printf's format | the frames in it, or refused
CASES=(
    "plain|${HEAD}0 0 0 0\n1 2 3 1\n|2"
    "signed numbers|${HEAD}+1 -2 +0 +1\n-5 +5 -0 0\n|2"
    "indented with blanks and tabs|${HEAD}  0 0 0 0\n\t1 1 0 0 1D\n \t -3 0 0 0\n|3"
    "comments and blank lines between all|# made by hand\n\n  # indented\nzaf-demo 1\n\t#\nstart-tick 1\n \n0 0 0 0\n\n#0 0 0 0\n   \t\n0 0 0 0\n|2"
    "CRLF line ends|zaf-demo 1\r\nstart-tick 1\r\n0 0 0 0\r\n1 1 0 1 2A\r\n\r\n# done\r\n|2"
    "other spaces between words|${HEAD}\v0\f0 0\r0\n|1"
    "keys and the limits of each number|${HEAD}-2147483648 2147483647 0 15 01 ff FF a0\n|1"
    "last line cut short, no frame|${HEAD}0 0 0 0\n1 2|1"
    "last line cut short, a frame|${HEAD}0 0 0 0\n1 2 3 0|2"
    "last line cut short after a CR|${HEAD}0 0 0 0\r|1"
    "last line cut short, a comment|${HEAD}0 0 0 0\n# the e|1"
    "no frames|${HEAD}|0"
    "a line that is no frame, not last|${HEAD}0 0 0 0\n1 2\n0 0 0 0\n|refused"
    "a last line that is no frame, whole|${HEAD}0 0 0 0\n1 2\n|refused"
    "key 00|${HEAD}0 0 0 0 00\n|refused"
    "motion past 32 bits|${HEAD}2147483648 0 0 0\n|refused"
    "buttons past 15|${HEAD}0 0 0 16\n|refused"
    "a word alone on a line|${HEAD}\f\n|refused"
    "signed start tick|zaf-demo 1\nstart-tick +7\n0 0 0 0\n|refused"
    "newer format|zaf-demo 2\nstart-tick 7\n0 0 0 0\n|refused"
    "empty||refused"
    "no start tick|zaf-demo 1\n|refused"
)

demos() {
    local zaf=$1 base
    printf 'zaf-demo 1\nstart-tick 7\n' > "$work/none.dem"
    base=$(played "$zaf" "$work/none.dem")
    [ "$base" != refused ] || { fail "the program plays no demo"; return; }
    local entry name text want
    for entry in "${CASES[@]}"; do
        IFS='|' read -r name text want <<< "$entry"
        # shellcheck disable=SC2059 # the case is a format
        printf -- "$text" > "$work/case.dem"
        local program counted
        program=$(played "$zaf" "$work/case.dem")
        [ "$program" = refused ] || program=$((program - base))
        counted=$(demo_frames "$work/case.dem" 2> /dev/null) || counted=refused
        if [ "$program" != "$want" ]; then
            fail "$name: the program played $program, the case says $want"
        elif [ "$counted" != "$want" ]; then
            fail "$name: demo_frames says $counted, the program $want"
        elif [ "$want" != refused ]; then
            # Rebuilt from its head and its frame lines, the demo plays the same to the end.
            { demo_head "$work/case.dem" && demo_frame_lines "$work/case.dem"; } > "$work/re.dem"
            local last=$((base + want))
            rm -f "$work"/a.bmp "$work"/b.bmp
            "$zaf" --headless --replay "$work/case.dem" --screenshot "$last" "$work/a.bmp" \
                2> /dev/null
            "$zaf" --headless --replay "$work/re.dem" --screenshot "$last" "$work/b.bmp"
            cmp -s "$work/a.bmp" "$work/b.bmp" ||
                fail "$name: rebuilt from demo_head and demo_frame_lines, it plays otherwise"
        fi
        echo "$name: $want"
    done
}

# ended HOW: a script starts Xvfb, writes its pid down and ends HOW; the server must be gone.
ended() {
    local how=$1 pid="" i
    rm -f "$work/pid"
    # The braces take the shell's own word on a script killed by a signal.
    { bash -c '. "$1"; set -e; xvfb_start 640x480; echo "$XVFB_PID" > "$2"; '"$how" \
        ended "$here/lib.sh" "$work/pid" > /dev/null 2>&1; } 2> /dev/null
    pid=$(cat "$work/pid" 2> /dev/null)
    [ -n "$pid" ] || { fail "ended by '$how': Xvfb did not start"; return; }
    for ((i = 0; i < 50; i++)); do
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2> /dev/null; then
        fail "ended by '$how': its Xvfb is still running"
        kill "$pid"
    fi
    echo "ended by '$how': Xvfb stopped"
}

xvfb() {
    # Two at once get displays of their own, of the sizes asked for.
    xvfb_start 800x600 || { fail "xvfb_start"; return; }
    local first=$XVFB_DISPLAY
    bash -c '. "$1"; xvfb_start 640x480 && DISPLAY=$XVFB_DISPLAY xdpyinfo' second "$here/lib.sh" \
        > "$work/second" 2>&1
    grep -q 'dimensions: *640x480 pixels' "$work/second" || fail "a second Xvfb beside the first"
    DISPLAY=$first xdpyinfo > "$work/first" 2>&1
    grep -q 'dimensions: *800x600 pixels' "$work/first" ||
        fail "the first Xvfb, $first, does not answer at 800x600"
    xvfb_stop
    echo "two at once: their own displays"

    for how in 'exit 0' 'false' 'kill -TERM $$' 'kill -INT $$' 'kill -HUP $$'; do
        ended "$how"
    done

    # A server that cannot start says so at once, and leaves nothing behind.
    local said status=0
    said=$(timeout 20 bash -c '. "$1"; xvfb_start 0x0' bad "$here/lib.sh" 2>&1) || status=$?
    if [ "$status" -ne 1 ] || [ "$said" != "Xvfb did not start (screen 0x0)" ]; then
        fail "a screen Xvfb refuses: status $status, said: $said"
    fi
    echo "a screen Xvfb refuses: said so"
}

case "${1:-}" in
demos) [ $# -eq 2 ] || { echo "usage: $0 demos ZAF" >&2; exit 2; }; demos "$2" ;;
xvfb) xvfb ;;
*) echo "usage: $0 demos ZAF | xvfb" >&2; exit 2 ;;
esac
exit $failed
