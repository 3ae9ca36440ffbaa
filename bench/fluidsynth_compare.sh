#!/usr/bin/env bash
# Renders the held-notes workload of bench_VstSamplerVoicesBench with the engine and with FluidSynth
# (Debian package fluidsynth) on the same pinned core, from the same generated sample (a WAV for
# the engine, an SF2 made here for FluidSynth; a stereo sample is a linked left and right pair
# there), and prints both voices-per-core figures and their ratio last. Each note has its own
# channel and key pair. Both sides are timed the same way, as whole processes (their CPU time from
# start to exit), and again by their render loops alone (the thread's CPU time over 20 s of blocks
# once every note has started; FluidSynth's through fluidsynth_render_loop.c beside this file,
# built here against the installed library), each with its ratio; the whole processes' ratio is
# printed last. Voices sounding are counted as notes: the engine sounds at most its voice count,
# FluidSynth every note asked for.
# FluidSynth plays with fourth-order interpolation, reverb and chorus off, polyphony raised and
# one core; its output is checked non-silent at the end, so no voice was dropped.
#
# The modulated program (fourth argument 1) gives the engine velocity to volume, the filter
# envelope to cutoff, LFO 1 to pitch and LFO 2 to cutoff through its 24 dB filter; FluidSynth gets
# the nearest it has: its default modulators (velocity to volume and filter), the modulation
# envelope and LFO to its two-pole filter's cutoff, the vibrato LFO to pitch.
#
# Usage: bench/fluidsynth_compare.sh [build directory] [notes] [sample channels 1 or 2]
#        [program: 0 plain, 1 modulated, 2 streamed]   (defaults: build, 256, 1, 0)
# The streamed program plays the plain one's notes from a 30 s sample, which the engine streams
# from disk and FluidSynth holds in memory.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
notes="${2:-256}"
channels="${3:-1}"
modulated="${4:-0}"
cpu="${SAMPLER_BENCH_CPU:-$(( $(nproc) > 2 ? 2 : 0 ))}"
bench="$build/bench/bench_VstSamplerVoicesBench"
command -v fluidsynth >/dev/null || { echo "fluidsynth is not installed (scripts/setup.sh)" >&2; exit 1; }
library="$(ldconfig -p | sed -n 's/.*libfluidsynth\.so\.3 (libc6,x86-64) => //p' | head -n 1)"
[ -n "$library" ] || { echo "libfluidsynth.so.3 is not installed (scripts/setup.sh)" >&2; exit 1; }
[ -x "$bench" ] || { echo "no $bench (configure with -DSAMPLER_BENCH=ON)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/fluidsynth_render_loop" "$root/bench/fluidsynth_render_loop.c" "$library" -lm

PYTHONPATH="$root/bench" python3 - "$work" "$notes" "$channels" "$modulated" <<'EOF'
import math, struct, sys

import held_notes

work, notes, channels, modulated = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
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

def chunk(tag, body):
    return tag + struct.pack('<I', len(body)) + body + (b'\0' if len(body) % 2 else b'')

def name20(text):
    return text.encode().ljust(20, b'\0')

# SF2: one preset (bank 0, program 0) -> one instrument -> one looped mono sample, or a zone for
# each of a linked left and right pair, panned hard to its side.
info = chunk(b'ifil', struct.pack('<HH', 2, 1)) + chunk(b'isng', b'EMU8000\0') + chunk(b'INAM', b'Bench\0')
smpl = chunk(b'smpl', b''.join(struct.pack('<%dh' % frames, *side) + b'\0' * 92 for side in sides))
phdr = name20('Bench') + struct.pack('<HHHIII', 0, 0, 0, 0, 0, 0) + name20('EOP') + struct.pack('<HHHIII', 0, 0, 1, 0, 0, 0)
pbag = struct.pack('<HH', 0, 0) + struct.pack('<HH', 1, 0)
pmod = b'\0' * 10
pgen = struct.pack('<HH', 41, 0) + struct.pack('<HH', 0, 0)
inst = name20('Bench') + struct.pack('<H', 0) + name20('EOI') + struct.pack('<H', channels)
imod = b'\0' * 10
# Generators of a zone: initialFilterFc 8, initialFilterQ 9, modLfoToFilterFc 10, modEnvToFilterFc
# 11, vibLfoToPitch 6, pan 17, sampleModes 54, overridingRootKey 58, sampleID 53 (last).
modulation = [(8, 10000), (9, 30), (10, 1200), (11, 2400), (6, 30)] if modulated == 1 else []
zones = [[(17, -500), (53, 0)], [(17, 500), (53, 1)]] if channels == 2 else [[(53, 0)]]
ibag, igen, count = b'', b'', 0
for zone in zones:
    gens = zone[:-1] + modulation + [(54, 1), (58, root_key)] + zone[-1:]
    ibag += struct.pack('<HH', count, 0)
    igen += b''.join(struct.pack('<HH', g, v & 0xFFFF) for g, v in gens)
    count += len(gens)
ibag += struct.pack('<HH', count, 0)
igen += struct.pack('<HH', 0, 0)
if channels == 1:
    shdr = name20('Bench') + struct.pack('<IIIIIBbHH', 0, frames, loop_start, frames, rate, root_key, 0, 0, 1)
else:
    right = frames + 46
    shdr = (name20('BenchL') + struct.pack('<IIIIIBbHH', 0, frames, loop_start, frames, rate, root_key, 0, 1, 4) +
            name20('BenchR') + struct.pack('<IIIIIBbHH', right, right + frames, right + loop_start, right + frames,
                                           rate, root_key, 0, 0, 2))
shdr += name20('EOS') + struct.pack('<IIIIIBbHH', 0, 0, 0, 0, 0, 0, 0, 0, 0)
pdta = b''.join(chunk(t, b) for t, b in [(b'phdr', phdr), (b'pbag', pbag), (b'pmod', pmod), (b'pgen', pgen),
                                         (b'inst', inst), (b'ibag', ibag), (b'imod', imod), (b'igen', igen),
                                         (b'shdr', shdr)])
body = b'sfbk' + chunk(b'LIST', b'INFO' + info) + chunk(b'LIST', b'sdta' + smpl) + chunk(b'LIST', b'pdta' + pdta)
with open(work + '/bench.sf2', 'wb') as f:
    f.write(b'RIFF' + struct.pack('<I', len(body)) + body)

# The notes (all on at 0 and off at 20 s: FluidSynth renders until its voices have ended), each
# channel set to the SoundFont's program first.
held_notes.write(work + '/bench.mid', notes, seconds, program_changes=True)
with open(work + '/commands', 'w') as f:
    f.write('interp 4\n')
EOF

echo "engine and fluidsynth: $notes notes of a $channels-channel sample held 20 s (modulated $modulated), pinned to cpu $cpu"
python3 - "$work" "$notes" "$cpu" "$bench" "$channels" "$modulated" <<'EOF'
import json, os, resource, struct, subprocess, sys
work, notes, cpu, bench = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
channels, modulated = int(sys.argv[5]), int(sys.argv[6])

# CPU seconds of a child process from start to exit.
def timed(command, **options):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(command, check=True, **options)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)

env = dict(os.environ, SAMPLER_BENCH_CPU=cpu, SAMPLER_BENCH_SAMPLE=work + '/sample.wav')
with open(work + '/engine.json', 'w') as out:
    engine_seconds = timed(['taskset', '-c', cpu, bench, '--benchmark_filter=heldNotes/%d/%d/%d/' % (notes, channels, modulated),
                            '--benchmark_format=json'], stdout=out, env=env)
run = json.load(open(work + '/engine.json'))['benchmarks'][0]
if run.get('error_occurred'):
    sys.exit('engine: ' + run.get('error_message', 'failed'))
sounding = int(run['voices_sounding'])
engine = sounding * 20.0 / engine_seconds
print('engine: %d voices asked, %d sounding; render loop %.2f ns per voice-sample, %.0f voices per core, '
      'p99.9 block %.1f us (%.0f %% of the deadline), render thread alone %.1f us (%.0f %%)'
      % (notes, sounding, run['ns_per_voice_sample'], run['voices_per_core'], run['p999_block_us'],
         100.0 * run['deadline_share_p999'], run['p999_block_cpu_us'], 100.0 * run['deadline_share_p999_cpu']))
print('engine: whole process %.2f CPU s, %.0f voices per core' % (engine_seconds, engine))

seconds = timed(['taskset', '-c', cpu, 'fluidsynth', '-n', '-i', '-q', '-r', '44100', '-F', work + '/out.raw',
                 '-T', 'raw', '-O', 's16', '-o', 'synth.reverb.active=0', '-o', 'synth.chorus.active=0',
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
fluid = notes * 20.0 / seconds
print('fluidsynth: %d voices asked and sounding, %.2f s rendered, whole process %.2f CPU s, end peak %d, '
      '%.0f voices per core' % (notes, rendered, seconds, peak, fluid))
loop = subprocess.run(['taskset', '-c', cpu, work + '/fluidsynth_render_loop', work + '/bench.sf2', str(notes),
                       str(max(256, 2 * notes * channels))], check=True, capture_output=True, text=True)
loop_seconds, loop_voices, loop_peak = loop.stdout.split()
if int(loop_voices) < notes * channels or float(loop_peak) <= 0.0:
    sys.exit('fluidsynth render loop: %s voices sounding, end peak %s: voices were dropped' % (loop_voices, loop_peak))
fluid_loop = notes * 20.0 / float(loop_seconds)
print('fluidsynth: render loop %.3f CPU s, %s voices sounding, %.0f voices per core' %
      (float(loop_seconds), loop_voices, fluid_loop))
print('ratio engine/fluidsynth voices per core, render loops: %.2f' % (run['voices_per_core'] / fluid_loop))
print('ratio engine/fluidsynth voices per core, whole processes: %.2f' % (engine / fluid))
EOF
