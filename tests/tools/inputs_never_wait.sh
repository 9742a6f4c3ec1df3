#!/usr/bin/env bash
# A pipe given where the tool reads a file (a show to list or extract, a
# picture to pack, compose or export) is never waited on: nothing would
# ever be written to it, so a read that waited would never end. A pipe is
# no show (nothing to list or extract) and no picture (refused).
source "$(dirname "$0")/lib/tool_env.bash"

mkfifo "$WORK/pipe" "$WORK/pipe.jpg" "$WORK/pipe.png"
mkdir -p "$WORK/dest"
answers() {
    local what=$1 refused=$2
    shift 2
    run_tool "$@"
    [ "$STATUS" != 124 ] || fail "$what waited on a pipe"
    if [ "$refused" = refused ]; then
        [ "$STATUS" != 0 ] || fail "$what took a pipe for a picture: $OUT"
    else
        [ -z "$OUT" ] && [ -z "$(ls -A "$WORK/dest")" ] || fail "$what found pictures in a pipe: $OUT"
    fi
}
answers "list" empty list "$WORK/pipe"
answers "extract" empty extract "$WORK/pipe" "$WORK/dest"
answers "pack" refused pack "$WORK/show" "$WORK/pipe.jpg"
answers "compose" refused compose --screen 64x48 "$WORK/pipe.png" "$WORK/dest/c.png"
answers "export" refused export "$WORK/dest/e.htm" "$WORK/pipe.jpg"
[ ! -e "$WORK/show" ] || fail "a show was written"
echo "PASS"
