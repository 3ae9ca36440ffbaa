#!/usr/bin/env bash
# Checks the built instrument against a real VST 2 host, headless:
#   host_check.sh exports <module.so>  - the module shows the host its entry point alone
#   host_check.sh scan <module.so>     - the host's plug-in scanner loads, queries and unloads it
#   host_check.sh session <module.so>  - a headless host session with one MIDI track and the plug-in
#                                        as its instrument is saved, reloaded and saved again, and the
#                                        state the host stored comes back the same
# A host that is not installed skips the check (ctest's skip code 77).
set -euo pipefail
check=$1
module=$2
[ -f "$module" ] || { echo "no module at $module" >&2; exit 1; }
module=$(cd "$(dirname "$module")" && pwd)/$(basename "$module")
here=$(cd "$(dirname "$0")" && pwd)
scanner=${ARDOUR_VST_SCANNER:-/usr/lib/ardour7/ardour-vst-scanner}
session_tool=${ARDOUR_LUA:-ardour7-lua}

# A home of its own, so neither the host's cache nor the plug-in's settings touch the user's.
in_home() {
    HOME=$home XDG_CACHE_HOME=$home/.cache XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
        LD_LIBRARY_PATH=/usr/lib/ardour7${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} "$@"
}
new_home() {
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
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
    [ -x "$scanner" ] && command -v "$session_tool" >/dev/null || { echo "no headless VST 2 host: skipped"; exit 77; }
    new_home
    # The host finds plug-ins it has scanned; the bundle's folder is where it looks.
    in_home timeout 60 "$scanner" -f -q "$module" || { echo "the scanner failed" >&2; exit 1; }
    bundle=$(dirname "$(dirname "$(dirname "$module")")")
    session=$home/session
    chunk() { grep -o '<chunk program="0">[^<]*' "$session/korvel.ardour" | sed 's/.*>//'; }
    for step in create reload; do
        in_home env LXVST_PATH="$bundle" timeout 120 "$session_tool" "$here/session.lua" "$step" "$session" korvel \
            >"$home/$step.log" 2>&1 || { cat "$home/$step.log" >&2; echo "the host's session $step failed" >&2; exit 1; }
        tail -n 1 "$home/$step.log"
        if [ "$step" = create ]; then saved=$(chunk); fi
    done
    restored=$(chunk)
    # The bank chunk, in the host's base64: it starts with the magic "Korv".
    [ "${saved:0:6}" = S29ydg ] || { echo "the host stored no bank chunk of ours" >&2; exit 1; }
    [ "$saved" = "$restored" ] || { echo "the state the host restored came back changed" >&2; exit 1; }
    echo "state of ${#saved} base64 characters saved, restored and saved again unchanged"
    ;;
*)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac
