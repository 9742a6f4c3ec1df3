#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time over a seed corpus
# made afresh, and fails on any crash, leak or timeout.
# Usage: scripts/run-fuzz.sh BUILD_DIR SECONDS
#
# Seeds for fuzz_<name> come from fuzz/seeds_<name>.sh (a script taking the
# output folder) or from the seeds_<name> program of the build; a target with
# neither starts from an empty corpus. Findings land in
# BUILD_DIR/fuzz-findings/<name>/.
set -euo pipefail
build=${1:?usage: run-fuzz.sh BUILD_DIR SECONDS}
seconds=${2:?usage: run-fuzz.sh BUILD_DIR SECONDS}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)

mapfile -t targets < <(find "$build" -type f -perm -u+x -name 'fuzz_*' -not -name '*.*' | sort)
if [ ${#targets[@]} -eq 0 ]; then
  echo "run-fuzz: no fuzz_* programs in $build" >&2
  exit 1
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

failed=()
for target in "${targets[@]}"; do
  name=$(basename "$target")
  short=${name#fuzz_}
  corpus="$build/fuzz-corpus/$short"
  findings="$build/fuzz-findings/$short"
  rm -rf "$corpus" "$findings"
  mkdir -p "$corpus" "$findings"

  generator=$(find "$build" -type f -perm -u+x -name "seeds_$short" | head -n 1)
  if [ -f "$root/fuzz/seeds_$short.sh" ]; then
    bash "$root/fuzz/seeds_$short.sh" "$corpus"
  elif [ -n "$generator" ]; then
    "$generator" "$corpus"
  else
    echo "run-fuzz: no seed generator for $name; starting empty"
  fi

  echo "== $name: $(ls "$corpus" | wc -l) seeds, ${seconds}s"
  log="$findings/log.txt"
  if (cd "$findings" && "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1); then
    grep -E '^stat::number_of_executed_units|^Done' "$log" | tr '\n' ' ' || true
    echo
  else
    echo "run-fuzz: $name FAILED; see $log" >&2
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" >&2 || tail -n 20 "$log" >&2
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "run-fuzz: failures in ${failed[*]}" >&2
  exit 1
fi
echo "run-fuzz: all ${#targets[@]} targets ran ${seconds}s without findings"
