# Shared by the install tests: the build folder, a scratch folder, and what
# an install must hold.
set -euo pipefail

BUILD="${GLIMMERLY_BUILD:?GLIMMERLY_BUILD not set}"
LIBDIR="${GLIMMERLY_LIBDIR:-lib}"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/glimmerly-install.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
ICON_SIZES="16 22 24 32 48 64 128 256"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Every file an install puts under its prefix, sorted.
expected_files() {
    {
        echo bin/glimmerly
        echo bin/glimmerly-tool
        echo "$LIBDIR/glimmerly/backends/libglimmerly-tool-qt.so"
        echo share/applications/glimmerly.desktop
        echo share/doc/glimmerly/changelog.gz
        echo share/doc/glimmerly/copyright
        for size in $ICON_SIZES; do echo "share/icons/hicolor/${size}x${size}/apps/glimmerly.png"; done
        echo share/man/man1/glimmerly-tool.1.gz
        echo share/man/man1/glimmerly.1.gz
    } | LC_ALL=C sort
}

# The files under a folder, relative to it, sorted.
files_under() {
    (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
}
