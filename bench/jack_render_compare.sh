#!/usr/bin/env bash
# The render call of the instrument and of FluidSynth, each in a JACK client of a server of its
# own (dummy backend, 48 kHz, 64 frames unless SAMPLER_XRUN_RATE / SAMPLER_XRUN_FRAMES say
# otherwise), offline, and offline with the caches emptied before each call ("cold", as a JACK
# client finds them after its wait between cycles), timed by jack_render_compare.cpp beside this
# file (built here): the thread CPU time of each call, with <notes> held notes, for <seconds> a
# run (one second at most when cold). The six runs alternate <rounds> times, on the same core
# (SAMPLER_XRUN_CPU, default the last one), with the server there too; it prints every run, then
# each median and the ratios of the instrument's medians to FluidSynth's. The module is the
# build's KorvelPlayer with its default bank; the SoundFont is SAMPLER_XRUN_SF2 (default
# /usr/share/sounds/sf2/default-GM.sf2).
#
# Usage: bench/jack_render_compare.sh [build directory] [notes] [seconds] [rounds]   (defaults: build, 256, 6, 3)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
notes="${2:-256}"
seconds="${3:-6}"
rounds="${4:-3}"
module="$build/KorvelPlayer.vst/Contents/x86_64-linux/KorvelPlayer.so"
font="${SAMPLER_XRUN_SF2:-/usr/share/sounds/sf2/default-GM.sf2}"
[ -f "$module" ] || { echo "no $module (build KorvelPlayer)" >&2; exit 1; }
[ -f "$font" ] || { echo "no $font (Debian package fluid-soundfont-gm)" >&2; exit 1; }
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
export JACK_DEFAULT_SERVER="$server" JACK_NO_AUDIO_RESERVATION=1
realtime=()
chrt -f 10 true 2>/dev/null || realtime=(--no-realtime)
taskset -c "$cpu" jackd "${realtime[@]}" -n "$server" -d dummy -r "${SAMPLER_XRUN_RATE:-48000}" \
    -p "${SAMPLER_XRUN_FRAMES:-64}" >"$work/jackd.log" 2>&1 &
jackd_pid=$!
timeout 10 jack_wait -s "$server" -w -t 8 >/dev/null 2>&1 || { cat "$work/jackd.log" >&2; exit 1; }
# One run: player, its file, and "offline", "cold" or nothing.
run() {
    taskset -c "$cpu" "$work/compare" "$1" "$2" "$notes" "$seconds" "${@:3}" | tee -a "$work/runs"
}
for round in $(seq "$rounds"); do
    run module "$module"
    run fluidsynth "$font"
    run module "$module" offline
    run fluidsynth "$font" offline
    run module "$module" cold
    run fluidsynth "$font" cold
done
python3 - "$work/runs" "$notes" "$cpu" <<'PY'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    player, where, mean = line.split()[:3]
    runs.setdefault((player, where), []).append(float(mean))
print('%s held notes on core %s: median microseconds per call' % (sys.argv[2], sys.argv[3]))
for where in ('jack', 'offline', 'cold'):
    ours, theirs = statistics.median(runs[('module', where)]), statistics.median(runs[('fluidsynth', where)])
    print('%-8s instrument %7.1f  fluidsynth %7.1f  ratio %.2f' % (where, ours, theirs, ours / theirs))
PY
