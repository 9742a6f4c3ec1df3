#!/usr/bin/env bash
# Anything that is not a picture is refused with a message naming it, and no
# show is written (an older one stays as it was); long lists report progress.
source "$(dirname "$0")/lib/tool_env.bash"

pics="$WORK/pics"
mkdir -p "$pics"
picture "$pics/good.jpg" 40 30 C02010
printf 'just some words\n' >"$pics/notes.txt"
printf 'not really a jpeg' >"$pics/fake.jpg"
mkdir "$pics/folder.jpg"
# A pipe nothing writes to: reading it would wait for ever.
mkfifo "$pics/pipe.jpg"
printf 'older show' >"$WORK/show"

check_refused() {
    local bad=$1 why=$2
    run_tool pack "$WORK/show" "$pics/good.jpg" "$bad"
    [ "$STATUS" = 1 ] || fail "$bad: status $STATUS"
    grep -qF "$bad" <<<"$ERR" || fail "$bad: message does not name it: $ERR"
    grep -q "$why" <<<"$ERR" || fail "$bad: message '$ERR' does not say '$why'"
    [ "$(cat "$WORK/show")" = "older show" ] || fail "$bad: the older show was touched"
    [ "$(ls "$WORK")" = "$(printf 'err\nout\npics\nshow')" ] || fail "$bad: left files: $(ls "$WORK")"
}
check_refused "$pics/notes.txt" "not a picture"
check_refused "$pics/fake.jpg" "not a JPEG picture"
check_refused "$pics/folder.jpg" "Is a directory"
check_refused "$pics/pipe.jpg" "not a picture (not a regular file)"
check_refused "$pics/missing.jpg" "No such file"
check_refused "$PLAYER" "is a program, not a picture"

# Progress on a long list, one line at every tenth when not on a terminal.
list=()
for i in $(seq 1 40); do list+=("$pics/good.jpg"); done
run_tool pack "$WORK/long" "${list[@]}"
[ "$STATUS" = 0 ] || fail "long list: status $STATUS: $ERR"
[ "$(grep -c 'of 40 pictures' <<<"$ERR")" = 10 ] || fail "progress lines: $ERR"
tail -n1 <<<"$ERR" | grep -q "40 of 40 pictures" || fail "progress does not end at 40: $ERR"
# A short list packs quietly.
run_tool pack "$WORK/short" "$pics/good.jpg"
[ "$STATUS" = 0 ] && [ -z "$ERR" ] || fail "short list: $STATUS $ERR"
echo "PASS"
