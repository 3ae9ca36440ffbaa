#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each briefly over its seed corpus.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${FUZZ_RUNS:-20000}
CC=clang CXX=clang++ "$root/scripts/build.sh" build-fuzz -DSAMPLER_FUZZ=ON -DSAMPLER_BENCH=OFF -DSAMPLER_TESTS=OFF
for target in "$root"/build-fuzz/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus="$root/fuzz/corpus/${name#fuzz_}"
    work=$(mktemp -d)
    [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
    echo "fuzz: $name"
    "$target" -runs="$runs" -max_len=4096 "$work"
    rm -rf "$work"
done
