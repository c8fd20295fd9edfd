#!/usr/bin/env bash
# Takes a screenshot of the real main window under Xvfb, with a compositor so the translucent
# shadow margin is drawn as it is on a desktop. Usage: tools/screenshot.sh [app] [output.png]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
app=${1:-$root/build/Quillary}
out=${2:-$root/docs/screenshot.png}

source "$root/tools/xdisplay.sh"
start_display

# A fresh settings home, so the picture shows a first start.
HOME=$home XDG_CONFIG_HOME=$home/config DISPLAY=$display QT_QPA_PLATFORM=xcb "$app" >/dev/null 2>&1 &
pids+=($!)

title="高级字体管理器"
for _ in $(seq 100); do
  DISPLAY=$display xwininfo -name "$title" >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 2
info=$(DISPLAY=$display xwininfo -name "$title")
x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
w=$(awk '/Width:/ {print $2}' <<<"$info")
h=$(awk '/Height:/ {print $2}' <<<"$info")
mkdir -p "$(dirname "$out")"
DISPLAY=$display import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out"
echo "$out: ${w}x${h}"
