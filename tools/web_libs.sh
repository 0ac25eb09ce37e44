#!/usr/bin/env bash
# web_libs.sh -- builds SDL2, zlib, libpng, FreeType, HarfBuzz and SDL2_ttf for the browser from
# Debian's sources of the versions the native build uses; prints the folder they are installed in
#
# The result is kept in the web cache (tools/lib.sh: $ZAF_WEB_CACHE, else ~/.cache/zaf/web), in
# <key>/, the key naming emscripten's version, each source's version and this script's own hash,
# so a second build reuses it and a new version of any of them builds afresh beside the old.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/lib.sh"
cache="$(web_cache)"
jobs="${ZAF_JOBS:-2}"
# Emscripten runs its JavaScript parts with acorn, which Debian keeps here; a node other than
# Debian's own does not look there.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

# The binary packages the native build links, each named with the source it was built from.
DEV_PACKAGES="libsdl2-dev zlib1g-dev libpng-dev libfreetype-dev libharfbuzz-dev libsdl2-ttf-dev"

Say() { echo "web_libs: $*" >&2; }

# SourceOf PACKAGE: "source=version" of an installed binary package.
SourceOf() {
    local line
    line="$(dpkg-query -W -f='${source:Package}=${source:Version}' "$1" 2>/dev/null)" || {
        Say "the Debian package $1 is not installed"; exit 1; }
    echo "$line"
}

sources=""
for package in $DEV_PACKAGES; do sources="$sources $(SourceOf "$package")"; done
# sed reads all emcc says: a reader that stopped at the first line could break emcc's pipe, and
# emcc would then fail, at random, with nothing said.
emver="$(emcc --version 2>/dev/null | sed -n '1s/^[^0-9]*\([0-9][0-9.]*\).*/\1/p')" || emver=""
[ -n "$emver" ] || { Say "emcc does not run"; exit 1; }
key="$(printf '%s\n' "emscripten=$emver" $sources | cat - "$0" | sha256sum | cut -c1-16)"
prefix="$cache/$key"
if [ -f "$prefix/done" ]; then echo "$prefix"; exit 0; fi

mkdir -p "$cache"
work="$(mktemp -d "$cache/build.XXXXXX")"
at_exit rm -rf "$work"
Say "building the libraries into $prefix (takes minutes; done once per versions)"

# apt-get source needs deb-src entries. They are derived from this machine's own Debian entries
# (those for its release) into a private apt state, so the system's configuration and lists are
# left as they are.
codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"
[ -n "$codename" ] || { Say "/etc/os-release names no release"; exit 1; }
mkdir -p "$work/apt/parts" "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
python3 - "$codename" "$work/apt/parts/src.sources" /etc/apt/sources.list \
        /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources <<'EOF'
# Keeps each Debian entry whose suites are all of this release, made a deb-src entry.
import re, sys
codename, out, paths = sys.argv[1], sys.argv[2], sys.argv[3:]
def ours(suites):
    return suites and all(re.fullmatch(re.escape(codename) + r'(-[a-z]+)?', s) for s in suites)
stanzas = []
for path in paths:
    try:
        text = open(path).read()
    except OSError:
        continue
    if path.endswith('.sources'):
        for block in re.split(r'\n\s*\n', text):
            fields, last = {}, None
            for line in block.splitlines():
                if line.startswith('#') or not line.strip():
                    continue
                if line[0] in ' \t' and last:
                    fields[last] += '\n' + line
                    continue
                name, _, value = line.partition(':')
                last = name.strip()
                fields[last] = value.strip()
            if 'deb' not in fields.get('Types', '').split():
                continue
            if fields.get('Enabled', 'yes').lower() == 'no':
                continue
            if not ours(fields.get('Suites', '').split()):
                continue
            fields['Types'] = 'deb-src'
            stanzas.append('\n'.join('%s: %s' % kv for kv in fields.items()))
    else:
        for line in text.splitlines():
            words = line.split('#', 1)[0].split()
            if len(words) < 4 or words[0] != 'deb':
                continue
            options = ''
            if words[1].startswith('['):
                end = next(i for i, w in enumerate(words) if w.endswith(']'))
                options, words = ' '.join(words[1:end + 1]), [words[0]] + words[end + 1:]
            if not ours([words[2]]):
                continue
            stanzas.append('Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s%s' % (
                words[1], words[2], ' '.join(words[3:]),
                '\nSigned-By: ' + re.search(r'signed-by=(\S+?)\]?$', options).group(1)
                if 'signed-by=' in options else ''))
if not stanzas:
    sys.exit('web_libs: no Debian entry for this release in the apt configuration')
open(out, 'w').write('\n\n'.join(stanzas) + '\n')
EOF
apt=(apt-get -q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$work/apt/parts"
     -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache"
     -o Debug::NoLocking=true -o APT::Sandbox::User="$(id -un)")
apt_cache=(apt-cache "${apt[@]:2}")
"${apt[@]}" update >&2
mkdir -p "$work/src"
# Each source of the installed version; where the archive no longer holds that one, the newest
# of the same upstream version (a Debian revision differs in patches, not in the library).
for entry in $sources; do
    name="${entry%%=*}" version="${entry#*=}"
    (cd "$work/src" && "${apt[@]}" source --download-only "$name=$version" >&2) && continue
    upstream="${version%-*}"
    others="$("${apt_cache[@]}" showsrc "$name" | sed -n 's/^Version: //p' |
        while read -r v; do [ "${v%-*}" = "$upstream" ] && echo "$v"; done | sort -Vr)"
    fetched=""
    for other in $others; do
        [ "$other" = "$version" ] && continue
        Say "$name $version is not in the archive; taking $other"
        (cd "$work/src" && "${apt[@]}" source --download-only "$name=$other" >&2) &&
            { fetched="$other"; break; }
    done
    [ -n "$fetched" ] || { Say "no source of $name $upstream in the archive"; exit 1; }
done
for dsc in "$work"/src/*.dsc; do (cd "$work/src" && dpkg-source -x "$(basename "$dsc")" >&2); done

# SourceDir NAME: the unpacked folder of source package NAME.
SourceDir() {
    local name="$1" entry
    entry="$(printf '%s\n' $sources | grep "^$name=")"
    local version="${entry#*=}"
    version="${version#*:}"
    echo "$work/src/$name-${version%-*}"
}

# Installed in place (the libraries' CMake files name their folder); "done" marks it whole.
staging="$prefix"
rm -rf "$staging" && mkdir -p "$staging"
flags="-O2"
cmake_common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$staging"
    -DCMAKE_FIND_ROOT_PATH="$staging" -DCMAKE_PREFIX_PATH="$staging"
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DBUILD_SHARED_LIBS=OFF
    -DZLIB_INCLUDE_DIR="$staging/include" -DZLIB_LIBRARY="$staging/lib/libz.a")

# CMakeBuild NAME ARGS...: configures, builds and installs source package NAME with CMake.
CMakeBuild() {
    local name="$1"; shift
    local dir
    dir="$(SourceDir "$name")"
    Say "$name"
    emcmake cmake -S "$dir" -B "$work/build-$name" "${cmake_common[@]}" "$@" > "$work/$name.log" 2>&1 &&
        cmake --build "$work/build-$name" -j"$jobs" >> "$work/$name.log" 2>&1 &&
        cmake --install "$work/build-$name" >> "$work/$name.log" 2>&1 ||
        { tail -40 "$work/$name.log" >&2; Say "$name failed to build"; exit 1; }
}

# zlib's CMake build wants a Windows resource file that Debian's source leaves out.
Say zlib
(cd "$(SourceDir zlib)" && CFLAGS="$flags" emconfigure ./configure --static --prefix="$staging" &&
    emmake make -j"$jobs" libz.a && emmake make install) > "$work/zlib.log" 2>&1 ||
    { tail -40 "$work/zlib.log" >&2; Say "zlib failed to build"; exit 1; }

CMakeBuild libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DPNG_BUILD_ZLIB=OFF -DSKIP_INSTALL_PROGRAMS=ON
CMakeBuild freetype -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
CMakeBuild harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_BUILD_TESTS=OFF -DHB_BUILD_UTILS=OFF \
    -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF
# The page runs on the browser's one thread.
CMakeBuild libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF -DSDL_TEST=OFF
CMakeBuild libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF \
    -DSDL2_DIR="$staging/lib/cmake/SDL2"

printf '%s\n' "emscripten=$emver" $sources > "$staging/versions"
touch "$staging/done"
Say "done"
echo "$prefix"
