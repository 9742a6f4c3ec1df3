#!/usr/bin/env bash
# Seed corpus for fuzz_prefs: settings files of the sizes and values that
# matter. Usage: fuzz/seeds_prefs.sh <output-folder>
set -euo pipefail
out=${1:?usage: seeds_prefs.sh <output-folder>}
mkdir -p "$out"

# image <file> <seconds bytes> <fade bytes> <six flag bytes> [fill byte]
# Writes a 148-byte image; reserved and padding bytes hold the fill byte.
image() {
    local file=$1 seconds=$2 fade=$3 flags=$4 fill=${5:-00}
    {
        printf "\\x$fill%.0s" 1 2 3 4
        printf "$seconds$fade$flags"
        printf "\\x$fill%.0s" $(seq 1 130)
    } > "$file"
}

five='\x00\x00\xa0\x40'
two='\x00\x00\x00\x40'
image "$out/defaults-remembered" "$five" "$two" '\x01\x00\x00\x01\x00\x01'
image "$out/not-remembered" "$five" "$two" '\x01\x00\x00\x01\x00\x00'
image "$out/reserved-kept" '\x00\x00\x40\xc0' '\x00\x40\x9c\x45' '\x01\x01\x01\x01\x01\x01' 5a  # -3.0, 5000.0
image "$out/nan-inf" '\x01\x00\x80\x7f' '\x00\x00\x80\xff' '\x02\xff\x00\x80\x01\x07'
head -c 100 "$out/defaults-remembered" > "$out/short-100"
head -c 147 "$out/defaults-remembered" > "$out/short-147"
{ cat "$out/defaults-remembered"; printf '\xee%.0s' $(seq 1 52); } > "$out/long-200"
: > "$out/empty"
printf '\xff' > "$out/no-file"
