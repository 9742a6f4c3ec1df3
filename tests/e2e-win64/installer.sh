#!/usr/bin/env bash
# Under Wine: glimmerly-setup.exe /S installs both programs under Program
# Files with a Start menu entry, "Play with Glimmerly" on folders, Glimmerly
# in "Open with" for the picture types and an entry among the installed
# programs; the installed glimmerly-tool.exe play FOLDER plays; the silent
# uninstall leaves every file and registry key as it was before the
# install. The same for one user (/CurrentUser), in the user's own
# programs folder and registry.
source "$(dirname "$0")/lib/wine_env.bash"
setup="$WIN64_BUILD/glimmerly-setup.exe"
[ -f "$setup" ] || fail "no installer at $setup"
drive_c="${WINEPREFIX:?}/drive_c"

pics="$E2E_WORK/Bilder"
mkdir -p "$pics"
bmp "$pics/a.bmp" 200 100 C02010
jpg "$pics/b.jpg" 200 100 10C020

# What the install may touch: every file of drive C but the temporary
# folders, and the machine's and the user's registry (values included), but
# for Wine's own keys.
snapshot() {
    (cd "$drive_c" && find . \( -path './users/*/Temp' -o -path './users/*/AppData/Local/Temp' \
        -o -path './windows/temp' \) -prune -o -print | LC_ALL=C sort) >"$E2E_WORK/files-$1.txt"
    local hive
    for hive in HKLM HKCU; do
        "$WINE64" reg export "$hive\\Software" "$(win_path "$E2E_WORK/$hive-$1.reg")" /y >/dev/null 2>&1 ||
            fail "cannot export $hive"
        # Wine's own keys (volatile ones among them) are no install's.
        iconv -f UTF-16 -t UTF-8 "$E2E_WORK/$hive-$1.reg" | tr -d '\r' |
            awk '/^\[/ { wine = ($0 ~ /^\[HKEY_[A-Z_]*\\Software\\Wine(\\|\])/) } !wine' >"$E2E_WORK/$hive-$1.txt"
    done
}
same_as_before() {
    local hive
    diff "$E2E_WORK/files-before.txt" "$E2E_WORK/files-$1.txt" >"$E2E_WORK/files.diff" ||
        fail "$1: files differ from before the install: $(cat "$E2E_WORK/files.diff")"
    for hive in HKLM HKCU; do
        diff "$E2E_WORK/$hive-before.txt" "$E2E_WORK/$hive-$1.txt" >"$E2E_WORK/$hive.diff" ||
            fail "$1: $hive differs from before the install: $(head -40 "$E2E_WORK/$hive.diff")"
    done
}
value_of() {   # key, value name ("" for the default): the value's data
    local which=(/ve)
    [ -z "$2" ] || which=(/v "$2")
    "$WINE64" reg query "$1" "${which[@]}" 2>/dev/null | tr -d '\r' |
        sed -n 's/^ *[^ ].*REG_[A-Z_]* *//p' | head -n1
}
# Waits for the uninstaller (which runs again from a temporary copy and so
# returns at once) to have removed its folder.
wait_gone() {
    local i
    for i in $(seq 1 50); do
        [ -e "$1" ] || return 0
        sleep 0.2
    done
    return 1
}

# hive, install folder (Windows and Unix forms), Start menu folder, switch
check_mode() {
    local hive=$1 folder=$2 unix=$3 menu=$4 switch=$5 classes
    classes="$hive\\Software\\Classes"
    snapshot before
    "$WINE64" "$(win_path "$setup")" $switch /S >"$E2E_WORK/setup.log" 2>&1 ||
        fail "$switch: the installer failed: $(cat "$E2E_WORK/setup.log")"
    for file in glimmerly.exe glimmerly-tool.exe uninstall.exe copyright; do
        [ -f "$unix/$file" ] || fail "$switch: $file is not installed in $unix"
    done
    [ -f "$menu/Glimmerly slideshow.lnk" ] || fail "$switch: no Start menu entry in $menu"
    local key="$hive\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Glimmerly"
    [ "$(value_of "$key" DisplayName)" = "Glimmerly slideshow" ] || fail "$switch: not among the installed programs"
    [ "$(value_of "$key" QuietUninstallString)" = "\"$folder\\uninstall.exe\" ${switch:-/AllUsers} /S" ] ||
        fail "$switch: quiet uninstall string $(value_of "$key" QuietUninstallString)"
    local play="\"$folder\\glimmerly-tool.exe\" play \"%1\""
    [ "$(value_of "$classes\\Directory\\shell\\Glimmerly\\command" "")" = "$play" ] ||
        fail "$switch: the folders' verb runs $(value_of "$classes\\Directory\\shell\\Glimmerly\\command" "")"
    [ "$(value_of "$classes\\Applications\\glimmerly-tool.exe\\shell\\open\\command" "")" = "$play" ] ||
        fail "$switch: Open with runs something else"
    for type in .jpg .jpeg .bmp .png .gif .tif .tiff; do
        "$WINE64" reg query "$classes\\$type\\OpenWithList\\glimmerly-tool.exe" >/dev/null 2>&1 ||
            fail "$switch: Glimmerly is not in Open with for $type"
    done
    snapshot installed

    # The folders' verb's command, as the shell runs it for this folder.
    e2e_start_show "$WINE64" "$folder\\glimmerly-tool.exe" play "$(win_path "$pics")"
    wait_region_colour 412 334 200 100 C02010 0 30 || fail "$switch: the installed play did not show a.bmp"
    [ -z "${E2E_SCREENSHOTS:-}" ] || cp "$E2E_WORK/poll.png" "$E2E_SCREENSHOTS/installed-play.png"
    keys space
    keys Down
    wait_region_colour 412 334 200 100 10C020 4 6 || fail "$switch: the installed play did not show b.jpg"
    keys Escape
    e2e_wait_show 15 || fail "$switch: Esc did not end the installed play"
    [ "$SHOW_STATUS" = "0" ] || fail "$switch: the installed play ended with $SHOW_STATUS"

    "$WINE64" "$folder\\uninstall.exe" $switch /S >"$E2E_WORK/uninstall.log" 2>&1 ||
        fail "$switch: the uninstaller failed: $(cat "$E2E_WORK/uninstall.log")"
    wait_gone "$unix" || fail "$switch: the install folder is left: $(ls -A "$unix")"
    snapshot after
    same_as_before after
}

check_mode HKLM 'C:\Program Files\Glimmerly' "$drive_c/Program Files/Glimmerly" \
    "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs" ""
user=$(cd "$drive_c/users" && ls -d -- */ | grep -v '^Public/$' | head -n1)
user=${user%/}
check_mode HKCU "C:\\users\\$user\\AppData\\Local\\Programs\\Glimmerly" \
    "$drive_c/users/$user/AppData/Local/Programs/Glimmerly" \
    "$drive_c/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs" /CurrentUser
echo "PASS"
