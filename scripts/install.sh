#!/usr/bin/env bash
# Builds one program in the build tree and installs it through its own install component, whole:
# scripts/install.sh <component> [cmake --install options, such as --prefix /usr/local].
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: scripts/install.sh <component> [cmake --install options]
  plugin     the KorvelPlayer VST plug-in with its default bank, where VST hosts look: VST_INSTALL_DIR,
             ~/.vst when it is not set (not under the prefix)
  wendelbar  the standalone host: <prefix>/bin/wendelbar and its bundle <prefix>/lib/Wendelbar.app
  rewire     the ReWire mixer <prefix>/bin/rwmixer, the ReWire library and the device it opens
  render     the offline renderer <prefix>/bin/korvel-render
  tools      the skin tool <prefix>/bin/skintool
  The prefix is ~/.local unless --prefix names another (or CMAKE_INSTALL_PREFIX did when the tree was
  configured).
"
case "${1:-}" in
--help) printf '%s' "$usage"; exit 0 ;;
plugin) targets=KorvelPlayer ;;
wendelbar) targets=WendelbarReWireDescription ;;
rewire) targets=rwmixer ;;
render) targets=korvel-render ;;
tools) targets=skintool ;;
*) printf '%s' "$usage" >&2; exit 2 ;;
esac
component=$1
shift
"$root/scripts/setup.sh"
# The plug-in's folder as scripts/run.sh takes it: the tree keeps it for every component.
vst_dir=$(realpath -m "${VST_INSTALL_DIR:-$HOME/.vst}")
SAMPLER_TARGETS="$targets" "$root/scripts/build.sh" build -DVST_INSTALL_DIR:PATH="$vst_dir"
cmake --install "$root/build" --component "$component" "$@"
