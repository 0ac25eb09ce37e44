#!/bin/sh
# check_pictures.sh -- checks the run-time pictures against the BMP form the game's loader reads,
# and the icons (PNG with an alpha channel, square, at their sizes)
# Usage: check_pictures.sh ROOT [MAKE_PICTURES]
# With the tool given, also checks that it still draws the checked-in pictures: the BMP files byte
# for byte, the icons pixel for pixel (PNG's compression may differ between zlib versions).
root=${1:?usage: check_pictures.sh ROOT [MAKE_PICTURES]}
tool=$2
failed=0

# Little-endian unsigned field of WIDTH bytes at OFFSET.
field() {
    od -An -t u"$3" -j "$2" -N "$3" "$1" | tr -d ' '
}

expect() {
    if [ "$3" != "$4" ]; then
        echo "FAIL $1: $2 expected $4, got $3"
        failed=1
    fi
}

# Whether the checked-in file NAME is there; says so when it is not.
present() {
    [ -f "$root/$1" ] && return 0
    echo "FAIL $1: missing"
    failed=1
    return 1
}

check() {
    present "$1" || return
    file=$root/$1
    w=$2
    h=$3
    pixels=$((w * h * 3))
    expect "$1" "type" "$(head -c 2 "$file")" "BM"
    expect "$1" "file size" "$(wc -c < "$file" | tr -d ' ')" $((54 + pixels))
    expect "$1" "bfSize" "$(field "$file" 2 4)" $((54 + pixels))
    expect "$1" "bfOffBits" "$(field "$file" 10 4)" 54
    expect "$1" "biSize" "$(field "$file" 14 4)" 40
    expect "$1" "biWidth" "$(field "$file" 18 4)" "$w"
    expect "$1" "biHeight" "$(field "$file" 22 4)" "$h"
    expect "$1" "biPlanes" "$(field "$file" 26 2)" 1
    expect "$1" "biBitCount" "$(field "$file" 28 2)" 24
    expect "$1" "biCompression" "$(field "$file" 30 4)" 0
    expect "$1" "biSizeImage" "$(field "$file" 34 4)" "$pixels"
    if command -v identify > /dev/null; then
        # BMP3 is ImageMagick's name for the form with the 40-byte info header.
        expect "$1" "identify" "$(identify -format '%m %wx%h %z-bit' "$file" 2> /dev/null)" \
            "BMP3 ${w}x${h} 8-bit"
    fi
}

# A PNG icon SIZE pixels square with red, green, blue and alpha, 8 bits each.
check_icon() {
    present "$1" || return
    file=$root/$1
    expect "$1" "signature" "$(od -An -c -N 4 "$file" | tr -d ' ')" "211PNG"
    expect "$1" "width" \
        "$(od -An -t u1 -j 16 -N 4 "$file" | awk '{print $1*16777216+$2*65536+$3*256+$4}')" "$2"
    expect "$1" "height" \
        "$(od -An -t u1 -j 20 -N 4 "$file" | awk '{print $1*16777216+$2*65536+$3*256+$4}')" "$2"
    expect "$1" "bit depth and colour type" "$(od -An -t u1 -j 24 -N 2 "$file" | tr -s ' ')" " 8 6"
}

ICONS="image/icon.png"
for size in 16 32 48 64 128; do
    ICONS="$ICONS dist/icons/hicolor/${size}x$size/apps/zaf.png"
done

check image/cursor.bmp 32 16
check image/prochee/bum.bmp 512 32
check image/prochee/fon_back01.bmp 1024 768
check image/prochee/fon_back02.bmp 1024 768
check_icon image/icon.png 256
for size in 16 32 48 64 128; do
    check_icon dist/icons/hicolor/${size}x$size/apps/zaf.png $size
done

if [ -n "$tool" ]; then
    out=$(mktemp -d) || exit 1
    if "$tool" "$out"; then
        for f in image/cursor.bmp image/prochee/bum.bmp image/prochee/fon_back01.bmp \
            image/prochee/fon_back02.bmp; do
            cmp -s "$root/$f" "$out/$f" ||
                { echo "FAIL $f: differs from what make_pictures draws now"; failed=1; }
        done
        for f in $ICONS; do
            if command -v convert > /dev/null; then
                convert "$root/$f" RGBA:"$out/kept.rgba" &&
                    convert "$out/$f" RGBA:"$out/drawn.rgba" &&
                    cmp -s "$out/kept.rgba" "$out/drawn.rgba"
            else
                cmp -s "$root/$f" "$out/$f"
            fi || { echo "FAIL $f: differs from what make_pictures draws now"; failed=1; }
        done
    else
        echo "FAIL make_pictures did not run"
        failed=1
    fi
    rm -rf "$out"
fi

[ $failed = 0 ] && echo "pictures OK"
exit $failed
