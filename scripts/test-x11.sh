#!/usr/bin/env bash
# The X11 backend's tests (label x11) on a virtual display of their own, never the user's, after
# the build of scripts/test.sh: scripts/test-x11.sh [build dir].
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build}
if ! command -v xvfb-run >/dev/null; then
    echo "test-x11: xvfb-run is missing (scripts/setup.sh installs it)" >&2
    exit 1
fi
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
    "$root/scripts/ctest.sh" "$root/$dir" -L x11 --timeout 120
