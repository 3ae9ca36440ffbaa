#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh <dir> [cmake options...]; SAMPLER_TARGETS
# names the targets to build (all when it is empty).
# Compiled objects are cached with ccache when it is installed, in the user's cache folder unless
# CCACHE_DIR says otherwise; a cold or missing cache only costs time. Objects built with a
# precompiled header are cached too: the header's own time stamps and macros do not change them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build}
shift || true
launcher=()
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}
    export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$root/$dir" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "${launcher[@]}" "$@"
targets=()
for target in ${SAMPLER_TARGETS:-}; do
    targets+=(--target "$target")
done
cmake --build "$root/$dir" --parallel "$(nproc)" "${targets[@]}"
