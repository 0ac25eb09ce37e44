# packages.sh -- makes sure the Debian packages a build needs are installed (play.sh, test.sh)

PLAY_PACKAGES="g++ cmake make pkg-config libsdl2-dev libsdl2-ttf-dev libx11-dev libfontconfig-dev"
PLAY_PACKAGES="$PLAY_PACKAGES libpng-dev fonts-liberation"
TEST_PACKAGES="$PLAY_PACKAGES googletest libgtest-dev libgmock-dev xvfb xauth xdotool evilwm"
TEST_PACKAGES="$TEST_PACKAGES x11-apps x11-utils imagemagick clang libclang-rt-14-dev"
TEST_PACKAGES="$TEST_PACKAGES libbenchmark-dev weston"
TEST_PACKAGES="$TEST_PACKAGES time linux-perf desktop-file-utils appstream groff man-db lintian"
TEST_PACKAGES="$TEST_PACKAGES dpkg-dev file"
# The browser's build: emscripten, and Debian's sources of the libraries unpacked and built for
# it; its tests drive Debian's chromium and firefox-esr.
WEB_PACKAGES="$PLAY_PACKAGES libfreetype-dev libharfbuzz-dev zlib1g-dev emscripten dpkg-dev"
WEB_PACKAGES="$WEB_PACKAGES ninja-build python3 chromium firefox-esr"
# The browser test installs puppeteer-core with npm; a node from elsewhere brings its own npm.
command -v npm > /dev/null || WEB_PACKAGES="$WEB_PACKAGES npm"

# EnsurePackages LIST: installs whatever of LIST is missing, as root; otherwise says how.
EnsurePackages() {
    local missing=""
    for package in $1; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
            missing="$missing $package"
    done
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "These Debian packages are missing. Install them as root, then run this again:" >&2
        echo "  apt-get update && apt-get install -y$missing" >&2
        exit 1
    fi
    # On stderr, like the build's own chatter: stdout is the program's.
    echo "Installing:$missing" >&2
    apt-get update -qq >&2
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >&2
}
