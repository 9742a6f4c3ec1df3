#!/usr/bin/env bash
# The Windows program: cross-builds it with MinGW-w64 into build-win64 (its
# libraries compiled from Debian's source packages and kept there), then runs
# the unit suites and the end-to-end tests under Wine on a private Xvfb, with
# the Wine prefix kept in the build folder too.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${WIN64_BUILD:-build-win64}
jobs=${JOBS:-$(nproc)}

wine64=$(command -v wine64 || true)
[ -n "$wine64" ] || [ ! -x /usr/lib/wine/wine64 ] || wine64=/usr/lib/wine/wine64
for need in x86_64-w64-mingw32-g++-posix dpkg-source Xvfb; do
  if ! command -v "$need" >/dev/null; then
    echo "== Windows build skipped: $need is not installed (scripts/install-deps.sh installs it)"
    exit 0
  fi
done
if [ -z "$wine64" ]; then
  echo "== Windows build skipped: wine64 is not installed (scripts/install-deps.sh installs it)"
  exit 0
fi

started=$SECONDS
echo "== Windows build (MinGW-w64, x86_64)"
bash scripts/build-win64-deps.sh "$build"
prefix=$(cd "$build/deps/prefix" && pwd)
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DGLIMMERLY_WIN64_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"

# Wine: its own prefix and a private X server; nothing of the machine's.
export WINEPREFIX="$root/$build/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINE64="$wine64"
work=$(mktemp -d "${TMPDIR:-/tmp}/glimmerly-win64.XXXXXX")
xvfb_pid=""
cleanup() {
  WINEPREFIX="$WINEPREFIX" "$(dirname "$wine64")/wineserver" -k 2>/dev/null || wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
if [ ! -f "$WINEPREFIX/.glimmerly-ready" ]; then
  echo "== Wine prefix (first run only)"
  "$wine64" wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; exit 1; }
  # One 1024x768 virtual desktop: Wine stacks, frames and focuses the
  # windows itself, as Windows does, with no X window manager.
  "$wine64" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
  "$wine64" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f >/dev/null 2>&1
  "$(dirname "$wine64")/wineserver" -w
  touch "$WINEPREFIX/.glimmerly-ready"
fi
"$(dirname "$wine64")/wineserver" -p 2>/dev/null || true  # one server for all the runs

echo "== Windows unit suites under Wine"
suites=()
for exe in "$build"/tests/*/test_*.exe; do suites+=("$exe"); done
[ ${#suites[@]} -gt 0 ] || { echo "no Windows test programs were built"; exit 1; }
run_suite() {
  local exe=$1 log
  log="$work/$(basename "$exe" .exe).log"
  if "$WINE64" "$exe" --gtest_brief=1 >"$log" 2>&1; then
    echo "ok   $(basename "$exe") ($(grep -o 'PASSED  \] [0-9]* test' "$log" | grep -o '[0-9]*') tests)"
  else
    echo "FAIL $(basename "$exe")"
    cat "$log"
    return 1
  fi
}
export -f run_suite
export work
passed=0 failed=0
while read -r line; do
  echo "$line"
  case $line in ok*) passed=$((passed + 1)) ;; FAIL*) failed=$((failed + 1)) ;; esac
done < <(printf '%s\n' "${suites[@]}" | xargs -P "$jobs" -I{} bash -c 'run_suite "$@"' _ {} || true)

if [ -d tests/e2e-win64 ]; then
  echo "== Windows end-to-end tests under Wine"
  export GLIMMERLY_WIN64_BIN="$root/$build"
  # The Linux tool, when built, to compare the Windows one with.
  linux_tool="$root/${LINUX_BUILD:-build}/tools/glimmerly-tool"
  if [ -x "$linux_tool" ]; then export GLIMMERLY_LINUX_TOOL="$linux_tool"; fi
  # Screenshots of the dialogs under Wine, to look at.
  export E2E_SCREENSHOTS="$root/$build/screenshots"
  mkdir -p "$E2E_SCREENSHOTS"
  for script in tests/e2e-win64/*.sh; do
    if bash "$script" >"$work/e2e.log" 2>&1; then
      echo "ok   $(basename "$script")"
      passed=$((passed + 1))
    else
      echo "FAIL $(basename "$script")"
      cat "$work/e2e.log"
      failed=$((failed + 1))
    fi
  done
fi

echo "windows: $passed passed, $failed failed"
echo "== Windows part took $((SECONDS - started)) s"
[ "$failed" -eq 0 ]
