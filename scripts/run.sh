#!/usr/bin/env bash
# Set-up and build; installs the instrument plug-in where VST hosts look (VST_INSTALL_DIR, default
# ~/.vst) and renders a short MIDI file of its own through the installed plug-in into a WAV.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
# Only what the demo needs: the plug-in with its default bank, and the renderer; only the plug-in
# is installed (the other programs: scripts/install.sh).
vst_dir=$(realpath -m "${VST_INSTALL_DIR:-$HOME/.vst}")
SAMPLER_TARGETS="KorvelPlayer korvel-render" "$root/scripts/build.sh" build -DVST_INSTALL_DIR:PATH="$vst_dir"
cmake --install "$root/build" --component plugin >/dev/null
module="$vst_dir/KorvelPlayer.vst/Contents/x86_64-linux/KorvelPlayer.so"
echo "Installed $module"
# Three notes of a C major chord, one after another, at 120 beats per minute.
midi="$root/build/run-demo.mid"
printf 'MThd\0\0\0\6\0\0\0\1\1\340MTrk\0\0\0\37\0\220\74\144\203\140\200\74\0\0\220\100\144\203\140\200\100\0\0\220\103\144\203\140\200\103\0\0\377\57\0' > "$midi"
"$root/build/sampler/plugin/korvel-render" "$module" "$midi" "$root/build/run-demo.wav" 44100 512
