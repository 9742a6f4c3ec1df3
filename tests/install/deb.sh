#!/usr/bin/env bash
# `cpack -G DEB` makes a Debian package of the install: named glimmerly, its
# files under /usr, its library dependencies found, lintian clean when
# lintian is there. As root it is installed with dpkg -i, run, and removed
# with dpkg -r, leaving nothing behind.
source "$(dirname "$0")/lib.bash"

cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/out" >"$WORK/cpack.log" 2>&1 ||
    { cat "$WORK/cpack.log"; fail "cpack failed"; }
deb=$(find "$WORK/out" -maxdepth 1 -name 'glimmerly_*.deb')
[ -n "$deb" ] && [ "$(wc -l <<<"$deb")" = 1 ] || fail "no single package: $(ls "$WORK/out")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = glimmerly ] || fail "package name $(field Package)"
[ "$(field Section)" = graphics ] || fail "section $(field Section)"
depends=$(field Depends)
for library in libqt6widgets6 libjpeg62-turbo libzip4; do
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
trap 'remove_package; rm -rf "$WORK"' EXIT
dpkg_retrying -i "$deb" || fail "dpkg -i failed"
installed || fail "not installed after dpkg -i"
version=$(/usr/bin/glimmerly-tool --version) || fail "the installed glimmerly-tool does not run"
[ "$version" = "glimmerly-tool $(field Version)" ] || fail "--version printed $version"
for file in $(expected_files); do
    [ -e "/usr/$file" ] || fail "/usr/$file is missing after dpkg -i"
done
dpkg_retrying -r glimmerly || fail "dpkg -r failed"
installed && fail "still installed after dpkg -r"
for file in $(expected_files); do
    [ ! -e "/usr/$file" ] || fail "/usr/$file is left after dpkg -r"
done
[ ! -d /usr/share/doc/glimmerly ] || fail "/usr/share/doc/glimmerly is left after dpkg -r"
echo "PASS"
