# lib.sh -- what the bash scripts share: clean-up at exit, a demo's frames as the program reads
# them, a private Xvfb, and the folder the browser's build keeps its libraries in
# Sourced, not run:  . "$(dirname "$0")/lib.sh"   (bash)
# shellcheck shell=bash

# at_exit COMMAND [ARG ...]: runs the command when the script ends, however it ends (an error
# under set -e, exit, Ctrl+C, TERM or HUP); the last registered runs first. A script that sources
# this file leaves the EXIT trap to it.
_atExit=()
at_exit() {
    _atExit+=("$(printf '%q ' "$@")")
    # bash runs the EXIT trap on HUP, INT and TERM too.
    trap _run_at_exit EXIT
}
_run_at_exit() {
    local i
    for ((i = ${#_atExit[@]} - 1; i >= 0; i--)); do
        eval "${_atExit[i]}" || true
    done
    _atExit=()
}

# web_cache: the folder the browser's libraries (tools/web_libs.sh) and its test's npm packages
# are kept in.
web_cache() {
    printf '%s\n' "${ZAF_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zaf/web}"
}

# The demo reader's rules (runner/demo_file.cpp), once: lines of 1024 bytes at most, a CR
# before the newline ignored; blank lines and comment lines (`#` after any blanks or tabs)
# skipped; then `zaf-demo 1`, `start-tick T`, and a line a frame, `lX lY lZ buttons [key ...]`,
# whose numbers may be signed and whose words may be indented. A last line with no newline that
# is no frame was cut short by a killed recording and is dropped. Anything else is refused,
# with the file and line, as the program refuses it.
# _demo_read MODE FILE [MOST]: MODE count prints the frames, head the two lines before them,
# frames each frame's line (the first MOST only, when given).
_demo_read() {
    local mode=$1 file=$2 most=${3:-}
    if [ ! -f "$file" ] || [ ! -r "$file" ]; then
        printf 'demo %q: not a readable file\n' "$file" >&2
        return 1
    fi
    local whole=0
    [ "$(tail -c 1 -- "$file" | wc -l)" -eq 0 ] || whole=1
    # The name goes through the environment (awk's -v would read escapes in it) and the file
    # through stdin (awk would take a name with `=` for an assignment).
    DEMO_NAME="$(printf '%q' "$file")" LC_ALL=C awk -v mode="$mode" -v whole="$whole" -v most="$most" '
        function refuse(line, why) {
            printf "demo %s:%d: %s\n", ENVIRON["DEMO_NAME"], line, why > "/dev/stderr"
            refused = 1
            exit 1
        }
        function number(word, low, high) {
            return length(word) <= 20 && word ~ /^[-+]?[0-9]+$/ && word + 0 >= low &&
                word + 0 <= high
        }
        # Whether words w[1..n] make a frame; why not in notFrame.
        function frame(w, n,   i) {
            if (n < 4)
                notFrame = "a frame needs lX lY lZ and buttons"
            else if (n > 259)
                notFrame = "a frame has at most 255 keys"
            else if (!number(w[1], -2147483648, 2147483647) ||
                     !number(w[2], -2147483648, 2147483647) ||
                     !number(w[3], -2147483648, 2147483647))
                notFrame = "a motion is not a signed 32-bit number"
            else if (!number(w[4], 0, 15))
                notFrame = "the buttons are not a mask from 0 to 15"
            else {
                for (i = 5; i <= n; i++)
                    if (w[i] !~ /^[0-9A-Fa-f][0-9A-Fa-f]$/ || w[i] == "00") {
                        notFrame = "a key is not a key code of two hex digits"
                        return 0
                    }
                return 1
            }
            return 0
        }
        BEGIN { space = "[ \t\r\v\f]+" }
        {
            # A line that is no frame stands only as the last line, cut short.
            if (badLine)
                refuse(badLine, badWhy)
            if (length($0) > 1024)
                refuse(NR, "line too long (a demo'"'"'s lines are under 1024 bytes)")
            line = $0
            sub(/\r$/, "", line)
            if (line ~ /^[ \t]*(#|$)/)
                next
            words = line
            gsub("^" space "|" space "$", "", words)
            n = split(words, w, space)
            seen++
            if (seen == 1) {
                if (n != 2 || w[1] != "zaf-demo" || w[2] != "1")
                    refuse(NR, "not a demo: the first line must be '"'"'zaf-demo 1'"'"'")
            } else if (seen == 2) {
                if (n != 2 || w[1] != "start-tick" || w[2] !~ /^[0-9]+$/ ||
                    !number(w[2], 0, 4294967295))
                    refuse(NR, "expected '"'"'start-tick'"'"' and an unsigned 32-bit number")
                tick = w[2]
            } else if (frame(w, n)) {
                frames++
                if (mode == "frames" && (most == "" || frames <= most + 0))
                    print line
            } else {
                badLine = NR
                badWhy = notFrame
            }
        }
        END {
            if (refused)
                exit 1
            if (badLine && whole)
                refuse(badLine, badWhy)
            if (seen < 2)
                refuse(NR, seen == 0 ? "empty: no demo header" : "no start-tick line")
            if (mode == "count")
                print frames + 0
            else if (mode == "head")
                printf "zaf-demo 1\nstart-tick %s\n", tick
        }' < "$file"
}
# demo_frames FILE: how many frames the demo holds, as the program counts them.
demo_frames() { _demo_read count "$1"; }
# demo_head FILE: the demo's first two lines, `zaf-demo 1` and its `start-tick`; with no frames
# after them, a demo of the same start that plays nothing.
demo_head() { _demo_read head "$1"; }
# demo_frame_lines FILE [MOST]: the line of each frame the program plays, in order; with MOST,
# only the first MOST of them (the whole file is still read: a pipe to head would end it early).
demo_frame_lines() { _demo_read frames "$1" "${2:-}"; }

# xvfb_start [WxH]: starts a private Xvfb (1024x768 unless given, 24 bits deep) on a display
# number it picks itself (-displayfd), so no other server is ever guessed at; sets XVFB_DISPLAY
# (":N") and XVFB_PID. The server is stopped by xvfb_stop, or at exit after the script's own
# clean-up, which may still stop the programs it shows; a second xvfb_start stops the first.
XVFB_DISPLAY=""
XVFB_PID=""
_xvfbFolder=""
xvfb_start() {
    local size=${1:-1024x768}
    command -v Xvfb > /dev/null || { echo "needs Xvfb: apt-get install xvfb" >&2; return 1; }
    xvfb_stop
    [ -n "$_xvfbFolder" ] || _xvfbFolder="$(mktemp -d)"
    # Xvfb writes its display number down a pipe once it listens; it closes the pipe unwritten
    # if it fails to start.
    local pipe="$_xvfbFolder/displayfd" number="" fd
    rm -f "$pipe"
    mkfifo "$pipe"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3> "$pipe" > /dev/null 2>&1 &
    XVFB_PID=$!
    # Out of the shell's jobs: its end, even by a signal, is no job report on the terminal.
    disown "$XVFB_PID"
    exec {fd}< "$pipe"
    read -r -t 30 -u "$fd" number || true
    exec {fd}<&-
    rm -f "$pipe"
    if ! [[ $number =~ ^[0-9]+$ ]]; then
        xvfb_stop
        printf 'Xvfb did not start (screen %q)\n' "$size" >&2
        return 1
    fi
    XVFB_DISPLAY=":$number"
}
xvfb_stop() {
    [ -n "$XVFB_PID" ] || return 0
    local i
    kill "$XVFB_PID" 2> /dev/null || true
    for ((i = 0; i < 100; i++)); do
        kill -0 "$XVFB_PID" 2> /dev/null || break
        sleep 0.05
    done
    [ "$i" -lt 100 ] || kill -KILL "$XVFB_PID" 2> /dev/null || true
    XVFB_PID=""
    XVFB_DISPLAY=""
}
_xvfb_end() {
    xvfb_stop
    [ -z "$_xvfbFolder" ] || rm -rf "$_xvfbFolder"
}
at_exit _xvfb_end
