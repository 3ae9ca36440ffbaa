#!/usr/bin/env bash
# Set-up, build and every test: scripts/test.sh [build dir] [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
dir=${1:-build}
shift || true
"$root/scripts/build.sh" "$dir" "$@"
ctest --test-dir "$root/$dir" --output-on-failure --parallel "$(nproc)" --timeout 300
