#!/usr/bin/env bash
# --version, the command list, and --help for every command.
source "$(dirname "$0")/lib/tool_env.bash"

run_tool --version
[ "$STATUS" = 0 ] || fail "--version: status $STATUS"
[[ "$OUT" =~ ^glimmerly-tool\ [0-9]+\.[0-9]+ ]] || fail "--version printed '$OUT'"

run_tool --help
[ "$STATUS" = 0 ] || fail "--help: status $STATUS"
commands=$(sed -n 's/^  \([a-z]\+\) .*/\1/p' "$WORK/out")
for expected in compose export extract list pack play testcard; do
    grep -qx "$expected" <<<"$commands" || fail "--help does not list $expected"
done

for command in $commands; do
    for form in "$command --help" "$command -h" "help $command"; do
        # shellcheck disable=SC2086
        run_tool $form
        [ "$STATUS" = 0 ] || fail "$form: status $STATUS"
        [ -z "$ERR" ] || fail "$form wrote to stderr: $ERR"
        head -n1 "$WORK/out" | grep -q "^usage: glimmerly-tool $command " || fail "$form: no usage line"
        [ "$(wc -l <"$WORK/out")" -ge 3 ] || fail "$form: no description"
    done
done

# --help after other arguments still helps and does nothing else.
run_tool pack "$WORK/never" --help
[ "$STATUS" = 0 ] && [ ! -e "$WORK/never" ] || fail "pack ... --help acted"

# Wrong use: status 2 and the usage on stderr.
run_tool
[ "$STATUS" = 2 ] || fail "no command: status $STATUS"
run_tool frobnicate
[ "$STATUS" = 2 ] && grep -q "unknown command 'frobnicate'" <<<"$ERR" || fail "unknown command: $STATUS $ERR"
run_tool pack
[ "$STATUS" = 2 ] && grep -q "^usage: glimmerly-tool pack" <<<"$ERR" || fail "pack alone: $STATUS $ERR"
echo "PASS"
