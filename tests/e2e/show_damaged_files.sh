#!/usr/bin/env bash
# Damaged and hostile pictures in the folder never stop the show: it steps
# over them (the previous picture stays) and ends normally after its pass.
source "$(dirname "$0")/lib/show_env.bash"

le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)); }
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) \
    $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }

e2e_start_xvfb
show=$(e2e_show_folder damaged)
bmp "$show/a.bmp" 200 100 C02010
# Not a JPEG at all.
head -c 5000 /dev/urandom >"$show/b_garbage.jpg"
# A JPEG cut off after its first kilobyte.
jpg "$E2E_WORK/full.jpg" 640 480 808080
head -c 1024 "$E2E_WORK/full.jpg" >"$show/c_cut.jpg"
# A BMP cut off in the middle of its rows.
bmp "$E2E_WORK/full.bmp" 200 100 FFFFFF
head -c 30000 "$E2E_WORK/full.bmp" >"$show/d_truncated.bmp"
# A header that claims 60000 x 60000 pixels with no rows behind it.
printf '%b' "BM$(le32 70)$(le32 0)$(le32 54)$(le32 40)$(le32 60000)$(le32 60000)$(le16 1)$(le16 24)$(le32 0)$(le32 16)$(le32 0)$(le32 0)$(le32 0)$(le32 0)" \
    >"$show/e_hostile.bmp"
# An empty file.
: >"$show/f_empty.jpg"
bmp "$show/g.bmp" 200 100 2010C0

e2e_start_show "$show/glimmerly"
wait_region_colour 412 334 200 100 C02010 0 20 || fail "first picture not shown"
keys space

step() {
    keys Down
    sleep 2.6
    kill -0 "$SHOW_PID" 2>/dev/null || fail "the show died on $1"
}
step b_garbage.jpg
shot "$E2E_WORK/after-garbage.png"
[ "$(region_not_colour "$E2E_WORK/after-garbage.png" 412 334 200 100 C02010)" = "0" ] ||
    fail "an unreadable file replaced the previous picture"
step c_cut.jpg
step d_truncated.bmp
step e_hostile.bmp
step f_empty.jpg
keys Down
wait_region_colour 412 334 200 100 2010C0 0 6 || fail "the good picture after the bad ones not shown"

# Past the last picture the show ends by itself.
keys Down
e2e_wait_show 10 || fail "the show did not end after its pass"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS"
echo "PASS"
