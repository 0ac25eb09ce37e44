#!/bin/sh
# check_dist.sh -- validates what is installed beside the program: desktop entry, AppStream
# metadata and manual page. Usage:
#   check_dist.sh desktop FILE.desktop
#   check_dist.sh metainfo FILE.metainfo.xml
#   check_dist.sh manual PAGE.6 PROGRAM     (renders cleanly; OPTIONS match PROGRAM --help)
# Any remark from a validator fails the check, not only its errors.
what=${1:?usage: check_dist.sh desktop|metainfo|manual FILE [PROGRAM]}
file=${2:?usage: check_dist.sh desktop|metainfo|manual FILE [PROGRAM]}
failed=0

# Runs a validator; fails on a bad status or on any line it prints but the allowed ones.
quiet() {
    allowed=$1
    shift
    said=$("$@" 2>&1)
    status=$?
    remarks=$(printf '%s\n' "$said" | grep -v -e '^$' ${allowed:+-e "$allowed"})
    if [ $status != 0 ] || [ -n "$remarks" ]; then
        echo "FAIL $*: status $status"
        printf '%s\n' "$said"
        failed=1
    fi
}

# The long options a text names at the start of a line, one a line, sorted.
help_options() {
    sed -n 's/^ *\(--[a-z][a-z-]*\).*/\1/p' | sort -u
}
page_options() {
    # Each option is the tag of a .TP paragraph in OPTIONS: `.B \-\-name` or `.BI \-\-name " arg"`.
    sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$file" |
        sed -n 's/^\.BI\{0,1\} \(\\-\\-[a-z][a-z-]*\).*/\1/p' |
        sed 's/\\-/-/g' | sort -u
}

case $what in
desktop)
    quiet "" desktop-file-validate "$file"
    ;;
metainfo)
    quiet "Validation was successful" appstreamcli validate --no-net --pedantic "$file"
    ;;
manual)
    program=${3:?check_dist.sh manual needs the program}
    quiet "" groff -ww -man -z "$file"
    # man's page goes nowhere: only its warnings, on stderr, count.
    quiet "" sh -c 'MANWIDTH=80 man --warnings -l "$1" > /dev/null' man "$file"
    help=$("$program" --help | help_options)
    page=$(page_options)
    if [ -z "$help" ]; then
        echo "FAIL $program --help names no options"
        failed=1
    elif [ "$help" != "$page" ]; then
        echo "FAIL the manual's OPTIONS differ from $program --help"
        echo "only in --help:  $(printf '%s\n' "$help" | grep -vxF -e "$page" | tr '\n' ' ')"
        echo "only in the page: $(printf '%s\n' "$page" | grep -vxF -e "$help" | tr '\n' ' ')"
        failed=1
    fi
    ;;
*)
    echo "check_dist.sh: no check '$what'" >&2
    exit 2
    ;;
esac
[ $failed = 0 ] && echo "$what OK"
exit $failed
