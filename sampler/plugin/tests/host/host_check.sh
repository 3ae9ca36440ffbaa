#!/usr/bin/env bash
# Checks the built instrument against a real VST 2 host, headless:
#   host_check.sh exports <module.so>           - the module shows the host its entry point alone
#   host_check.sh scan <module.so>              - the host's plug-in scanner loads, queries and unloads it
#   host_check.sh session <module.so> <render>  - a headless host session with one MIDI track and the
#                                                 plug-in as its instrument is saved, reloaded (the host
#                                                 restores the plug-in's state) and saved again, then
#                                                 exported to a WAV that must equal, bit for bit, what
#                                                 our renderer makes of the same MIDI file
# A host that is not installed, or whose audio backend does not start, skips the check (ctest's
# skip code 77).
set -euo pipefail
check=$1
module=$2
[ -f "$module" ] || { echo "no module at $module" >&2; exit 1; }
module=$(cd "$(dirname "$module")" && pwd)/$(basename "$module")
here=$(cd "$(dirname "$0")" && pwd)
scanner=${ARDOUR_VST_SCANNER:-/usr/lib/ardour7/ardour-vst-scanner}
session_tool=${ARDOUR_LUA:-ardour7-lua}
export_tool=${ARDOUR_EXPORT:-ardour7-export}

# A home of its own, so neither the host's cache nor the plug-in's settings touch the user's.
in_home() {
    HOME=$home XDG_CACHE_HOME=$home/.cache XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
        LD_LIBRARY_PATH=/usr/lib/ardour7${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} "$@"
}
new_home() {
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
}

# The offset and length of a RIFF file's chunk.
chunk_of() {
    local file=$1 want=$2 at=12 id size length
    length=$(stat -c %s "$file")
    while [ $((at + 8)) -le "$length" ]; do
        id=$(dd if="$file" bs=1 skip="$at" count=4 2>/dev/null)
        size=$(od -An -tu4 -j $((at + 4)) -N4 "$file" | tr -d ' ')
        if [ "$id" = "$want" ]; then
            echo "$((at + 8)) $size"
            return 0
        fi
        at=$((at + 8 + size + size % 2))
    done
    return 1
}
# The host's float stereo WAV against ours, which starts lead frames earlier and holds frames.
compare_wavs() {
    local host=$1 ours=$2 lead=$3 frames=$4 host_format host_data ours_format ours_data bytes
    read -r host_format _ < <(chunk_of "$host" "fmt ") && read -r ours_format _ < <(chunk_of "$ours" "fmt ") &&
        read -r host_data bytes < <(chunk_of "$host" data) && read -r ours_data _ < <(chunk_of "$ours" data) ||
        { echo "a WAV without its format or data" >&2; return 1; }
    # Format tag, channels, rate, byte rate, frame size and bits: IEEE float, 2, 32.
    cmp -s -n 16 -i "$host_format:$ours_format" "$host" "$ours" ||
        { echo "the host's WAV is not in our format" >&2; return 1; }
    [ "$bytes" -eq $(((frames - lead) * 8)) ] ||
        { echo "the host's WAV holds $((bytes / 8)) frames, expected $((frames - lead))" >&2; return 1; }
    cmp -s -n $((lead * 8)) -i "$ours_data:0" "$ours" /dev/zero ||
        { echo "our WAV sounds in the frames the host leaves out" >&2; exit 1; }
    # The first frame that sounds, in both: the alignment holds.
    first() {
        od -An -v -tx4 -w8 -j "$2" -N "$3" "$1" |
            awk '!found && ($1 != "00000000" || $2 != "00000000") { print NR - 1; found = 1 }'
    }
    local hs os
    hs=$(first "$host" "$host_data" "$bytes")
    os=$(first "$ours" "$ours_data" $((frames * 8)))
    [ -n "$hs" ] || { echo "the host's WAV is silent" >&2; return 1; }
    [ $((os - hs)) -eq "$lead" ] ||
        { echo "the host's WAV starts to sound at $hs, ours at $os: not $lead apart" >&2; return 1; }
    if ! cmp -n "$bytes" -i "$host_data:$((ours_data + lead * 8))" "$host" "$ours"; then
        echo "the host's rendering differs from ours" >&2
        return 1
    fi
    echo "the host's WAV of $((bytes / 8)) frames equals ours from frame $lead on, bit for bit"
}

case $check in
exports)
    # Defined dynamic symbols, without the versions the map file adds.
    symbols=$(nm -D --defined-only "$module" | awk '{print $3}' | sed 's/@.*//' | grep -v '^$' | sort -u)
    echo "exported: $symbols"
    grep -qx VSTPluginMain <<<"$symbols" || { echo "VSTPluginMain is not exported" >&2; exit 1; }
    extra=$(grep -vx -e VSTPluginMain -e main <<<"$symbols" || true)
    if [ -n "$extra" ]; then
        echo "exported besides the entry point:" >&2
        echo "$extra" >&2
        exit 1
    fi
    ;;
scan)
    [ -x "$scanner" ] || { echo "no VST 2 host scanner at $scanner: skipped"; exit 77; }
    new_home
    out=$(in_home timeout 60 "$scanner" -f -v "$module" 2>&1) || { echo "$out" >&2; echo "the scanner failed" >&2; exit 1; }
    echo "$out"
    if grep -qiE '\[(error|warning)\]|assert|abort|segmentation' <<<"$out"; then
        echo "the scanner reported a problem" >&2
        exit 1
    fi
    info=$(grep -m1 '<VST2Info ' <<<"$out") || { echo "the scanner found no plug-in" >&2; exit 1; }
    attribute() { sed -n "s/.* $1=\"\([^\"]*\)\".*/\1/p" <<<"$info"; }
    expect() {
        local value
        value=$(attribute "$1")
        [ "$value" = "$2" ] || { echo "$1 is \"$value\", expected \"$2\"" >&2; exit 1; }
    }
    expect name KorvelPlayer
    expect creator Morvantic
    expect category Instrument
    expect is_instrument 1
    expect n_inputs 0
    expect n_midi_inputs 1
    expect can_process_replace 1
    outputs=$(attribute n_outputs)
    # Stereo pairs first: at least outputs 1-2, and as many as a fresh instance announces.
    [[ "$outputs" =~ ^[0-9]+$ ]] && [ "$outputs" -ge 2 ] || { echo "n_outputs is \"$outputs\"" >&2; exit 1; }
    if [ -n "${EXPECTED_OUTPUTS:-}" ] && [ "$outputs" != "$EXPECTED_OUTPUTS" ]; then
        echo "n_outputs is $outputs, expected $EXPECTED_OUTPUTS" >&2
        exit 1
    fi
    grep -q 'Saved VST2 plugin cache' <<<"$out" || { echo "the scanner saved no entry" >&2; exit 1; }
    ;;
session)
    render=${3:-}
    [ -x "$render" ] || { echo "no renderer at $render" >&2; exit 1; }
    [ -x "$scanner" ] && command -v "$session_tool" >/dev/null && command -v "$export_tool" >/dev/null ||
        { echo "no headless VST 2 host: skipped"; exit 77; }
    new_home
    # The host finds plug-ins it has scanned; the bundle's folder is where it looks.
    in_home timeout 60 "$scanner" -f -q "$module" || { echo "the scanner failed" >&2; exit 1; }
    bundle=$(dirname "$(dirname "$(dirname "$module")")")
    session=$home/session
    host() { in_home env LXVST_PATH="$bundle" timeout "${limit:-120}" "$@"; }
    chunk() { grep -o '<chunk program="0">[^<]*' "$session/korvel.ardour" | sed 's/.*>//'; }

    # The exporter's dummy backend runs cycles of 1024 frames at the session's rate.
    rate=44100
    block=1024
    # Ardour 7's exporter starts the session 768 frames into a cycle, which would give the
    # instrument a first block of 256 frames; its voices alternate a tiny anti-denormal offset at
    # every block, so where blocks fall shows in the low bits. A master bus that reports 768 frames
    # of latency puts the session start on a cycle boundary, and the exporter, compensating that
    # latency, writes the master from 768 frames further on: its WAV starts that far into ours.
    lead=768
    # One beat of rest (longer than the lead), then a C major chord built note by note, at 120 beats
    # per minute: events at 22050, 44100, 66150, 88200 and 110250 frames.
    midi=$home/korvel.mid
    printf 'MThd\0\0\0\6\0\0\0\1\1\340MTrk\0\0\0\50\0\377\121\3\7\241\40\203\140\220\74\144\203\140\220\100\120\203\140\200\74\0\0\220\103\170\203\140\200\100\0\203\140\200\103\0\0\377\57\0' >"$midi"
    frames=$((110250 + 2 * rate)) # our renderer's length: the last event and 2 s of tail
    superclocks=$((282240000 / rate)) # the session's time unit per frame

    host "$session_tool" "$here/session.lua" create "$session" korvel >"$home/create.log" 2>&1 || {
        if grep -q 'the dummy backend did not start' "$home/create.log"; then
            echo "the host's audio backend does not start: skipped"
            exit 77
        fi
        cat "$home/create.log" >&2
        echo "the host's session create failed" >&2
        exit 1
    }
    tail -n 1 "$home/create.log"
    saved=$(chunk)

    # The headless tools import no MIDI files: the file goes where the session keeps its own, and
    # the session gets its source, a region of it on the track's playlist and the range to export.
    midifiles=$(find "$session/interchange" -mindepth 2 -maxdepth 2 -type d -name midifiles | head -n 1)
    [ -n "$midifiles" ] || { echo "the session has no MIDI folder" >&2; exit 1; }
    cp "$midi" "$midifiles/korvel.mid"
    region='muted="0" opaque="1" locked="0" video-locked="0" automatic="0" import="0" external="0" sync-marked="0" left-of-split="0" right-of-split="0" hidden="0" position-locked="0" valid-transients="0" start="b0" length="b11520@b0" sync-position="b0" ancestral-start="b0" ancestral-length="b0@b0" stretch="1" shift="1" layering-index="0" tags="" reg-group="0" contents="1" type="midi" first-edit="nothing" source-0="1000001" master-source-0="1000001"'
    sed -i -e 's|<Sources/>|<Sources><Source name="korvel.mid" type="midi" flags="" id="1000001" origin=""/></Sources>|' \
        -e "s|<Regions/>|<Regions><Region name=\"korvel\" id=\"1000002\" whole-file=\"1\" $region/></Regions>|" \
        -e "s|\(<Playlist [^>]*name=\"Korvel\" type=\"midi\"[^>]*\)/>|\1><Region name=\"korvel.1\" id=\"1000003\" whole-file=\"0\" $region/></Playlist>|" \
        -e "s|<Locations/>|<Locations><Location id=\"1000004\" name=\"session\" start=\"a0\" end=\"a$(((frames - lead) * superclocks))\" flags=\"IsSessionRange\" locked=\"0\" timestamp=\"0\" cue=\"0\"/></Locations>|" \
        -e "s|\(<Processor id=\"[0-9]*\" name=\"Master\" active=\"1\" user-latency=\)\"0\" use-user-latency=\"0\"|\1\"$lead\" use-user-latency=\"1\"|" \
        "$session/korvel.ardour"
    for part in '<Source name="korvel.mid"' 'name="korvel.1"' 'IsSessionRange' "user-latency=\"$lead\""; do
        grep -qF "$part" "$session/korvel.ardour" || { echo "the session took no $part" >&2; exit 1; }
    done

    host "$session_tool" "$here/session.lua" reload "$session" korvel >"$home/reload.log" 2>&1 ||
        { cat "$home/reload.log" >&2; echo "the host's session reload failed" >&2; exit 1; }
    tail -n 1 "$home/reload.log"
    grep -qx 'reloaded: 1 region, 3 notes' "$home/reload.log" || { echo "the host did not read the MIDI region" >&2; exit 1; }
    restored=$(chunk)
    # The bank chunk, in the host's base64: it starts with the magic "Korv".
    [ "${saved:0:6}" = S29ydg ] || { echo "the host stored no bank chunk of ours" >&2; exit 1; }
    [ "$saved" = "$restored" ] || { echo "the state the host restored came back changed" >&2; exit 1; }
    echo "state of ${#saved} base64 characters saved, restored and saved again unchanged"

    # Our renderer keeps its settings in the same home, but without the host's libraries.
    HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
        "$render" "$module" "$midi" "$home/ours.wav" "$rate" "$block" >/dev/null || { echo "our renderer failed" >&2; exit 1; }
    # The exporter loads the session again, so the plug-in renders from the state the host restored.
    # Under load the host's exporter now and then dies on a corrupted heap or stalls as its export
    # starts (with stock instruments as with ours), and now and then splits a cycle elsewhere, which
    # shows in the low bits: such a run is tried again, and one export must equal ours. An export
    # that ends with an error fails at once.
    for attempt in 1 2 3 4; do
        rm -f "$home/host.wav"
        status=0
        limit=60 host "$export_tool" -b float -o "$home/host.wav" "$session" korvel >"$home/export.log" 2>&1 || status=$?
        if [ "$status" -eq 0 ] && [ -f "$home/host.wav" ]; then
            compare_wavs "$home/host.wav" "$home/ours.wav" "$lead" "$frames" && exit 0
            echo "attempt $attempt: the host's WAV does not equal ours"
        elif [ "$status" -eq 124 ] || [ "$status" -gt 128 ]; then
            echo "attempt $attempt: the host's exporter died (status $status)"
        else
            cat "$home/export.log" >&2
            echo "the host's export failed" >&2
            exit 1
        fi
    done
    echo "no export of the host's equalled ours in $attempt attempts" >&2
    exit 1
    ;;
*)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac
