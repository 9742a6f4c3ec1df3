#!/usr/bin/env bash
# `cpack -G DEB` makes a Debian package of the install: named glimmerly, its
# files under /usr, its library dependencies and the image plugins found,
# lintian clean when lintian is there. As root it is installed with dpkg -i,
# run (a TIFF played with the installed glimmerly-tool under a private Xvfb),
# and removed with dpkg -r, leaving nothing behind.
source "$(dirname "$0")/lib.bash"

cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/out" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log"; fail "cpack failed"; }
deb=$(find "$WORK/out" -maxdepth 1 -name 'glimmerly_*.deb')
[ -n "$deb" ] && [ "$(wc -l <<<"$deb")" = 1 ] || fail "no single package: $(ls "$WORK/out")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = glimmerly ] || fail "package name $(field Package)"
[ "$(field Section)" = graphics ] || fail "section $(field Section)"
depends=$(field Depends)
for library in libqt6widgets6 libjpeg62-turbo libzip4 libturbojpeg0 libexif12 qt6-image-formats-plugins; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
contents=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./usr/||p' | grep -v -e '/$' -e '^$' | LC_ALL=C sort)
[ "$contents" = "$(expected_files)" ] || fail "package files differ:
$(diff <(expected_files) <(echo "$contents") || true)"

if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$deb" >"$WORK/lintian.log" 2>&1 || { cat "$WORK/lintian.log"; fail "lintian"; }
    cat "$WORK/lintian.log"
else
    echo "lintian is not installed: not run"
fi

if [ "$(id -u)" != 0 ]; then
    echo "not root: the package is not installed (dpkg -i / dpkg -r skipped)"
    echo "PASS"
    exit 0
fi
installed() {
    [ "$(dpkg-query -W -f='${db:Status-Status}' glimmerly 2>/dev/null || true)" = installed ]
}
# Another run of this test on the machine waits its turn.
exec 9>/var/lock/glimmerly-package-test.lock
flock 9
if installed; then
    echo "glimmerly is already installed on this machine: left alone, install test skipped"
    echo "PASS"
    exit 0
fi
# dpkg waits for nobody: retry while another package tool holds its lock.
dpkg_retrying() {
    local i
    for i in $(seq 1 120); do
        if dpkg "$@" >"$WORK/dpkg.log" 2>&1; then
            return 0
        fi
        grep -qi "lock" "$WORK/dpkg.log" || { cat "$WORK/dpkg.log"; return 1; }
        sleep 2
    done
    cat "$WORK/dpkg.log"
    return 1
}
remove_package() {
    installed && dpkg_retrying -r glimmerly || true
}
XVFB_PID=""
stop_xvfb() {
    if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
}
trap 'stop_xvfb; remove_package; rm -rf "$WORK"' EXIT
# The installed tool plays a TIFF (through the image plugins the package
# depends on) on a private Xvfb: its colour fills the screen, Esc ends it.
play_installed_tiff() {
    if ! command -v Xvfb >/dev/null; then
        echo "Xvfb is not installed: the TIFF is not played"
        return 0
    fi
    Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local i shown=""
    for i in $(seq 1 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(head -n1 "$WORK/display")" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$WORK/runtime"
    mkdir -m 700 -p "$XDG_RUNTIME_DIR"
    mkdir -p "$WORK/tiff"
    /usr/bin/convert -size 320x240 "xc:#3070B0" -compress lzw "$WORK/tiff/scan.tif"
    /usr/bin/glimmerly-tool play "$WORK/tiff/scan.tif" >"$WORK/play.log" 2>&1 &
    local play=$!
    for i in $(seq 1 150); do
        if [ "$(xwd -root -silent | /usr/bin/convert xwd:- -format '%[hex:p{320,240}]' info: | cut -c1-6)" = 3070B0 ]; then
            shown=1
            break
        fi
        sleep 0.1
    done
    xdotool key Escape
    local status=0
    wait "$play" || status=$?
    [ -n "$shown" ] || fail "the installed glimmerly-tool did not show the TIFF: $(cat "$WORK/play.log")"
    [ "$status" = 0 ] || fail "playing the TIFF: status $status: $(cat "$WORK/play.log")"
    stop_xvfb
    XVFB_PID=""
}
dpkg_retrying -i "$deb" || fail "dpkg -i failed"
installed || fail "not installed after dpkg -i"
version=$(/usr/bin/glimmerly-tool --version) || fail "the installed glimmerly-tool does not run"
[ "$version" = "glimmerly-tool $(field Version)" ] || fail "--version printed $version"
for file in $(expected_files); do
    [ -e "/usr/$file" ] || fail "/usr/$file is missing after dpkg -i"
done
play_installed_tiff
dpkg_retrying -r glimmerly || fail "dpkg -r failed"
installed && fail "still installed after dpkg -r"
for file in $(expected_files); do
    [ ! -e "/usr/$file" ] || fail "/usr/$file is left after dpkg -r"
done
[ ! -d /usr/share/doc/glimmerly ] || fail "/usr/share/doc/glimmerly is left after dpkg -r"
echo "PASS"
