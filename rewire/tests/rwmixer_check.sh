#!/usr/bin/env bash
# Two processes over shared memory: the test mixer opens the installed rewire-device, then the
# installed wendelbar comes up as its slave and renders the notes of a MIDI file, once with the
# instrument and once with the test module; the mixer sends quit, wendelbar ends with status 0 and
# none of the link's names is left behind.
set -euo pipefail
build=$1
midi=$2
module=$3
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
for component in wendelbar rewire; do
    DESTDIR="$root" cmake --install "$build" --component $component --prefix /usr >/dev/null
done
bin="$root/usr/bin"
lib="$root/usr/lib"
[ -x "$bin/rwmixer" ] || { echo "no installed rwmixer"; exit 1; }
export SAMPLER_HEADLESS=1 SAMPLER_REWIRE_SESSION="check$$" XDG_DATA_HOME="$root/data"
unset SAMPLER_CONTENTS_DIR SAMPLER_REWIRE_DIR

names_left() {
    for name in WendelbarIPC WendelbarIPCAudioBuffer WendelbarIPCEventBuffer sem.WendelbarIPCStartSignal \
        sem.WendelbarIPCStopSignal; do
        [ -e "/dev/shm/$name" ] && echo "$name"
    done
    return 0
}

# run <label>: the mixer, then wendelbar; both must end well.
run() {
    local label=$1
    mkdir -p "$root/prefs-$label"
    local status=0
    SAMPLER_PREFERENCES_DIR="$root/prefs-$label" timeout 120 "$bin/rwmixer" --frames 512 --batches 400 \
        --midi "$midi" --out "$root/$label.wav" --wait 60 "$lib/rewire-device.bundle" >"$root/$label.mixer" 2>&1 &
    local mixer=$!
    # The device is open once its link exists.
    for _ in $(seq 1 600); do
        [ -e /dev/shm/WendelbarIPC ] && break
        kill -0 "$mixer" 2>/dev/null || break
        sleep 0.1
    done
    SAMPLER_PREFERENCES_DIR="$root/prefs-$label" timeout 120 "$bin/wendelbar" >"$root/$label.wendelbar" 2>&1 ||
        status=$?
    local mixerStatus=0
    wait "$mixer" || mixerStatus=$?
    if [ "$status" -ne 0 ] || [ "$mixerStatus" -ne 0 ]; then
        echo "$label: wendelbar ended with $status, rwmixer with $mixerStatus"
        cat "$root/$label.mixer" "$root/$label.wendelbar"
        exit 1
    fi
    grep -q "400 of 400 batches served" "$root/$label.mixer" || { echo "$label: not every batch served"; cat "$root/$label.mixer"; exit 1; }
    grep -q "peak 0.0000" "$root/$label.mixer" && { echo "$label: the mix is silent"; cat "$root/$label.mixer"; exit 1; }
    local left
    left=$(names_left)
    [ -z "$left" ] || { echo "$label: left in /dev/shm: $left"; exit 1; }
    cat "$root/$label.mixer"
}

run instrument
# The test module in place of the instrument.
rm -rf "$lib/Wendelbar.app/Contents/plugin.vst"
mkdir -p "$lib/Wendelbar.app/Contents/plugin.vst/Contents/x86_64-linux"
cp "$module" "$lib/Wendelbar.app/Contents/plugin.vst/Contents/x86_64-linux/"
run module
echo "rwmixer drove wendelbar"
