#!/usr/bin/env bash
# Every program the README names, installed by scripts/install.sh as a new user installs it, into
# a prefix and a plug-in folder of a scratch folder's own on the plain stage's tree, then started
# once: each installed program's --help, a headless wendelbar --play of a short file, and
# korvel-render of the same file through the installed plug-in.
set -euo pipefail
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home"
prefix=$scratch/prefix
export CCACHE_DIR=${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}
fail() {
    echo "install check: $*"
    exit 1
}
for component in plugin wendelbar rewire render tools; do
    env -u XDG_CACHE_HOME HOME="$scratch/home" VST_INSTALL_DIR="$scratch/vst" \
        scripts/install.sh "$component" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
        { cat "$scratch/install.log"; fail "scripts/install.sh $component failed"; }
done
module=$scratch/vst/KorvelPlayer.vst/Contents/x86_64-linux/KorvelPlayer.so
[ -f "$module" ] || fail "the plug-in is not in VST_INSTALL_DIR: no $module"
[ ! -e "$scratch/home/.vst" ] || fail "the plug-in went to ~/.vst although VST_INSTALL_DIR names another folder"
for program in wendelbar rwmixer korvel-render skintool; do
    [ -x "$prefix/bin/$program" ] || fail "no $prefix/bin/$program"
    out=$(env HOME="$scratch/home" "$prefix/bin/$program" --help 2>&1) || fail "$program --help: $out"
    grep -q "usage" <<<"$out" || fail "$program --help printed no usage: $out"
done
# A4 for half a second at 120 beats per minute.
midi=$scratch/one.mid
printf 'MThd\0\0\0\6\0\0\0\1\1\364MTrk\0\0\0\15\0\220\105\144\203\164\200\105\0\0\377\57\0' >"$midi"
env HOME="$scratch/home" SAMPLER_HEADLESS=1 timeout 60 "$prefix/bin/wendelbar" --play "$midi" >"$scratch/play.log" 2>&1 ||
    { cat "$scratch/play.log"; fail "wendelbar --play failed"; }
env HOME="$scratch/home" timeout 60 "$prefix/bin/korvel-render" "$module" "$midi" "$scratch/one.wav" \
    >"$scratch/render.log" 2>&1 || { cat "$scratch/render.log"; fail "korvel-render failed"; }
[ -s "$scratch/one.wav" ] || fail "korvel-render wrote no WAV"
echo "installed and started: plug-in, wendelbar, rwmixer, korvel-render, skintool"
