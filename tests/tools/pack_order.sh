#!/usr/bin/env bash
# A show carries its pictures so that it plays them in the order given: the
# first picture has the highest id (which the player plays first), the last
# id 0. The player is found beside the tool.
source "$(dirname "$0")/lib/tool_env.bash"

pics="$WORK/pics"
mkdir -p "$pics"
picture "$pics/b-first.jpg" 40 30 C02010
picture "$pics/a-second.jpg" 80 60 10C020
picture "$pics/c-third.jpg" 160 120 2010C0

run_tool pack "$WORK/show" "$pics/b-first.jpg" "$pics/a-second.jpg" "$pics/c-third.jpg"
[ "$STATUS" = 0 ] || fail "pack: status $STATUS: $ERR"
[ -x "$WORK/show" ] || fail "the show is not executable"
unzip -tq "$WORK/show" >/dev/null || fail "the show is not a zip archive"
unzip -p "$WORK/show" RT_RCDATA/2 | cmp -s - "$pics/b-first.jpg" || fail "id 2 is not the first picture"
unzip -p "$WORK/show" RT_RCDATA/1 | cmp -s - "$pics/a-second.jpg" || fail "id 1 is not the second picture"
unzip -p "$WORK/show" RT_RCDATA/0 | cmp -s - "$pics/c-third.jpg" || fail "id 0 is not the third picture"
run_tool list "$WORK/show"
[ "$(cut -d' ' -f1 <<<"$OUT" | tr '\n' ' ')" = "0 1 2 " ] || fail "list printed $OUT"

# The player in front is the one beside the tool, byte for byte.
size=$(stat -c %s "$(readlink -f "$(dirname "$TOOL")/glimmerly")")
cmp -s -n "$size" "$WORK/show" "$(dirname "$TOOL")/glimmerly" || fail "the show does not start with the player"

# Re-packing a show as the player replaces its pictures.
run_tool pack --player "$WORK/show" "$WORK/again" "$pics/c-third.jpg"
[ "$STATUS" = 0 ] || fail "re-pack: status $STATUS: $ERR"
run_tool list "$WORK/again"
[ "$OUT" = "0 $(stat -c %s "$pics/c-third.jpg")" ] || fail "re-packed show lists $OUT"

# A player that does not exist is named.
run_tool pack --player "$WORK/none" "$WORK/x" "$pics/c-third.jpg"
[ "$STATUS" = 1 ] && grep -q "$WORK/none" <<<"$ERR" || fail "missing player: $STATUS $ERR"
[ ! -e "$WORK/x" ] || fail "a show was written without a player"
echo "PASS"
