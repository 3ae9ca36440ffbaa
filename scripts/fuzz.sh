#!/usr/bin/env bash
# Runs each fuzz target for a fixed number of inputs over its seed corpus: scripts/fuzz.sh [tree].
# The targets live in the clang tree with ASan+UBSan that CI tests in (build-asan); it is configured
# and brought up to date first, which costs nothing when CI has just built it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build-asan}
runs=${FUZZ_RUNS:-20000}
CC=clang CXX=clang++ "$root/scripts/build.sh" "$dir" -DSAMPLER_SANITIZE=ON \
    -DSAMPLER_FUZZ=ON -DSAMPLER_BENCH=OFF
for target in "$root/$dir"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus="$root/fuzz/corpus/${name#fuzz_}"
    work=$(mktemp -d)
    [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
    echo "fuzz: $name"
    "$target" -runs="$runs" -max_len=4096 "$work"
    rm -rf "$work"
done
