#!/usr/bin/env bash
# Set-up and build; runs the main program once the build has one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" build
if [ -x "$root/build/host/Wendelbar" ]; then
    exec "$root/build/host/Wendelbar" "$@"
fi
echo "Built the framework libraries and tests in build/; there is no program to run yet."
