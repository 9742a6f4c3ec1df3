#!/usr/bin/env bash
# A self-running show whose pictures cannot be written out (another user's
# link at its private temporary folder's name; as root also a temporary file
# system too full for any of them) says why in a message box and on
# standard error, and ends with status 1 when the box is closed, instead of
# playing a black screen.
source "$(dirname "$0")/lib/show_env.bash"
source "$(dirname "$0")/lib/dialogs_env.bash"
[ -x "$TOOL" ] || fail "no glimmerly-tool at $TOOL"

e2e_start_xvfb
jpg "$E2E_WORK/zero.jpg" 200 100 C02010
mkdir -p "$E2E_WORK/packed"
"$TOOL" pack --player "$PLAYER" "$E2E_WORK/packed/show" "$E2E_WORK/zero.jpg" >/dev/null || fail "pack failed"

# Runs the show, expects the box saying SAYS, closes it; the box's
# screenshot goes to SHOT.
refused_show() {
    local says=$1 shot=$2 box
    e2e_start_show "$E2E_WORK/packed/show"
    box=$(wait_window "Error" 20) || fail "no message box ($says)"
    sleep 0.3
    window_shot "$box" "$shot"
    grep -q "^glimmerly: The show's pictures cannot be unpacked: .*$says" "$E2E_WORK/show.log" ||
        fail "standard error does not say why ($says): $(cat "$E2E_WORK/show.log")"
    keys Return
    e2e_wait_show 10 || fail "the program did not end when the box was closed ($says)"
    [ "$SHOW_STATUS" = "1" ] || fail "exit status $SHOW_STATUS ($says)"
}

# Another user's link where the private folder goes.
other="$E2E_WORK/other-user"
mkdir -p "$other"
ln -s "$other" "$TMPDIR/glimmerly-$(id -u)"
refused_show "is not this user's own" "$E2E_WORK/refused-box.png"
[ -z "$(ls -A "$other")" ] || fail "something was made in the other user's folder: $(ls -A "$other")"
rm "$TMPDIR/glimmerly-$(id -u)"

if [ "$(id -u)" = 0 ] && mkdir -p "$E2E_WORK/tiny" && mount -t tmpfs -o size=8k tmpfs "$E2E_WORK/tiny" 2>/dev/null; then
    trap 'umount "$E2E_WORK/tiny" 2>/dev/null || true; e2e_cleanup' EXIT
    mkdir -m 700 "$E2E_WORK/tiny/glimmerly-0"
    head -c 65536 /dev/zero >"$E2E_WORK/tiny/fill" 2>/dev/null || true
    TMPDIR="$E2E_WORK/tiny" refused_show "there is no room for them" "$E2E_WORK/full-box.png"
    umount "$E2E_WORK/tiny"
else
    echo "SKIP the full temporary file system: mounting a tmpfs needs root"
fi
echo "PASS"
