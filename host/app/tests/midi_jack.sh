#!/usr/bin/env bash
# The program's live MIDI on the JACK server of the jack-midi fixture, as a musician meets it: it
# starts with fresh preferences (its input on "All MIDI Inputs"), its "MIDI In" port is listed by
# jack_lsp as a MIDI port, and jack-midi-probe plays into it while recording out_1.
# midi_jack.sh <bundle> <probe> <folder> notes|burst; skips (status 77) where no server answers.
set -u
bundle=$1 probe=$2 dir=$3 test=$4
command -v jack_lsp >/dev/null && jack_lsp >/dev/null 2>&1 || { echo "no JACK server answers"; exit 77; }
mkdir -p "$dir/midi"
work=$(mktemp -d "$dir/midi/run-XXXXXX")
program=
finish() {
    if [ -n "$program" ] && kill -0 "$program" 2>/dev/null; then
        kill "$program" 2>/dev/null
        for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$program" 2>/dev/null
    fi
    rm -rf "$work"
}
trap finish EXIT
SAMPLER_HEADLESS=1 SAMPLER_AUDIO=jack SAMPLER_JACK_CONNECT=0 SAMPLER_MIDI=jack \
    SAMPLER_PREFERENCES_DIR="$work" SAMPLER_APPLICATION_SUPPORT_DIR="$work" \
    TSAN_OPTIONS=report_thread_leaks=0 timeout 280 "$bundle/Contents/x86_64-linux/Wendelbar" >"$work/out" 2>&1 &
program=$!
"$probe" "$test" "$work/rec.wav"
status=$?
if [ "$status" -eq 0 ]; then
    jack_lsp -t 'Wendelbar:MIDI In' | grep -q 'midi' || { echo "jack_lsp does not list Wendelbar:MIDI In as MIDI"; status=1; }
fi
sleep 0.5
if grep -q 'MIDI events lost' "$work/out"; then
    echo "the program lost MIDI events:"
    status=1
fi
[ "$status" -eq 0 ] || { echo "--- the program said:"; cat "$work/out"; }
exit "$status"
