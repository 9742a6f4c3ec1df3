#!/usr/bin/env bash
# Anything that is not a picture is refused with a message naming it and
# saying why, every one of them at once, and no show is written (an older
# one stays as it was); long lists report progress.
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
    [ "$(ls "$WORK")" = "$(printf "err\nout\npics\nruntime\nshow")" ] || fail "$bad: left files: $(ls "$WORK")"
}
check_refused "$pics/notes.txt" ": not a picture$"
check_refused "$pics/fake.jpg" ": not a picture$"
check_refused "$pics/pipe.jpg" ": not a picture (not a regular file)$"
check_refused "$pics/missing.jpg" ": cannot be read: No such file or directory"
check_refused "$PLAYER" ": a program, not a picture (the player is found by itself"

# All of them at once, one line each and a last one.
run_tool pack "$WORK/show" "$pics/notes.txt" "$pics/good.jpg" "$pics/fake.jpg" "$pics/missing.jpg"
[ "$STATUS" = 1 ] || fail "several: status $STATUS"
[ "$(wc -l <<<"$ERR")" = 4 ] || fail "several: $ERR"
tail -n1 <<<"$ERR" | grep -qx "glimmerly-tool pack: no show written: 3 pictures cannot go in" || fail "several: $ERR"
[ "$(cat "$WORK/show")" = "older show" ] || fail "several: the older show was touched"

# A folder among pictures is a wrong use.
run_tool pack "$WORK/show" "$pics/good.jpg" "$pics/folder.jpg"
[ "$STATUS" = 2 ] && grep -q "one folder, or pictures: $pics/folder.jpg is a folder" <<<"$ERR" ||
    fail "folder among pictures: $STATUS $ERR"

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
