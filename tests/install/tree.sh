#!/usr/bin/env bash
# `cmake --install` into a temporary prefix puts the two programs (stripped),
# the desktop entry, the icon in the theme's sizes, both manual pages and the
# documents in place; the entry validates, the pages render, the icons have
# their sizes, and the installed tool finds the installed player.
source "$(dirname "$0")/lib.bash"

prefix="$WORK/prefix"
cmake --install "$BUILD" --prefix "$prefix" >"$WORK/install.log" || { cat "$WORK/install.log"; fail "install failed"; }
actual=$(files_under "$prefix")
[ "$actual" = "$(expected_files)" ] || fail "installed files differ:
$(diff <(expected_files) <(echo "$actual") || true)"
for program in glimmerly glimmerly-tool; do
    [ -x "$prefix/bin/$program" ] || fail "bin/$program is not executable"
    # No debug information is installed.
    file -b "$prefix/bin/$program" | grep -q ', stripped' || fail "bin/$program is not stripped: $(file -b "$prefix/bin/$program")"
done

entry="$prefix/share/applications/glimmerly.desktop"
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (desktop-file-utils)"
desktop-file-validate "$entry" || fail "desktop-file-validate refused the entry"
grep -qx "Name=Glimmerly slideshow" "$entry" || fail "the entry's name"
grep -qx "Exec=glimmerly-tool play %F" "$entry" || fail "the entry does not open through glimmerly-tool play"
grep -qx "Icon=glimmerly" "$entry" || fail "the entry's icon"
for type in inode/directory image/jpeg image/bmp image/png image/gif image/tiff; do
    grep "^MimeType=" "$entry" | tr ';=' '\n\n' | grep -qx "$type" || fail "the entry does not open $type"
done

for size in $ICON_SIZES; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/glimmerly.png"
    geometry=$(/usr/bin/identify -format '%w %h %[channels]' "$icon") || fail "icon $size does not read"
    [[ "$geometry" == "$size $size srgba"* ]] || fail "icon $size is $geometry"
done

command -v man >/dev/null || fail "man is missing (man-db)"
for page in glimmerly glimmerly-tool; do
    file="$prefix/share/man/man1/$page.1.gz"
    MANWIDTH=80 man --warnings -l "$file" >"$WORK/$page.txt" 2>"$WORK/$page.err" || fail "man -l $page failed"
    [ ! -s "$WORK/$page.err" ] || fail "man -l $page warned: $(cat "$WORK/$page.err")"
    grep -q "^NAME" "$WORK/$page.txt" && grep -q "^SYNOPSIS" "$WORK/$page.txt" ||
        fail "$page page has no NAME and SYNOPSIS"
    grep -Eq "^ +$page +- " "$WORK/$page.txt" || fail "$page page does not name $page"
done
grep -q "glimmerly-tool play" "$WORK/glimmerly-tool.txt" || fail "the tool's page lacks play"

version=$("$prefix/bin/glimmerly-tool" --version) || fail "the installed tool does not run"
[[ "$version" =~ ^glimmerly-tool\ [0-9] ]] || fail "--version printed $version"
# The installed tool packs with the player installed beside it.
/usr/bin/convert -size 8x8 xc:#C02010 "$WORK/red.jpg"
"$prefix/bin/glimmerly-tool" pack "$WORK/show" "$WORK/red.jpg" || fail "the installed tool cannot pack"
size=$(stat -c %s "$prefix/bin/glimmerly")
cmp -s -n "$size" "$WORK/show" "$prefix/bin/glimmerly" || fail "the show is not made of the installed player"
echo "PASS"
