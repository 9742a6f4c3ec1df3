#!/usr/bin/env bash
# Community > Ostravine from the menu bar: the save dialog opens centred,
# proposing RealPix.htm in the folder above the show's; typing a name and
# Enter writes the page, the data folder with realpix.rpm, realpix.rp and
# the fitted pictures. Asked again for the same name, the dialog says the
# data folder exists and stays open. The show goes on afterwards.
source "$(dirname "$0")/lib/show_env.bash"
source "$(dirname "$0")/lib/dialogs_env.bash"

e2e_start_xvfb
show=$(e2e_show_folder export)
jpg "$show/a.jpg" 640 480 C02010
jpg "$show/b.jpg" 480 640 10C020
jpg "$show/c.jpg" 200 100 2010C0

e2e_start_show "$show/glimmerly"
wait_region_colour 412 334 200 100 C02010 4 20 || fail "first picture not shown"
keys space

open_export_dialog() {
    keys alt
    sleep 0.5
    keys alt+c
    sleep 0.5
    keys o
    wait_window "Save As" 10 || fail "Community > Ostravine did not open the save dialog"
}

dialog=$(open_export_dialog)
sleep 0.5
window_shot "$dialog" "$E2E_WORK/export_dialog.png"
read -r dx dy dw dh < <(window_geometry "$dialog")
centred_on_screen "$dx" "$dy" "$dw" "$dh" || fail "save dialog not centred: $dx,$dy ${dw}x$dh"

type_over "Trip"
keys Return
wait_window_gone "Save As" 10 || fail "Enter did not confirm the name"
web="$E2E_WORK"
for i in $(seq 1 100); do
    [ -e "$web/Trip data/realpix.rpm" ] && break
    sleep 0.1
done
[ -s "$web/Trip.htm" ] || fail "no page beside the show's folder"
[ "$(ls "$web/Trip data" | tr '\n' ' ')" = "image0.jpg image1.jpg image2.jpg realpix.rp realpix.rpm " ] ||
    fail "data folder holds: $(ls "$web/Trip data")"
grep -q 'SRC="Trip data/realpix.rpm"  WIDTH=300 HEIGHT=200' "$web/Trip.htm" || fail "page does not embed Trip data"
grep -q 'duration="12000"' "$web/Trip data/realpix.rp" || fail "timeline is not for three pictures"
# The list is the show's order: a, b, c.
[ "$(djpeg "$web/Trip data/image0.jpg" | sed -n 2p)" = "267 200" ] || fail "image0 is not a.jpg fitted"
[ "$(djpeg "$web/Trip data/image1.jpg" | sed -n 2p)" = "150 200" ] || fail "image1 is not b.jpg fitted"
[ "$(djpeg "$web/Trip data/image2.jpg" | sed -n 2p)" = "300 150" ] || fail "image2 is not c.jpg fitted"

# The same page again. The first dialog left the working directory in the
# page's folder, so this one opens in the folder above it: the path is typed
# whole. The page exists, so the dialog asks first; then its data folder
# exists, and the dialog stays open.
dialog=$(open_export_dialog)
type_over "$web/Trip"
keys Return
sleep 1
keys alt+y
box=$(wait_window "Error" 10) || fail "no message about the existing folder"
sleep 0.5
window_shot "$box" "$E2E_WORK/folder_exists.png"
# No window manager runs here: the message draws its own caption band.
read -r _ _ bw bh < <(window_geometry "$box")
read -r _ cy _ _ < <(client_area "$E2E_WORK/folder_exists.png" "$bw" "$bh")
[ "$cy" -gt 0 ] || fail "the message box has no caption"
keys Return
wait_window_gone "Error" 5 || fail "the message did not close"
sleep 0.5
wait_window "Save As" 1 >/dev/null || fail "the dialog closed after refusing the name"
keys Escape
wait_window_gone "Save As" 5 || fail "Esc did not cancel the dialog"
[ ! -e "$web/RealPix.htm" ] || fail "cancel wrote a page"

keys Down
wait_region_colour 412 374 200 100 10C020 4 6 || fail "keys did not reach the show after the export"
keys ctrl+q
e2e_wait_show 10 || fail "Ctrl+Q did not end the program"
[ "$SHOW_STATUS" = "0" ] || fail "exit status $SHOW_STATUS"
echo "PASS"
