#!/usr/bin/env bash
# Set-up, build and every test: scripts/test.sh [build dir] [cmake options...]. The plain build
# (no cmake options) also runs the X11 window tests, on a virtual display of their own: they drive
# a pointer and a keyboard, so no test runs on the user's display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
dir=${1:-build}
shift || true
plain=$(($# == 0))
"$root/scripts/build.sh" "$dir" "$@"
# A fresh tree has no timings of its own for ctest to plan by: the longest tests are named, so that
# they start first instead of last.
costs="$root/$dir/Testing/Temporary/CTestCostData.txt"
if [ ! -s "$costs" ]; then
    mkdir -p "$(dirname "$costs")"
    grep -v '^#' "$root/tests/slow-tests.txt" >"$costs"
fi
env -u DISPLAY -u WAYLAND_DISPLAY -u XAUTHORITY \
    "$root/scripts/ctest.sh" "$root/$dir" --label-exclude x11 --parallel "$(nproc)" --timeout 300
if [ "$plain" = 1 ]; then
    "$root/scripts/test-x11.sh" "$dir"
fi
