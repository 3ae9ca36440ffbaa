#!/usr/bin/env bash
# The render call of the instrument and of FluidSynth, each in a JACK client of a server of its
# own (dummy backend, 48 kHz unless SAMPLER_XRUN_RATE says otherwise, periods of <block> frames),
# offline, and offline with the caches emptied before each call ("cold", as a JACK client finds
# them after its wait between cycles), timed by jack_render_compare.cpp beside this file (built
# here): the thread CPU time of each call, with <notes> held notes spread over <keys>, for
# <seconds> a run (one second at most when cold). The six runs alternate <rounds> times, on the
# same core (SAMPLER_XRUN_CPU, default the last one), with the server there too; it prints every
# run, then each median and the ratios of the instrument's medians to FluidSynth's. Both play the
# same sample: the module is the build's KorvelPlayer with its default bank, and FluidSynth plays
# an SF2 made here from that bank's sample (its loop and root key, the bank's attack and release).
# Every run's output is checked: a silent last call fails the run.
#
# Usage: bench/jack_render_compare.sh [build directory] [notes] [seconds] [rounds] [block frames] [keys low-high]
#        (defaults: build, 256, 6, 3, 64, 21-108)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
notes="${2:-256}"
seconds="${3:-6}"
rounds="${4:-3}"
block="${5:-64}"
keys="${6:-21-108}"
[[ "$block" =~ ^[0-9]+$ ]] && [ "$block" -ge 1 ] && [ "$block" -le 4096 ] ||
    { echo "block frames: give 1 to 4096, not $block" >&2; exit 2; }
[[ "$keys" =~ ^[0-9]+-[0-9]+$ ]] || { echo "keys: give low-high, not $keys" >&2; exit 2; }
module="$build/KorvelPlayer.vst/Contents/x86_64-linux/KorvelPlayer.so"
tone="$build/KorvelPlayer.vst/Contents/Resources/Samples/KorvelTone.wav"
[ -f "$module" ] || { echo "no $module (build KorvelPlayer)" >&2; exit 1; }
[ -f "$tone" ] || { echo "no $tone (build KorvelPlayer's default bank)" >&2; exit 1; }
command -v jackd >/dev/null || { echo "no jackd (Debian package jackd2)" >&2; exit 1; }
cpu="${SAMPLER_XRUN_CPU:-$(( $(nproc) - 1 ))}"
work="$(mktemp -d)"
server="render-compare-$$"
jackd_pid=""
cleanup() {
    [ -n "$jackd_pid" ] && kill "$jackd_pid" 2>/dev/null && wait "$jackd_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
c++ -std=c++20 -O2 -Wall -Wextra -Werror -I"$root" "$root/bench/jack_render_compare.cpp" -ljack -ldl \
    -o "$work/compare"
font="$work/tone.sf2"
PYTHONPATH="$root/bench" python3 - "$tone" "$font" <<'PY'
import math, sys

import sf2

rate, sides, root, loop = sf2.read_wav(sys.argv[1])
if root is None or loop is None:
    sys.exit('%s: no root key or loop' % sys.argv[1])
# attackVolEnv 34 and releaseVolEnv 38 in timecents: the bank's 3 ms attack and 250 ms release.
sf2.write(sys.argv[2], sides, rate, loop[0], loop[1], root,
          [(34, round(1200 * math.log2(0.003))), (38, round(1200 * math.log2(0.25)))])
PY
export JACK_DEFAULT_SERVER="$server" JACK_NO_AUDIO_RESERVATION=1
realtime=()
chrt -f 10 true 2>/dev/null || realtime=(--no-realtime)
taskset -c "$cpu" jackd "${realtime[@]}" -n "$server" -d dummy -r "${SAMPLER_XRUN_RATE:-48000}" \
    -p "$block" >"$work/jackd.log" 2>&1 &
jackd_pid=$!
timeout 10 jack_wait -s "$server" -w -t 8 >/dev/null 2>&1 || { cat "$work/jackd.log" >&2; exit 1; }
# One run: player, its file, and "jack", "offline" or "cold".
run() {
    taskset -c "$cpu" "$work/compare" "$1" "$2" "$notes" "$seconds" "$3" "$block" "$keys" | tee -a "$work/runs"
}
echo "$notes notes over keys $keys, $block-frame blocks, on core $cpu"
for round in $(seq "$rounds"); do
    run module "$module" jack
    run fluidsynth "$font" jack
    run module "$module" offline
    run fluidsynth "$font" offline
    run module "$module" cold
    run fluidsynth "$font" cold
done
python3 - "$work/runs" "$notes" "$cpu" "$block" <<'PY'
import statistics, sys
runs, voices = {}, {}
for line in open(sys.argv[1]):
    player, where, mean, calls, peak, sounding = line.split()[:6]
    if float(peak) <= 0.0:
        sys.exit('%s %s: the last call was silent' % (player, where))
    runs.setdefault((player, where), []).append(float(mean))
    voices.setdefault(player, set()).add(int(sounding))
told = lambda player: ', '.join(str(v) for v in sorted(voices[player])) if -1 not in voices[player] else 'not told'
print('%s held notes on core %s, %s-frame blocks: median microseconds per call' % (sys.argv[2], sys.argv[3], sys.argv[4]))
print('voices sounding: instrument %s, fluidsynth %s' % (told('module'), told('fluidsynth')))
# Where both tell their voices and they differ (the instrument's voice groups sound at most 16 notes
# a channel), the ratio is of the time per voice sounding.
counts = [min(voices[p]) for p in ('module', 'fluidsynth')]
per_voice = min(counts) > 0 and counts[0] != counts[1]
if per_voice:
    print('the ratios are of microseconds per call and voice sounding (%d and %d voices)' % tuple(counts))
for where in ('jack', 'offline', 'cold'):
    ours, theirs = statistics.median(runs[('module', where)]), statistics.median(runs[('fluidsynth', where)])
    ratio = (ours / counts[0]) / (theirs / counts[1]) if per_voice else ours / theirs
    print('%-8s instrument %7.1f  fluidsynth %7.1f  ratio %.2f' % (where, ours, theirs, ratio))
PY
