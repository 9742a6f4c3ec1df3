#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time over seed corpora
# made afresh, several targets at once, and fails on any crash, leak or
# timeout.
# Usage: scripts/run-fuzz.sh BUILD_DIR SECONDS [JOBS [WORKERS]]
#
# Each fuzz_<name> gets two seed corpora: its plain one, from
# fuzz/seeds_<name>.sh (a script taking the output folder) or the
# seeds_<name> program of the build, and a hostile one, from
# `hostile_files <name>` (lying headers, thousands of scans, arithmetic
# coding, bitmap arrays, damaged archives; files under 64 KB), to which the
# JPEG and importer targets add the large flat pictures of `hostile_files
# heavy` of their kinds, whole, cut and damaged, under 256 KB. New inputs go
# to the plain corpus. JOBS targets run at once (default: half the cores,
# at least one), each in WORKERS processes (default 1) that share its
# corpus; the executions of all of them are counted. Findings land in
# BUILD_DIR/fuzz-findings/<name>/.
set -euo pipefail
build=${1:?usage: run-fuzz.sh BUILD_DIR SECONDS [JOBS]}
seconds=${2:?usage: run-fuzz.sh BUILD_DIR SECONDS [JOBS [WORKERS]]}
jobs=${3:-$(( $(nproc) > 1 ? $(nproc) / 2 : 1 ))}
workers=${4:-1}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)

mapfile -t targets < <(find "$build" -type f -perm -u+x -name 'fuzz_*' -not -name '*.*' | sort)
if [ ${#targets[@]} -eq 0 ]; then
  echo "run-fuzz: no fuzz_* programs in $build" >&2
  exit 1
fi
hostile=$(find "$build" -type f -perm -u+x -name hostile_files | head -n 1)

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export QT_QPA_PLATFORM=offscreen

# Makes both corpora of one target; prints the number of seeds.
make_corpora() {
  local short=$1 corpus=$2 second=$3 generator
  generator=$(find "$build" -type f -perm -u+x -name "seeds_$short" | head -n 1)
  if [ -f "$root/fuzz/seeds_$short.sh" ]; then
    bash "$root/fuzz/seeds_$short.sh" "$corpus"
  elif [ -n "$generator" ]; then
    "$generator" "$corpus"
  fi
  if [ -n "$hostile" ]; then
    "$hostile" "$short" "$second" 65536 >/dev/null 2>&1 || true
    local pattern=""
    [ "$short" = jpeg ] && pattern='*.jpg'
    [ "$short" = importer ] && pattern='*.[pgt][nif][gf]'
    if [ -n "$pattern" ]; then
      "$hostile" heavy "$second.heavy" 262144 >/dev/null 2>&1 || true
      find "$second.heavy" -type f -name "$pattern" -exec mv -t "$second" {} + 2>/dev/null || true
      rm -rf "$second.heavy"
    fi
  fi
  mkdir -p "$second"
  echo $(( $(ls "$corpus" | wc -l) + $(ls "$second" | wc -l) ))
}

# Runs one target; its status is the run's.
run_target() {
  local target=$1 name short corpus second findings log seeds
  name=$(basename "$target")
  short=${name#fuzz_}
  corpus="$build/fuzz-corpus/$short"
  second="$build/fuzz-corpus/$short-hostile"
  findings="$build/fuzz-findings/$short"
  rm -rf "$corpus" "$second" "$findings"
  mkdir -p "$corpus" "$findings"
  seeds=$(make_corpora "$short" "$corpus" "$second")
  log="$findings/log.txt"
  local parallel=()
  if [ "$workers" -gt 1 ]; then parallel=(-jobs="$workers" -workers="$workers"); fi
  local status=0
  (cd "$findings" && "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
     -print_final_stats=1 -artifact_prefix="$findings/" "${parallel[@]}" "$corpus" "$second" >"$log" 2>&1) ||
    status=$?
  # With several workers each writes its own log (fuzz-N.log) beside it.
  local logs=("$log") worker_log
  for worker_log in "$findings"/fuzz-*.log; do
    if [ -e "$worker_log" ]; then logs+=("$worker_log"); fi
  done
  if [ "$status" -eq 0 ] && ! grep -qE '^==[0-9]+==ERROR|^SUMMARY|Test unit written' "${logs[@]}"; then
    local executed
    executed=$(awk '/^stat::number_of_executed_units/ { total += $2 } END { print total + 0 }' "${logs[@]}")
    echo "== $name: $seeds seeds, ${seconds}s, $workers worker(s): $executed executions"
  else
    echo "run-fuzz: $name FAILED; see $log" >&2
    grep -hE 'ERROR|SUMMARY|Test unit written' "${logs[@]}" >&2 || tail -n 20 "$log" >&2
    return 1
  fi
}

failed=()
running=()
names=()
for target in "${targets[@]}"; do
  run_target "$target" &
  running+=($!)
  names+=("$(basename "$target")")
  # Wait for the oldest run whenever JOBS are under way.
  if [ ${#running[@]} -ge "$jobs" ]; then
    wait "${running[0]}" || failed+=("${names[0]}")
    running=("${running[@]:1}")
    names=("${names[@]:1}")
  fi
done
for i in "${!running[@]}"; do
  wait "${running[$i]}" || failed+=("${names[$i]}")
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "run-fuzz: failures in ${failed[*]}" >&2
  exit 1
fi
echo "run-fuzz: all ${#targets[@]} targets ran ${seconds}s without findings"
