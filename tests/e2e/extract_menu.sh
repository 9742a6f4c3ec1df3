#!/usr/bin/env bash
# File > Extract in a packed show: the save dialog opens centred; a name
# typed with its folder writes image0, image1, ... there with that name's
# extension, byte for byte what was packed, and no file of the typed name.
# The show goes on afterwards.
source "$(dirname "$0")/lib/show_env.bash"
source "$(dirname "$0")/lib/dialogs_env.bash"
[ -x "$TOOL" ] || fail "no glimmerly-tool at $TOOL"

e2e_start_xvfb
pics="$E2E_WORK/pics"
mkdir -p "$pics" "$E2E_WORK/packed" "$E2E_WORK/out"
jpg "$pics/zero.jpg" 200 100 C02010
jpg "$pics/one.jpg" 200 100 10C020
"$CONVERT" -size 300x200 plasma:fractal -seed 7 -quality 90 "$pics/two.jpg"
# The show plays the pictures in the order given; pack gives the last id 0.
"$TOOL" pack --player "$PLAYER" "$E2E_WORK/packed/show" "$pics/zero.jpg" "$pics/one.jpg" \
    "$pics/two.jpg" || fail "pack failed"

e2e_start_show "$E2E_WORK/packed/show"
wait_region_colour 412 334 200 100 C02010 4 20 || fail "first slide is not the first picture packed"
keys space

keys alt
sleep 0.5
keys alt+f
sleep 0.5
# "&Extract" shares its access key with "&Exit": E only moves onto it.
keys e
keys Return
dialog=$(wait_window "Save As" 10) || fail "File > Extract did not open the save dialog"
sleep 0.5
window_shot "$dialog" "$E2E_WORK/extract_dialog.png"
read -r dx dy dw dh < <(window_geometry "$dialog")
centred_on_screen "$dx" "$dy" "$dw" "$dh" || fail "save dialog not centred: $dx,$dy ${dw}x$dh"

type_over "$E2E_WORK/out/pics.jpeg"
keys Return
wait_window_gone "Save As" 10 || fail "Enter did not confirm the name"
for i in $(seq 1 50); do
    [ -e "$E2E_WORK/out/image2.jpeg" ] && break
    sleep 0.1
done
[ "$(ls "$E2E_WORK/out" | tr '\n' ' ')" = "image0.jpeg image1.jpeg image2.jpeg " ] ||
    fail "out holds: $(ls "$E2E_WORK/out")"
cmp "$E2E_WORK/out/image0.jpeg" "$pics/two.jpg" || fail "image0.jpeg is not the picture packed as id 0"
cmp "$E2E_WORK/out/image1.jpeg" "$pics/one.jpg" || fail "image1.jpeg is not the picture packed as id 1"
cmp "$E2E_WORK/out/image2.jpeg" "$pics/zero.jpg" || fail "image2.jpeg is not the picture packed as id 2"

# Paused on the first slide: Down moves to the second.
keys Down
wait_region_colour 412 374 200 100 10C020 4 6 || fail "keys did not reach the show after Extract"
keys ctrl+q
e2e_wait_show 10 || fail "Ctrl+Q did not end the program"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS"
echo "PASS"
