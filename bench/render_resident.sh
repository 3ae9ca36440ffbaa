#!/usr/bin/env bash
# The most memory korvel-render holds while it renders held notes through the built instrument
# and its default bank: a MIDI file of <notes> notes (channel i % 15 without channel 10, keys
# 60, 61, 59, 62, 58, ... for each round of the channels, as bench/fluidsynth_compare.sh plays
# them), all on at 0 and off after <seconds>, rendered at 44.1 kHz in blocks of 512 frames.
# Prints the process's maximum resident set (ru_maxrss) in MB of 1,000,000 bytes, its CPU time and
# the renderer's own line (the WAV's length and peak).
#
# Usage: bench/render_resident.sh [build directory] [notes] [seconds]   (defaults: build, 256, 20)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
notes="${2:-256}"
seconds="${3:-20}"
render="$build/sampler/plugin/korvel-render"
module="$build/KorvelPlayer.vst/Contents/x86_64-linux/KorvelPlayer.so"
[ -x "$render" ] || { echo "no $render (build korvel-render)" >&2; exit 1; }
[ -f "$module" ] || { echo "no $module (build KorvelPlayer)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

PYTHONPATH="$root/bench" python3 -c 'import held_notes, sys; held_notes.write(sys.argv[1], int(sys.argv[2]), int(sys.argv[3]))' \
    "$work/held.mid" "$notes" "$seconds"

echo "korvel-render: $notes notes held $seconds s through the default bank"
python3 - "$render" "$module" "$work" <<'EOF'
import resource, subprocess, sys
render, module, work = sys.argv[1:4]
result = subprocess.run([render, module, work + '/held.mid', work + '/held.wav', '44100', '512'],
                        check=True, capture_output=True, text=True)
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(result.stdout.strip().replace(work + '/', ''))
print('max_rss_mb %.1f' % (usage.ru_maxrss * 1024 / 1e6))
print('cpu_s %.2f' % (usage.ru_utime + usage.ru_stime))
EOF
