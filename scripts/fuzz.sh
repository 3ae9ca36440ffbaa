#!/usr/bin/env bash
# Runs each fuzz target for a fixed number of inputs over its seed corpus: scripts/fuzz.sh [tree].
# The targets live in the clang tree with ASan+UBSan that CI tests in (build-asan); it is configured
# and brought up to date first, which costs nothing when CI has just built it. The targets run side
# by side, one per core; a failing target's output is printed whole.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build-asan}
export FUZZ_RUNS=${FUZZ_RUNS:-20000}
export FUZZ_CORPORA="$root/fuzz/corpus"
# The targets' scratch files and corpora live in memory where the machine has it.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    TMPDIR=$(mktemp -d /dev/shm/fuzz-run-XXXXXX)
    export TMPDIR
    trap 'rm -rf "$TMPDIR"' EXIT
fi
CC=clang CXX=clang++ "$root/scripts/build.sh" "$dir" -DSAMPLER_SANITIZE=ON \
    -DSAMPLER_FUZZ=ON -DSAMPLER_BENCH=OFF

run_target() {
    local target=$1 name work status=0
    name=$(basename "$target")
    work=$(mktemp -d)
    mkdir "$work/corpus"
    [ -d "$FUZZ_CORPORA/${name#fuzz_}" ] && cp -r "$FUZZ_CORPORA/${name#fuzz_}"/. "$work/corpus"/
    local start=$SECONDS
    if "$target" -runs="$FUZZ_RUNS" -max_len=4096 "$work/corpus" >"$work/log" 2>&1; then
        echo "fuzz: $name passed ($((SECONDS - start)) s)"
    else
        status=1
        echo "fuzz: $name FAILED ($((SECONDS - start)) s)"
        cat "$work/log"
    fi
    rm -rf "$work"
    return $status
}
export -f run_target

find "$root/$dir/fuzz" -maxdepth 1 -name 'fuzz_*' -type f -executable -print0 | sort -z |
    xargs -0 -n 1 -P "$(nproc)" bash -c 'run_target "$1"' _
