#!/usr/bin/env bash
# Installs the standalone program's component alone into a temporary root, then runs the installed
# wendelbar headless: it loads the instrument from its bundle, opens the editor, starts the audio
# and ends with status 0 on Command-Q; its default bank names its sample inside the installed
# bundle; a bundle without plugin.vst ends it with status 1 and the path it looked for.
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --component wendelbar --prefix /usr >/dev/null
program="$root/usr/bin/wendelbar"
[ -L "$program" ] || { echo "no installed link $program"; exit 1; }
mkdir -p "$root/prefs"
export SAMPLER_HEADLESS=1 SAMPLER_PREFERENCES_DIR="$root/prefs"
unset SAMPLER_CONTENTS_DIR
status=0
SAMPLER_INPUT_KEYS=cmd-q timeout 120 "$program" >"$root/out" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    echo "wendelbar ended with status $status"; cat "$root/out"; exit 1
fi
grep -q '"First Start" value="1"' "$root/prefs/Defaults.xml" || { echo "no first start stored"; exit 1; }
grep -q 'VstPlugRouting' "$root/prefs/Defaults.xml" || { echo "no routing stored: the audio did not start"; exit 1; }

# The bank's sample, by a path relative to the bank inside the bundle, never the build tree's.
contents="$root/usr/lib/Wendelbar.app/Contents"
samples=$(strings -n 4 "$contents/korveldef.fxb" | grep '\.wav$' | sort -u)
[ -n "$samples" ] || { echo "the installed bank names no sample"; exit 1; }
if strings -n 4 "$contents/korveldef.fxb" | grep -qF "$build"; then
    echo "the installed bank names the build tree"; exit 1
fi
while read -r sample; do
    case $sample in /*) echo "the installed bank names $sample, outside the bundle"; exit 1 ;; esac
    [ -f "$contents/$sample" ] || { echo "the installed bank names $sample, not in the bundle"; exit 1; }
done <<<"$samples"

# The same program without its plug-in.
rm -rf "$root/usr/lib/Wendelbar.app/Contents/plugin.vst"
status=0
timeout 120 "$program" >"$root/out" 2>&1 || status=$?
[ "$status" -eq 1 ] || { echo "a missing plug-in ended with status $status"; cat "$root/out"; exit 1; }
grep -q "Plugin \"$root/usr/lib/Wendelbar.app/Contents/plugin.vst\" not found!" "$root/out" ||
    { echo "the missing plug-in's path is not named"; cat "$root/out"; exit 1; }
echo "installed wendelbar ran"
