#!/bin/sh
# make_package.sh -- builds the Debian package in its own build folder and checks what it holds
# Usage: tools/make_package.sh [BUILD_DIR]   (default build-deb in the source folder, as the
# package preset has it; the package is left there)
# The program goes to /usr/games and its pictures to /usr/share/games/zaf, the places Debian
# keeps games and their static data; lintian, when installed, must have nothing to say.
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$source_dir/build-deb}

cmake -S "$source_dir" --preset package -B "$build" > /dev/null
cmake --build "$build" -j"$(nproc)" --target zaf dist_files
rm -f "$build"/zaf_*.deb
(cd "$build" && cpack -G DEB > /dev/null)
deb=$(ls "$build"/zaf_*.deb)
echo "made $deb"

failed=0
contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
for path in ./usr/games/zaf ./usr/share/games/zaf/image/cursor.bmp \
    ./usr/share/games/zaf/image/prochee/bum.bmp ./usr/share/games/zaf/image/prochee/fon_back01.bmp \
    ./usr/share/games/zaf/image/prochee/fon_back02.bmp ./usr/share/games/zaf/image/icon.png \
    ./usr/share/applications/zaf.desktop \
    ./usr/share/icons/hicolor/16x16/apps/zaf.png ./usr/share/icons/hicolor/32x32/apps/zaf.png \
    ./usr/share/icons/hicolor/48x48/apps/zaf.png ./usr/share/icons/hicolor/64x64/apps/zaf.png \
    ./usr/share/icons/hicolor/128x128/apps/zaf.png ./usr/share/icons/hicolor/256x256/apps/zaf.png \
    ./usr/share/metainfo/io.github.zafgame.zaf.metainfo.xml ./usr/share/man/man6/zaf.6.gz \
    ./usr/share/doc/zaf/copyright ./usr/share/doc/zaf/changelog.gz; do
    printf '%s\n' "$contents" | grep -qxF "$path" || { echo "FAIL $deb lacks $path"; failed=1; }
done
outside=$(printf '%s\n' "$contents" | grep -v -e '^\./$' -e '^\./usr/' || true)
[ -z "$outside" ] || { echo "FAIL $deb writes outside /usr: $outside"; failed=1; }
depends=$(dpkg-deb --field "$deb" Depends)
for package in fonts-liberation libsdl2-2.0-0 libsdl2-ttf-2.0-0; do
    printf '%s\n' "$depends" | grep -q "$package" ||
        { echo "FAIL Depends lacks $package: $depends"; failed=1; }
done
# A launcher's PATH may lack /usr/games; the package is free to ship under the MIT licence.
entry=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/zaf.desktop)
printf '%s\n' "$entry" | grep -qx 'Exec=/usr/games/zaf' ||
    { echo "FAIL the menu entry does not start /usr/games/zaf:" \
           "$(printf '%s\n' "$entry" | grep Exec)"; failed=1; }
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/zaf/copyright | grep -qx 'License: MIT' ||
    { echo "FAIL the copyright file names no MIT licence"; failed=1; }
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/metainfo/io.github.zafgame.zaf.metainfo.xml |
    grep -q '<project_license>MIT</project_license>' ||
    { echo "FAIL the metainfo names no licence"; failed=1; }
if command -v lintian > /dev/null; then
    lintian --fail-on error,warning,info --info "$deb" || { echo "FAIL lintian"; failed=1; }
fi
[ $failed = 0 ] && echo "package OK"
exit $failed
