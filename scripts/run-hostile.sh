#!/usr/bin/env bash
# Runs every file of the hostile corpus (fuzz/hostile_files compose: lying
# headers, damaged files, and large flat pictures of every kind) through
# `glimmerly-tool compose`, centred and fitted, with a time limit per run,
# and records what each run cost: wall time and peak resident memory. Fails
# when a file runs over the time limit or the peak-memory limit, or the tool
# dies of a signal; a refusal (status 1) is a pass. A second pass composes
# each file centred under an address-space limit (ulimit -v): a refused
# allocation must end the picture like any unreadable one, never hang.
# Usage: scripts/run-hostile.sh BUILD_DIR [LIMIT_SECONDS] [JOBS]
# Environment: HOSTILE_KIND (hostile_files kind, default compose),
# HOSTILE_PEAK_MB (peak resident limit, 0 for none; default 400),
# HOSTILE_AS_LIMIT_MB (address-space limit of the second pass, 0 to skip
# it; default 1200).
# Results: BUILD_DIR/hostile/costs.tsv (run, status, seconds, peak KB),
# slowest first; the ten slowest and the ten largest are printed.
set -euo pipefail
build=${1:?usage: run-hostile.sh BUILD_DIR [LIMIT_SECONDS] [JOBS]}
limit=${2:-5}
jobs=${3:-$(( $(nproc) > 1 ? $(nproc) / 2 : 1 ))}
kind=${HOSTILE_KIND:-compose}
peak_mb=${HOSTILE_PEAK_MB:-400}
as_mb=${HOSTILE_AS_LIMIT_MB:-1200}
build=$(cd "$build" && pwd)
tool="$build/tools/glimmerly-tool"
generator="$build/fuzz/hostile_files"
for program in "$tool" "$generator"; do
  if [ ! -x "$program" ]; then
    echo "run-hostile: $program is not built" >&2
    exit 1
  fi
done

work="$build/hostile"
rm -rf "$work"
mkdir -p "$work/out"
"$generator" "$kind" "$work/corpus" >/dev/null

# One file, centred or fitted (or centred under the address-space limit):
# name, status, seconds and peak KB on a line.
run_one() {
  local file=$1 mode=$2 out stats status
  local fit=()
  [ "$mode" = fitted ] && fit=(--fit)
  out="$work/out/$(basename "$file").$mode.ppm"
  stats=$(mktemp "$work/out/stats.XXXXXX")
  status=0
  (
    if [ "$mode" = limited ]; then ulimit -v $((as_mb * 1024)); fi
    exec /usr/bin/time -o "$stats" -f '%e %M' \
      timeout -k 2 "$limit" "$tool" compose "${fit[@]}" --screen 1024x768 "$file" "$out"
  ) >/dev/null 2>&1 || status=$?
  printf '%s\t%s\t%s\n' "$(basename "$file") ($mode)" "$status" "$(tail -n 1 "$stats" | tr ' ' '\t')"
  rm -f "$stats" "$out"
}
export -f run_one
export work tool limit as_mb

# Centred, a picture is read only as far as it shows; fitted, all of it.
modes='s/$/\tcentred/; p; s/\tcentred$/\tfitted/'
if [ "$as_mb" -gt 0 ]; then modes='s/$/\tcentred/; p; s/\tcentred$/\tfitted/; p; s/\tfitted$/\tlimited/'; fi
find "$work/corpus" -type f | sort | sed "$modes" |
  tr '\n\t' '\0\0' | xargs -0 -n 2 -P "$jobs" bash -c 'run_one "$0" "$1"' > "$work/costs.unsorted"
# The status is 124 when the limit ran out (137 when it had to be killed); time adds
# its own line "Command terminated by signal" to the stats, so only the
# figures line is kept above.
sort -t $'\t' -k3,3gr "$work/costs.unsorted" > "$work/costs.tsv"
rm -f "$work/costs.unsorted"

count=$(wc -l < "$work/costs.tsv")
files=$(find "$work/corpus" -type f | wc -l)
echo "run-hostile: $count runs of $files files, limit ${limit}s each, $jobs at a time; slowest:"
printf '  %-70s %6s %8s %10s\n' run status seconds "peak KB"
head -n 10 "$work/costs.tsv" | while IFS=$'\t' read -r name status seconds peak; do
  printf '  %-70s %6s %8s %10s\n' "$name" "$status" "$seconds" "$peak"
done
echo "largest (unlimited runs):"
# (awk takes the first ten after reading all: an early close would fail sort)
grep -v '(limited)' "$work/costs.tsv" | sort -t $'\t' -k4,4nr | awk 'NR <= 10' |
  while IFS=$'\t' read -r name status seconds peak; do
    printf '  %-70s %6s %8s %10s\n' "$name" "$status" "$seconds" "$peak"
  done

bad=$(awk -F'\t' '$2 != 0 && $2 != 1' "$work/costs.tsv")
if [ -n "$bad" ]; then
  echo "run-hostile: runs that went over ${limit}s or crashed (status 124 or 137: stopped at the limit):" >&2
  echo "$bad" >&2
  exit 1
fi
if [ "$peak_mb" -gt 0 ]; then
  swollen=$(awk -F'\t' -v cap=$((peak_mb * 1024)) '$0 !~ /\(limited\)/ && $4 > cap' "$work/costs.tsv")
  if [ -n "$swollen" ]; then
    echo "run-hostile: runs whose peak went over ${peak_mb} MB:" >&2
    echo "$swollen" >&2
    exit 1
  fi
fi
summary="every run finished within ${limit}s"
[ "$peak_mb" -gt 0 ] && summary+=" and ${peak_mb} MB"
[ "$as_mb" -gt 0 ] && summary+=", also under a ${as_mb} MB address-space limit"
echo "run-hostile: $summary"
