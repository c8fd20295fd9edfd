#!/usr/bin/env bash
# Takes the README's user-guide pictures from the real program under Xvfb, with a compositor so
# the translucent shadow of the frameless window is drawn as on a desktop: the main window in
# each language and each dialog. Usage: tools/screenshots/take.sh [build folder] [output folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=${2:-$root/docs/guide}
mkdir -p "$out"
out=$(cd "$out" && pwd)

log=$(mktemp)
cmake --build "$build" --target quillary_screenshots >"$log" 2>&1 || { cat "$log"; exit 1; }
rm -f "$log"

source "$root/tools/xdisplay.sh"
start_display
# A window manager draws the dialogs' title bars; the main window is frameless either way.
mkdir -p "$home/config" "$home/runtime" "$home/Fonts"
chmod 700 "$home/runtime"
if command -v jwm >/dev/null; then
  HOME=$home XDG_CONFIG_HOME=$home/config DISPLAY=$display jwm >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do
    DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
fi

# A fresh settings home, so the pictures show a first start. The install dialog opens in the
# working folder, which holds a few font files to pick from.
cp "$build"/fixtures/install/*.tt[fc] "$build"/fixtures/install/*.otf "$home/Fonts/" 2>/dev/null || true
# The typography pictures install the variable fixture font from there.
cp "$build"/fixtures/typography/FixtureVariableFeatures.ttf "$home/Fonts/"
cd "$home/Fonts"
HOME=$home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/runtime DISPLAY=$display \
  QT_QPA_PLATFORM=xcb "$build/tools/screenshots/quillary_screenshots" "$out"
