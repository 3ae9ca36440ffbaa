#!/usr/bin/env bash
# The README's first command on the plain stage's tree (built already, so it takes seconds), as a
# new user would run it with nothing set, in a HOME and an install prefix of its own: it ends with
# status 0, says where it installed the plug-in, installs that bundle with its default bank and
# nothing else, and leaves the WAV it promises with the three notes of its MIDI file.
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/home"
# The tree keeps its prefix between runs: this one is the scratch folder's.
cmake -S . -B build -DCMAKE_INSTALL_PREFIX="$scratch/prefix" >/dev/null
# Objects stay in the machine's cache.
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}
status=0
env -u VST_INSTALL_DIR -u XDG_CACHE_HOME HOME="$scratch/home" scripts/run.sh >"$scratch/out" 2>&1 || status=$?
cat "$scratch/out"
fail() {
    echo "README demo: $*"
    exit 1
}
[ "$status" -eq 0 ] || fail "scripts/run.sh ended with status $status"
vst="$scratch/home/.vst"
grep -qx "Installed $vst/KorvelPlayer.vst/Contents/x86_64-linux/KorvelPlayer.so" "$scratch/out" ||
    fail "no \"Installed $vst/...\" line"
# The plug-in's settings of its first run are the user's, under ~/.config and ~/.local/share.
installed=$(cd "$vst" && find . -type f | sort)
expected=$(cd build && { echo ./korveldef.fxb; echo ./KorvelPlayer.vst/Contents/x86_64-linux/KorvelPlayer.so
    find KorvelPlayer.vst/Contents/Resources -type f | sed 's|^|./|'; } | sort)
[ "$installed" = "$expected" ] || fail "installed $installed, expected $expected"
[ ! -e "$scratch/prefix" ] || fail "installed into the prefix: $(find "$scratch/prefix" -type f)"
python3 .ci/demo_notes.py build/run-demo.wav 261.6 329.6 392.0 || fail "build/run-demo.wav is not the three notes"
