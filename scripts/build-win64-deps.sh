#!/usr/bin/env bash
# Cross-builds the Windows program's libraries from Debian's own source
# packages: libjpeg-turbo at the version the Linux build uses (its JPEG
# library and TurboJPEG), libexif, zlib and libpng likewise, and GoogleTest at
# the version installed for it. Static, installed into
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
read -r zlib_pkg zlib_ver <<<"$(source_of zlib1g-dev)"
read -r png_pkg png_ver <<<"$(source_of libpng-dev)"
stamp="$jpeg_pkg=$jpeg_ver $exif_pkg=$exif_ver $gtest_pkg=$gtest_ver $zlib_pkg=$zlib_ver $png_pkg=$png_ver"
stamp="$stamp $(sha1sum "$toolchain" "$0" | cut -c1-12 | tr '\n' ' ')"
if [ -f "$prefix/.stamp" ] && [ "$(cat "$prefix/.stamp")" = "$stamp" ]; then
  exit 0
fi

rm -rf "$deps"
mkdir -p "$deps/src" "$prefix"

# Fetches and unpacks one source package (Debian's patches applied). When
# the archive no longer carries the installed version (a security update
# came after it was installed), the newest one of the same upstream release
# that it does carry is taken instead.
fetch() {
  (cd "$deps/src" && apt-get source -q -q --download-only "$1=$2" >/dev/null 2>&1)
}
unpack() {
  local pkg=$1 ver=$2
  if ! fetch "$pkg" "$ver"; then
    local upstream=${ver%-*} other found=""
    for other in $(apt-cache showsrc "$pkg" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -rV); do
      if [ "${other%-*}" = "$upstream" ] && [ "$other" != "$ver" ] && fetch "$pkg" "$other"; then
        found=$other
        break
      fi
    done
    [ -n "$found" ] || { echo "no source of $pkg $upstream in the archive" >&2; exit 1; }
    echo "== $pkg $ver is no longer in the archive; building $found" >&2
    ver=$found
  fi
  (cd "$deps/src" && dpkg-source -x --no-check "${pkg}_${ver#*:}.dsc" "$pkg" >/dev/null)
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

echo "== cross-building $zlib_pkg $zlib_ver and $png_pkg $png_ver from source"
zlib_src=$(unpack "$zlib_pkg" "$zlib_ver")
# The library's own sources, compiled as its makefiles do (Debian's source
# carries no Windows makefile).
mkdir -p "$deps/build-zlib"
for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees \
  trees uncompr zutil; do
  x86_64-w64-mingw32-gcc-posix -O2 -c "$zlib_src/$c.c" -o "$deps/build-zlib/$c.o"
done
x86_64-w64-mingw32-gcc-ar-posix rcs "$prefix/lib/libz.a" "$deps/build-zlib"/*.o
cp "$zlib_src/zlib.h" "$zlib_src/zconf.h" "$prefix/include/"

png_src=$(unpack "$png_pkg" "$png_ver")
cmake -S "$png_src" -B "$deps/build-png" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DGLIMMERLY_WIN64_PREFIX="$prefix" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_FRAMEWORK=OFF \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" >/dev/null
cmake --build "$deps/build-png" -j "$jobs" >/dev/null
cmake --install "$deps/build-png" >/dev/null

gtest_src=$(unpack "$gtest_pkg" "$gtest_ver")
cmake -S "$gtest_src" -B "$deps/build-gtest" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF >/dev/null
cmake --build "$deps/build-gtest" -j "$jobs" >/dev/null
cmake --install "$deps/build-gtest" >/dev/null

rm -rf "$deps/src" "$deps/build-jpeg" "$deps/build-exif" "$deps/build-zlib" "$deps/build-png" "$deps/build-gtest"
echo "$stamp" >"$prefix/.stamp"
