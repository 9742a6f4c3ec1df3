#!/usr/bin/env bash
# What the costliest hostile pictures cost in `glimmerly-tool compose`, beside
# what ordinary pictures cost in the same run: a 16 x 16 JPEG (the tool's
# own start-up) and a 6000 x 4000 photo, centred and fitted. The hostile ones
# are the slowest small file (under 16 KB) and the slowest file of all from
# a fresh scripts/run-hostile.sh pass. Peak memory is printed for each.
#
#   bash bench/hostile_cost.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
runs=${2:-10}
tool="$build/tools/glimmerly-tool"
bench="$build/bench/bench_readers_bench"
for program in "$tool" "$bench"; do
  [ -x "$program" ] || { echo "hostile_cost: $program is not built" >&2; exit 1; }
done

bash scripts/run-hostile.sh "$build" 10 2 >/dev/null
corpus="$build/hostile/corpus"

# The costs file names runs as "file (centred)" or "file (fitted)".
slowest_small="" slowest_any=""
while IFS=$'\t' read -r run _ _ _; do
  file=${run% (*}
  mode=${run##*(}
  mode=${mode%)}
  [ -z "$slowest_any" ] && slowest_any="$file $mode"
  if [ -z "$slowest_small" ] && [ "$(stat -c %s "$corpus/$file")" -lt 16384 ]; then
    slowest_small="$file $mode"
  fi
done < "$build/hostile/costs.tsv"

work=$(mktemp -d "${TMPDIR:-/tmp}/glimmerly-hostile-cost.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$bench" --make-fixtures "$work" >/dev/null
cp "$corpus/prog-gray-huff-16x16.jpg" "$work/small.jpg"

command_for() {  # file mode
  local fit=""
  [ "$2" = fitted ] && fit="--fit "
  echo "$tool compose $fit--screen 1024x768 $1 $work/out.ppm"
}

set -- "small.jpg centred" "$work/small.jpg centred" \
       "photo.jpg centred" "$work/photo.jpg centred" \
       "photo.jpg fitted" "$work/photo.jpg fitted" \
       "$slowest_small" "$corpus/$slowest_small" \
       "$slowest_any" "$corpus/$slowest_any"
names=() commands=()
while [ $# -gt 0 ]; do
  read -r file mode <<<"$2"
  names+=("$1")
  commands+=("$(command_for "$file" "$mode")")
  shift 2
done

echo "peak resident memory:"
for i in "${!names[@]}"; do
  peak=$( (/usr/bin/time -f '%M' ${commands[$i]} 2>&1 >/dev/null || true) | tail -n 1)
  printf '  %-70s %8s KB\n' "${names[$i]}" "$peak"
done
args=()
for i in "${!names[@]}"; do
  args+=(-n "${names[$i]}" "${commands[$i]}")
done
export QT_QPA_PLATFORM=offscreen
hyperfine --warmup 1 --runs "$runs" -N -i "${args[@]}"
