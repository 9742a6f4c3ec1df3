#!/usr/bin/env bash
# The Windows program: cross-builds it with MinGW-w64 into build-win64 (its
# libraries compiled from Debian's source packages and kept there, and the
# installer glimmerly-setup.exe; scripts/build-win64.sh), then runs the unit
# suites and the end-to-end tests under Wine on a private Xvfb, with the Wine
# prefix kept in the build folder too. Skipped tests and scripts are counted
# and listed apart from the passed ones; a script skips by exiting 77.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${WIN64_BUILD:-build-win64}
jobs=${JOBS:-$(nproc)}

wine64=$(command -v wine64 || true)
[ -n "$wine64" ] || [ ! -x /usr/lib/wine/wine64 ] || wine64=/usr/lib/wine/wine64
if ! command -v Xvfb >/dev/null; then
  echo "== Windows build skipped: Xvfb is not installed (scripts/install-deps.sh installs it)"
  exit 0
fi
if [ -z "$wine64" ]; then
  echo "== Windows build skipped: wine64 is not installed (scripts/install-deps.sh installs it)"
  exit 0
fi

started=$SECONDS
echo "== Windows build (MinGW-w64, x86_64)"
built=0
bash scripts/build-win64.sh || built=$?
[ "$built" -ne 3 ] || exit 0
[ "$built" -eq 0 ] || exit "$built"

# Wine: its own prefix and a private X server; nothing of the machine's.
export WINEPREFIX="$root/$build/wine-prefix"
export WINEDEBUG=-all
# winemenubuilder would copy Start menu entries into the desktop of the
# machine the tests run on.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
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
# One line per suite: "ok", "FAIL"; skipped tests are named on "skip" lines.
run_suite() {
  local exe=$1 name log xml
  name=$(basename "$exe" .exe)
  log="$work/$name.log"
  xml="$work/$name.xml"
  # The report's path as the program names it: Wine's drive Z: is "/".
  if "$WINE64" "$exe" --gtest_brief=1 --gtest_output="xml:Z:${xml//\//\\}" >"$log" 2>&1; then
    python3 - "$xml" "$name" <<'PY'
import sys, xml.etree.ElementTree as ET
cases = ET.parse(sys.argv[1]).getroot().iter("testcase")
passed, skipped = 0, []
for case in cases:
    if case.get("status") != "run":
        continue
    skip = case.find("skipped")
    if skip is not None:
        reason = (skip.get("message") or "").strip().splitlines()
        skipped.append("%s.%s: %s" % (case.get("classname"), case.get("name"), reason[-1] if reason else ""))
    elif case.get("result", "completed") == "completed":
        passed += 1
print("ok   %s.exe (%d passed, %d skipped)" % (sys.argv[2], passed, len(skipped)))
for line in skipped:
    print("skip %s.exe %s" % (sys.argv[2], line))
PY
  else
    echo "FAIL $name.exe"
    cat "$log"
  fi
}
export -f run_suite
export work
passed=0 failed=0 skipped=0
skips=()
count() {
  local line=$1 n
  case $line in
    "ok   "*.exe\ \(*)
      n=${line##*(}; passed=$((passed + ${n%% *}))
      n=${line##*passed, }; skipped=$((skipped + ${n%% *})) ;;
    "skip "*) skips+=("${line#skip }") ;;
    FAIL*) failed=$((failed + 1)) ;;
  esac
}
while read -r line; do
  case $line in skip*) ;; *) echo "$line" ;; esac
  count "$line"
done < <(printf '%s\n' "${suites[@]}" | xargs -P "$jobs" -I{} bash -c 'run_suite "$@"' _ {} || true)

if [ -d tests/e2e-win64 ]; then
  echo "== Windows end-to-end tests under Wine"
  export GLIMMERLY_WIN64_BIN="$root/$build"
  # The Linux tool, when built, to compare the Windows one with.
  linux_tool="$root/${LINUX_BUILD:-build}/tools/glimmerly-tool"
  if [ -x "$linux_tool" ]; then export GLIMMERLY_LINUX_TOOL="$linux_tool"; fi
  # Screenshots under Wine, to look at.
  export E2E_SCREENSHOTS="$root/$build/screenshots"
  mkdir -p "$E2E_SCREENSHOTS"
  for script in tests/e2e-win64/*.sh; do
    rc=0
    began=$SECONDS
    bash "$script" >"$work/e2e.log" 2>&1 || rc=$?
    if [ "$rc" -eq 0 ]; then
      echo "ok   $(basename "$script") ($((SECONDS - began)) s)"
      passed=$((passed + 1))
    elif [ "$rc" -eq 77 ]; then
      reason=$(grep -m1 '^SKIP' "$work/e2e.log" || true)
      echo "skip $(basename "$script") ${reason#SKIP: }"
      skipped=$((skipped + 1))
      skips+=("$(basename "$script") ${reason#SKIP: }")
    else
      echo "FAIL $(basename "$script")"
      cat "$work/e2e.log"
      failed=$((failed + 1))
    fi
  done
fi

if [ ${#skips[@]} -gt 0 ]; then
  echo "== skipped under Wine"
  printf '  %s\n' "${skips[@]}"
fi
echo "windows: $passed passed, $skipped skipped, $failed failed"
echo "== Windows part took $((SECONDS - started)) s"
[ "$failed" -eq 0 ]
