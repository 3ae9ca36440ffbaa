#!/usr/bin/env bash
# Xruns of wendelbar on JACK's dummy backend, by phase: a server of its own (48 kHz, 64 frames
# unless SAMPLER_XRUN_RATE / SAMPLER_XRUN_FRAMES say otherwise, real-time where the machine allows
# it), with jack_xrun_monitor.c beside this file (built here) counting the xruns the server
# reports and telling when the program's out_1 first sounds. First the server runs alone for
# <seconds> (what the machine causes by itself), then `wendelbar --play` plays <notes> held notes
# (channel i % 15 without channel 10, spread over <keys> as bench/fluidsynth_compare.sh plays them)
# for <seconds> + 2 s and quits. Phases: start (from the launch until 1 s after the first sound),
# steady (the next <seconds>), exit (from there until 0.5 s after the program ended). Where
# fluidsynth is installed, `fluidsynth -a jack` then plays the same file on the same server in the
# same phases, as the baseline (SAMPLER_XRUN_BASELINE=0 leaves it out), from an SF2 made here of
# the default bank's own sample (its loop and root key, the bank's attack and release), so that
# both play the same frames. For each phase it prints every xrun the server reported and, of those, the ones the
# server's log puts on the player (its client had not finished its cycle); then each player's CPU
# share in steady play and its exit status. With SAMPLER_XRUN_KEEP set it keeps its folder: the
# server's log with the time of each line, and each player's phase times in "<client>.marks".
# SAMPLER_XRUN_CPU (a list such as 7 or 6,7) runs the server, the monitor and both players on those
# cores only, so that each player is measured on the same core; unset, the scheduler places them.
#
# Usage: bench/jack_xruns.sh [build directory] [notes] [seconds] [keys low-high]   (defaults: build, 256, 15, 21-108)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
notes="${2:-256}"
seconds="${3:-15}"
keys="${4:-21-108}"
[[ "$keys" =~ ^[0-9]+-[0-9]+$ ]] || { echo "keys: give low-high, not $keys" >&2; exit 2; }
program="$build/Wendelbar.app/Contents/x86_64-linux/Wendelbar"
[ -x "$program" ] || { echo "no $program (build WendelbarBundle)" >&2; exit 1; }
command -v jackd >/dev/null || { echo "no jackd (Debian package jackd2)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'if [ -n "${SAMPLER_XRUN_KEEP:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi' EXIT
cc -O2 "$root/bench/jack_xrun_monitor.c" -ljack -o "$work/monitor"
realtime=1
chrt -f 10 true 2>/dev/null || realtime=0

# The bundles that are there: find fails on a missing one, which would end the script unheard.
tone=""
for bundle in "$build/Wendelbar.app" "$build/KorvelPlayer.vst"; do
    if [ -z "$tone" ] && [ -d "$bundle" ]; then tone="$(find "$bundle" -name KorvelTone.wav | head -n 1)"; fi
done

PYTHONPATH="$root/bench" python3 - "$program" "$work" "$notes" "$seconds" "$realtime" "$keys" "$tone" <<'PY'
import math, os, shutil, subprocess, sys, threading, time

import held_notes
import sf2

program, work, notes, seconds, realtime = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5] == '1'
keys, tone = held_notes.parse_keys(sys.argv[6]), sys.argv[7]
server = 'xruns-%d' % os.getpid()
cores = os.environ.get('SAMPLER_XRUN_CPU', '')
if cores:
    # Inherited by every child started below.
    os.sched_setaffinity(0, {int(c) for c in cores.split(',') if c.strip()})
os.environ.update(JACK_DEFAULT_SERVER=server, JACK_NO_AUDIO_RESERVATION='1')

midi = os.path.join(work, 'held.mid')
held = seconds + 2
held_notes.write(midi, notes, held, keys=keys)

# Every line of a child, stamped with the monotonic time it came.
def collect(process, into):
    def read():
        for line in process.stdout:
            into.append((time.monotonic(), line.rstrip('\n')))
    thread = threading.Thread(target=read, daemon=True)
    thread.start()
    return thread

jackd_lines, monitor_lines = [], []
jackd = subprocess.Popen(['jackd'] + ([] if realtime else ['--no-realtime']) +
                         ['-n', server, '-d', 'dummy', '-r', os.environ.get('SAMPLER_XRUN_RATE', '48000'),
                          '-p', os.environ.get('SAMPLER_XRUN_FRAMES', '64')],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, bufsize=1)
collect(jackd, jackd_lines)
players = []
try:
    if subprocess.run(['timeout', '10', 'jack_wait', '-s', server, '-w', '-t', '8'],
                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode != 0:
        sys.exit('jackd did not answer:\n' + '\n'.join(l for _, l in jackd_lines))
    monitor = subprocess.Popen([os.path.join(work, 'monitor'), 'count'], stdout=subprocess.PIPE, text=True, bufsize=1)
    period = monitor.stdout.readline().split()
    monitor_reader = collect(monitor, monitor_lines)

    def xruns(begin, end):
        return sum(1 for t, l in list(monitor_lines) if l.startswith('xrun ') and begin <= float(l.split()[1]) < end)

    def cpu(pid):
        try:
            with open('/proc/%d/stat' % pid) as f:
                fields = f.read().rsplit(')', 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')
        except OSError:
            return None

    idle_begin = time.monotonic()
    time.sleep(seconds)
    idle_end = time.monotonic()

    # One player from its launch to 0.5 s after it ended: the phases' times and its steady CPU.
    def play(client, command, env, port):
        listener = subprocess.Popen([os.path.join(work, 'monitor'), 'listen'], stdout=subprocess.PIPE, text=True)
        launch = time.monotonic()
        log = open(os.path.join(work, client + '.log'), 'w')
        player = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT)
        players.append(player)
        connected = False
        deadline = launch + 60
        while time.monotonic() < deadline and player.poll() is None and listener.poll() is None:
            if not connected:
                connected = subprocess.run(['jack_connect', port, 'listener:in'],
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0
            time.sleep(0.01)
        heard = listener.communicate(timeout=5)[0].split() if listener.poll() is not None else []
        if len(heard) != 2:
            listener.kill()
            sys.exit('no sound from %s within 60 s:\n%s' % (port, open(os.path.join(work, client + '.log')).read()))
        sound = float(heard[1])
        steady = (sound + 1.0, sound + 1.0 + seconds)
        time.sleep(max(0.0, steady[0] - time.monotonic()))
        cpu_begin = cpu(player.pid)
        time.sleep(max(0.0, steady[1] - time.monotonic()))
        cpu_end = cpu(player.pid)
        try:
            status = player.wait(timeout=60)
        except subprocess.TimeoutExpired:
            player.kill()
            status = 'killed after 60 s'
        ended = time.monotonic()
        time.sleep(0.5)
        with open(os.path.join(work, client + '.marks'), 'w') as f:
            f.write('launch %.6f\nsound %.6f\nsteady %.6f %.6f\nended %.6f\n' % (launch, sound, steady[0], steady[1], ended))
        share = None if cpu_begin is None or cpu_end is None else 100.0 * (cpu_end - cpu_begin) / seconds
        return dict(client=client, launch=launch, sound=sound, steady=steady, finished=time.monotonic(),
                    cpu=share, status=status)

    env = dict(os.environ, SAMPLER_HEADLESS='1', SAMPLER_AUDIO='jack', SAMPLER_MIDI='virtual',
               SAMPLER_PREFERENCES_DIR=work, SAMPLER_APPLICATION_SUPPORT_DIR=work)
    runs = [play('Wendelbar', [program, '--play', midi], env, 'Wendelbar:out_1')]
    # The same notes through FluidSynth on the same server, where it is installed, as a baseline.
    soundfont = os.path.join(work, 'tone.sf2')
    if tone:
        rate, sides, root, loop = sf2.read_wav(tone)
        if root is not None and loop is not None:
            # attackVolEnv 34 and releaseVolEnv 38 in timecents: 3 ms and 250 ms.
            sf2.write(soundfont, sides, rate, loop[0], loop[1], root,
                      [(34, round(1200 * math.log2(0.003))), (38, round(1200 * math.log2(0.25)))])
    if os.environ.get('SAMPLER_XRUN_BASELINE', '1') != '0' and shutil.which('fluidsynth') and os.path.exists(soundfont):
        runs.append(play('fluidsynth', ['fluidsynth', '-a', 'jack', '-i', '-q', '-r', period[2],
                                        '-o', 'audio.jack.id=fluidsynth', '-o', 'audio.jack.autoconnect=1',
                                        '-o', 'audio.period-size=' + period[1], '-o', 'synth.polyphony=%d' % max(notes, 256),
                                        '-o', 'synth.reverb.active=0', '-o', 'synth.chorus.active=0', soundfont, midi],
                          dict(os.environ), 'fluidsynth:left'))
    monitor.terminate()
    monitor.wait()
    monitor_reader.join(timeout=2)

    print('JACK dummy backend, %s-frame blocks at %s Hz (%s); %d notes over keys %d-%d held %d s; %s'
          % (period[1], period[2], 'real-time' if realtime else 'not real-time', notes, keys[0], keys[1], held,
             'on core(s) ' + cores if cores else 'on any core'))
    print('%-76s %6s %8s' % ('phase', 'xruns', 'program'))
    def phase(client, name, begin, end):
        mine = sum(1 for t, l in list(jackd_lines) if begin <= t < end and
                   ('client = %s was not finished' % client in l or 'client %s finished' % client in l))
        print('%-76s %6d %8d' % (name, xruns(begin, end), mine))
    phase('', 'idle (the server alone, %d s)' % seconds, idle_begin, idle_end)
    for run in runs:
        name, steady = run['client'], run['steady']
        phase(name, '%s start (%.2f s: launch to 1 s after the first sound at %.2f s)'
              % (name, steady[0] - run['launch'], run['sound'] - run['launch']), run['launch'], steady[0])
        phase(name, '%s steady (%d s)' % (name, seconds), steady[0], steady[1])
        phase(name, '%s exit (%.2f s, to 0.5 s after it ended)' % (name, run['finished'] - steady[1]), steady[1],
              run['finished'])
        print('%s: steady cpu %s, exit status %s' % (name, 'unknown' if run['cpu'] is None else
                                                    '%.1f %% of a core' % run['cpu'], run['status']))
finally:
    for player in players:
        if player.poll() is None:
            player.kill()
    jackd.terminate()
    try:
        jackd.wait(timeout=5)
    except subprocess.TimeoutExpired:
        jackd.kill()
    with open(os.path.join(work, 'jackd.log'), 'w') as f:
        f.writelines('%.6f %s\n' % line for line in jackd_lines)
PY
