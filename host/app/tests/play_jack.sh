#!/usr/bin/env bash
# wendelbar --play on the JACK server of the jack-dummy fixture: once the program's ports are
# there, jack_rec records them while the file's note plays, and the program ends with status 0.
# play_jack.sh <bundle> <folder>; skips (status 77) where the server does not answer.
set -u
bundle=$1 dir=$2
command -v jack_lsp >/dev/null && jack_lsp >/dev/null 2>&1 || { echo "no JACK server answers"; exit 77; }
mkdir -p "$dir/play"
work=$(mktemp -d "$dir/play/run-XXXXXX")
trap 'rm -rf "$work"' EXIT
# A4 at 1 s for 0.6 s (500 ticks a beat at 120 beats per minute: a millisecond a tick).
printf 'MThd\0\0\0\6\0\0\0\1\1\364MTrk\0\0\0\17\207\150\220\105\144\204\130\200\105\0\201\110\377\57\0' >"$work/one.mid"
SAMPLER_HEADLESS=1 SAMPLER_AUDIO=jack SAMPLER_JACK_CONNECT=0 SAMPLER_MIDI=virtual \
    SAMPLER_PREFERENCES_DIR="$work" SAMPLER_APPLICATION_SUPPORT_DIR="$work" \
    timeout 120 "$bundle/Contents/x86_64-linux/Wendelbar" --play "$work/one.mid" >"$work/out" 2>&1 &
program=$!
for _ in $(seq 600); do
    jack_lsp 2>/dev/null | grep -q '^Wendelbar:out_1$' && break
    kill -0 "$program" 2>/dev/null || break
    sleep 0.05
done
jack_rec -f "$work/rec.wav" -d 3 -b 16 Wendelbar:out_1 Wendelbar:out_2 >/dev/null 2>&1 ||
    { echo "jack_rec could not record the program"; cat "$work/out"; kill "$program" 2>/dev/null; exit 1; }
status=0
wait "$program" || status=$?
[ "$status" -eq 0 ] || { echo "wendelbar --play ended with status $status"; cat "$work/out"; exit 1; }
python3 - "$work/rec.wav" <<'PY' || exit 1
import array, math, sys, wave
with wave.open(sys.argv[1]) as w:
    frames = w.readframes(w.getnframes())
    channels = w.getnchannels()
samples = array.array("h", frames)[::channels]
peak = max((abs(s) for s in samples), default=0) / 32768.0
quiet = sum(1 for s in samples[:2000] if abs(s) > 30)
print(f"peak {peak:.3f}")
if peak < 0.01:
    sys.exit("the note did not reach jack_rec")
if quiet:
    sys.exit("not silent before the note")
PY
echo "wendelbar --play reached jack_rec"
