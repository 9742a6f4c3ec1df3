#!/usr/bin/env bash
# Makes the Windows installer: installs what is missing, cross-builds the two
# programs with MinGW-w64 (scripts/build-win64.sh) and packs them, stripped,
# with makensis into build-win64/glimmerly-setup.exe, whose path it prints.
# Copy that one file to a Windows computer and run it: it installs for every
# user (it asks for administrator rights), or with /CurrentUser for the
# user alone; /S installs without a word.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
build=${WIN64_BUILD:-build-win64}
rc=0
bash scripts/build-win64.sh glimmerly-setup || rc=$?
[ "$rc" -eq 0 ] || exit "$rc"
echo "$(pwd)/$build/glimmerly-setup.exe"
