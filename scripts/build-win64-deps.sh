#!/usr/bin/env bash
# Cross-builds the Windows program's libraries from Debian's own source
# packages: libjpeg-turbo at the version the Linux build uses (its JPEG
# library and TurboJPEG), libexif likewise, and GoogleTest at the version
# installed for it. Static, installed into
#   <build dir>/deps/prefix
# and kept there: a second run with the same versions does nothing.
# Usage: build-win64-deps.sh <build dir>
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:?usage: build-win64-deps.sh <build dir>}
mkdir -p "$build"
build=$(cd "$build" && pwd)
deps=$build/deps
prefix=$deps/prefix
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=${JOBS:-$(nproc)}

source_of() {
  dpkg-query -W -f '${source:Package} ${source:Version}' "$1"
}
read -r jpeg_pkg jpeg_ver <<<"$(source_of libjpeg62-turbo-dev)"
read -r gtest_pkg gtest_ver <<<"$(source_of googletest)"
read -r exif_pkg exif_ver <<<"$(source_of libexif-dev)"
stamp="$jpeg_pkg=$jpeg_ver $exif_pkg=$exif_ver $gtest_pkg=$gtest_ver $(sha1sum "$toolchain" "$0" | cut -c1-12 | tr '\n' ' ')"
if [ -f "$prefix/.stamp" ] && [ "$(cat "$prefix/.stamp")" = "$stamp" ]; then
  exit 0
fi

rm -rf "$deps"
mkdir -p "$deps/src" "$prefix"

# Fetches and unpacks one source package (Debian's patches applied).
unpack() {
  local pkg=$1 ver=$2
  (cd "$deps/src" &&
    apt-get source -q -q --download-only "$pkg=$ver" >/dev/null 2>&1 &&
    dpkg-source -x --no-check "${pkg}_${ver#*:}.dsc" "$pkg" >/dev/null)
  echo "$deps/src/$pkg"
}

echo "== cross-building $jpeg_pkg $jpeg_ver, $exif_pkg $exif_ver and $gtest_pkg $gtest_ver from source"
jpeg_src=$(unpack "$jpeg_pkg" "$jpeg_ver")
cmake -S "$jpeg_src" -B "$deps/build-jpeg" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=ON -DWITH_SIMD=OFF \
  -DWITH_JPEG8=OFF >/dev/null
cmake --build "$deps/build-jpeg" -j "$jobs" --target jpeg-static turbojpeg-static >/dev/null
# Only the libraries and their headers: the command-line programs are not needed.
install -d "$prefix/lib" "$prefix/include"
cp "$deps/build-jpeg/libjpeg.a" "$deps/build-jpeg/libturbojpeg.a" "$prefix/lib/"
cp "$jpeg_src/jpeglib.h" "$jpeg_src/jerror.h" "$jpeg_src/jmorecfg.h" "$jpeg_src/turbojpeg.h" \
  "$deps/build-jpeg/jconfig.h" "$prefix/include/"

# libexif is plain C: its sources compiled straight, with the two files its
# configure script would write (no translations, the C library's stdint.h).
exif_src=$(unpack "$exif_pkg" "$exif_ver")
exif_build="$deps/build-exif"
mkdir -p "$exif_build/libexif"
printf '#define GETTEXT_PACKAGE "libexif-12"\n#define LOCALEDIR ""\n' >"$exif_build/config.h"
printf '#include <stdint.h>\n' >"$exif_build/libexif/_stdint.h"
cross_cc=x86_64-w64-mingw32-gcc-posix  # as cmake/mingw-w64-x86_64.cmake names it
objects=()
for c in "$exif_src"/libexif/*.c "$exif_src"/libexif/*/*.c; do
  object="$exif_build/$(basename "$(dirname "$c")")-$(basename "$c" .c).o"
  "$cross_cc" -O2 -I"$exif_build" -I"$exif_src" -c "$c" -o "$object"
  objects+=("$object")
done
x86_64-w64-mingw32-ar rcs "$prefix/lib/libexif.a" "${objects[@]}"
install -d "$prefix/include/libexif"
cp "$exif_src"/libexif/*.h "$exif_build/libexif/_stdint.h" "$prefix/include/libexif/"

gtest_src=$(unpack "$gtest_pkg" "$gtest_ver")
cmake -S "$gtest_src" -B "$deps/build-gtest" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF >/dev/null
cmake --build "$deps/build-gtest" -j "$jobs" >/dev/null
cmake --install "$deps/build-gtest" >/dev/null

rm -rf "$deps/src" "$deps/build-jpeg" "$deps/build-exif" "$deps/build-gtest"
echo "$stamp" >"$prefix/.stamp"
