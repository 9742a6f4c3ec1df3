#!/usr/bin/env bash
# A packed, self-running show plays the pictures embedded in its program
# file, in the order they were given to pack.
source "$(dirname "$0")/lib/show_env.bash"
[ -x "$TOOL" ] || fail "no glimmerly-tool at $TOOL"

e2e_start_xvfb
pics="$E2E_WORK/pics"
mkdir -p "$pics"
jpg "$pics/zero.jpg" 200 100 C02010
jpg "$pics/one.jpg" 200 100 10C020
jpg "$pics/two.jpg" 200 100 2010C0
mkdir -p "$E2E_WORK/packed"
"$TOOL" pack --player "$PLAYER" "$E2E_WORK/packed/show" "$pics/zero.jpg" "$pics/one.jpg" "$pics/two.jpg" ||
    fail "pack failed"
# Nothing but the program in its folder: the pictures must come from inside.
[ "$(ls "$E2E_WORK/packed")" = "show" ] || fail "pack left other files"

# A show that was killed left its temporary pictures behind.
stale="$TMPDIR/glimmerly-$(id -u)/run-killed"
mkdir -p -m 700 "$TMPDIR/glimmerly-$(id -u)" "$stale"
cp "$pics/zero.jpg" "$stale/axiFFFF.TMP.jpg"

e2e_start_show "$E2E_WORK/packed/show"
wait_region_colour 412 334 200 100 C02010 4 20 || fail "first slide is not the first picture given"
[ ! -e "$stale" ] || fail "the killed show's pictures are still there"
# Each picture is written out as the show reaches it: the first one and the
# one prepared after it.
temporary_pictures() { find "$TMPDIR" -type f -name 'axi*.jpg' | wc -l; }
[ "$(temporary_pictures)" = "2" ] || fail "not 2 temporary pictures at the first slide: $(temporary_pictures)"
keys space
keys Down
wait_region_colour 412 334 200 100 10C020 4 6 || fail "second slide is not the second picture given"
# The next one is prepared once the reveal has ended.
for _ in $(seq 1 50); do [ "$(temporary_pictures)" = "3" ] && break; sleep 0.1; done
[ "$(temporary_pictures)" = "3" ] || fail "not 3 temporary pictures after the second slide: $(temporary_pictures)"
keys Down
wait_region_colour 412 334 200 100 2010C0 4 6 || fail "third slide is not the third picture given"

keys Escape
e2e_wait_show 10 || fail "Esc did not end the program"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS"
left=$(find "$TMPDIR" -mindepth 2 | head -n 5)
[ -z "$left" ] || fail "the show left temporary files: $left"
echo "PASS"
