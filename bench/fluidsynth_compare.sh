#!/usr/bin/env bash
# Renders the held-notes workload of bench_VstSamplerVoicesBench with the engine and with FluidSynth
# (Debian package fluidsynth) on the same pinned core, from the same generated sample (a WAV for
# the engine, an SF2 made here for FluidSynth; a stereo sample is a linked left and right pair
# there), and prints both voices-per-core figures and their ratio last. Each note has its own
# channel and key pair. Both sides are timed the same way, as whole processes (their CPU time from
# start to exit), and again by their render loops alone (the thread's CPU time over 20 s of blocks
# once every note has started; FluidSynth's through fluidsynth_render_loop.c beside this file,
# built here against the installed library), each with its ratio; the whole processes' ratio is
# printed last. Voices sounding are counted as notes on both sides: a narrow key range repeats
# some channel and key pairs, whose repeat takes over the note before it in both players, and the
# engine sounds at most its voice count, which it then reports.
# FluidSynth plays with fourth-order interpolation, reverb and chorus off, polyphony raised and
# one core; its output is checked non-silent at the end, so no voice was dropped.
#
# The modulated program (fourth argument 1) gives the engine velocity to volume, the filter
# envelope to cutoff, LFO 1 to pitch and LFO 2 to cutoff through its 24 dB filter; FluidSynth gets
# the nearest it has: its default modulators (velocity to volume and filter), the modulation
# envelope and LFO to its two-pole filter's cutoff, the vibrato LFO to pitch.
#
# Both render in blocks of the same frames (FluidSynth's file renderer by its period size, its
# render loop by its calls), and the notes spread over the keys 21-108 unless a range is given.
#
# Usage: bench/fluidsynth_compare.sh [build directory] [notes] [sample channels 1 or 2]
#        [program: 0 plain, 1 modulated, 2 streamed] [block frames] [keys low-high]
#        (defaults: build, 256, 1, 0, 64, 21-108)
# The streamed program plays the plain one's notes from a 30 s sample, which the engine streams
# from disk and FluidSynth holds in memory.
# On a processor with AVX-512, SAMPLER_SIMD=avx2 keeps the engine to its AVX2 kernels (as it does
# every program built here), so both figures come from one machine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
notes="${2:-256}"
channels="${3:-1}"
modulated="${4:-0}"
block="${5:-64}"
keys="${6:-21-108}"
[[ "$block" =~ ^[0-9]+$ ]] && [ "$block" -ge 1 ] && [ "$block" -le 4096 ] ||
    { echo "block frames: give 1 to 4096, not $block" >&2; exit 2; }
[[ "$keys" =~ ^[0-9]+-[0-9]+$ ]] || { echo "keys: give low-high, not $keys" >&2; exit 2; }
cpu="${SAMPLER_BENCH_CPU:-$(( $(nproc) > 2 ? 2 : 0 ))}"
bench="$build/bench/bench_VstSamplerVoicesBench"
command -v fluidsynth >/dev/null || { echo "fluidsynth is not installed (scripts/setup.sh)" >&2; exit 1; }
library="$(ldconfig -p | sed -n 's/.*libfluidsynth\.so\.3 (libc6,x86-64) => //p' | head -n 1)"
[ -n "$library" ] || { echo "libfluidsynth.so.3 is not installed (scripts/setup.sh)" >&2; exit 1; }
[ -x "$bench" ] || { echo "no $bench (configure with -DSAMPLER_BENCH=ON)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/fluidsynth_render_loop" "$root/bench/fluidsynth_render_loop.c" "$library" -lm

PYTHONPATH="$root/bench" python3 - "$work" "$notes" "$channels" "$modulated" "$keys" <<'EOF'
import math, struct, sys

import held_notes
import sf2

work, notes, channels, modulated = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
keys = held_notes.parse_keys(sys.argv[5])
rate, frames, loop_start, root_key, seconds = 44100, 44100, 100, 60, 20
if modulated == 2:
    frames = 30 * 44100

# The sample the engine bench writes for itself: 441 periods of a sine with harmonics, the right
# channel a quarter period later.
def wave(i):
    x = 2.0 * math.pi * (i % 100) / 100.0
    v = 0.6 * math.sin(x) + 0.2 * math.sin(2.0 * x) + 0.1 * math.sin(3.0 * x)
    return int(math.floor(v * 32767.0 + 0.5)) if v >= 0 else -int(math.floor(-v * 32767.0 + 0.5))
sides = [[wave(i + 25 * c) for i in range(frames)] for c in range(channels)]
interleaved = [sides[c][i] for i in range(frames) for c in range(channels)]
wav = struct.pack('<%dh' % len(interleaved), *interleaved)
with open(work + '/sample.wav', 'wb') as f:
    f.write(b'RIFF' + struct.pack('<I', 36 + len(wav)) + b'WAVEfmt ' +
            struct.pack('<IHHIIHH', 16, 1, channels, rate, rate * 2 * channels, 2 * channels, 16) + b'data' +
            struct.pack('<I', len(wav)) + wav)

# The same frames in an SF2, looped from 100 to the end. Generators of the modulated zone:
# initialFilterFc 8, initialFilterQ 9, modLfoToFilterFc 10, modEnvToFilterFc 11, vibLfoToPitch 6.
modulation = [(8, 10000), (9, 30), (10, 1200), (11, 2400), (6, 30)] if modulated == 1 else []
sf2.write(work + '/bench.sf2', sides, rate, loop_start, frames, root_key, modulation)

# The notes (all on at 0 and off at 20 s: FluidSynth renders until its voices have ended), each
# channel set to the SoundFont's program first.
held_notes.write(work + '/bench.mid', notes, seconds, program_changes=True, keys=keys)
with open(work + '/commands', 'w') as f:
    f.write('interp 4\n')
EOF

echo "engine and fluidsynth: $notes notes of a $channels-channel sample over keys $keys held 20 s (program" \
    "$modulated), $block-frame blocks, pinned to cpu $cpu"
python3 - "$work" "$notes" "$cpu" "$bench" "$channels" "$modulated" "$block" "$keys" <<'EOF'
import json, os, resource, struct, subprocess, sys
work, notes, cpu, bench = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
channels, modulated, block, keys = int(sys.argv[5]), int(sys.argv[6]), int(sys.argv[7]), sys.argv[8]

# CPU seconds of a child process from start to exit.
def timed(command, **options):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(command, check=True, **options)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)

# FluidSynth's file renderer takes no period below 64 frames (its own block): there its render
# loop alone renders the smaller blocks.
period = max(64, block)
env = dict(os.environ, SAMPLER_BENCH_CPU=cpu, SAMPLER_BENCH_SAMPLE=work + '/sample.wav', SAMPLER_BENCH_BLOCK=str(block),
           SAMPLER_BENCH_KEYS=keys)
with open(work + '/engine.json', 'w') as out:
    engine_seconds = timed(['taskset', '-c', cpu, bench, '--benchmark_filter=heldNotes/%d/%d/%d/' % (notes, channels, modulated),
                            '--benchmark_format=json'], stdout=out, env=env)
run = json.load(open(work + '/engine.json'))['benchmarks'][0]
if run.get('error_occurred'):
    sys.exit('engine: ' + run.get('error_message', 'failed'))
sounding = int(run['voices_sounding'])
engine = sounding * 20.0 / engine_seconds
distinct = int(run['notes_distinct'])
if distinct < notes:
    print('engine: of %d notes asked %d are a channel and key pair of their own; a repeat takes over its voice'
          % (notes, distinct))
if sounding < distinct:
    print('engine: %d notes asked, more than its voice limit of %d: %d sound' % (distinct, int(run['voices_limit']),
                                                                              sounding))
print('engine: %d-frame blocks, %d voices asked, %d sounding; render loop %.2f ns per voice-sample, %.0f voices per core, '
      'p99.9 block %.1f us (%.0f %% of the deadline), render thread alone %.1f us (%.0f %%)'
      % (int(run['block_frames']), notes, sounding, run['ns_per_voice_sample'], run['voices_per_core'], run['p999_block_us'],
         100.0 * run['deadline_share_p999'], run['p999_block_cpu_us'], 100.0 * run['deadline_share_p999_cpu']))
print('engine: whole process %.2f CPU s, %.0f voices per core' % (engine_seconds, engine))

seconds = timed(['taskset', '-c', cpu, 'fluidsynth', '-n', '-i', '-q', '-r', '44100', '-F', work + '/out.raw',
                 '-T', 'raw', '-O', 's16', '-z', str(period), '-o', 'synth.reverb.active=0', '-o', 'synth.chorus.active=0',
                 '-o', 'synth.polyphony=%d' % max(256, 2 * notes * channels), '-o', 'synth.cpu-cores=1',
                 '-o', 'synth.sample-rate=44100', '-f', work + '/commands', work + '/bench.sf2', work + '/bench.mid'],
                stdout=subprocess.DEVNULL)
data = open(work + '/out.raw', 'rb').read()
frames = len(data) // 4
# The last 0.1 s before the note-offs.
end = 20 * 44100 * 4
tail = struct.unpack('<%dh' % (2 * 4410), data[end - 4 * 4410:end]) if len(data) >= end else [0]
peak = max(abs(v) for v in tail)
rendered = frames / 44100.0
if rendered < 20.0 or peak < 100:
    sys.exit('fluidsynth: %.2f s rendered, end peak %d: voices were dropped' % (rendered, peak))
# A repeated channel and key pair ends the note before it there too.
fluid = distinct * 20.0 / seconds
print('fluidsynth: %d-frame periods, %d voices asked and sounding, %.2f s rendered, whole process %.2f CPU s, '
      'end peak %d, %.0f voices per core' % (period, distinct, rendered, seconds, peak, fluid))
loop = subprocess.run(['taskset', '-c', cpu, work + '/fluidsynth_render_loop', work + '/bench.sf2', str(notes),
                       str(max(256, 2 * notes * channels)), str(block), keys], check=True, capture_output=True,
                      text=True)
loop_seconds, loop_voices, loop_peak = loop.stdout.split()
if int(loop_voices) < distinct * channels or float(loop_peak) <= 0.0:
    sys.exit('fluidsynth render loop: %s voices sounding, end peak %s: voices were dropped' % (loop_voices, loop_peak))
fluid_loop = int(loop_voices) / channels * 20.0 / float(loop_seconds)
print('fluidsynth: %d-frame blocks, render loop %.3f CPU s, %d voices asked, %s sounding, %.0f voices per core' %
      (block, float(loop_seconds), distinct * channels, loop_voices, fluid_loop))
print('ratio engine/fluidsynth voices per core, render loops: %.2f' % (run['voices_per_core'] / fluid_loop))
print('ratio engine/fluidsynth voices per core, whole processes: %.2f' % (engine / fluid))
EOF
