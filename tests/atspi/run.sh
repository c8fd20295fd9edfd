#!/usr/bin/env bash
# The accessibility checks that need a real bridge: under a virtual X display, in a private D-Bus
# session with the AT-SPI bus running, the event checks of tst_accessibility run with the xcb
# platform (offscreen, the toolkit drops accessibility events), and read_tree.py reads the
# running program as a screen reader would. Exits 77 (skipped) when any of it cannot start.
#
# Usage: tests/atspi/run.sh BUILD-FOLDER FONTCONFIG-FILE
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$1
fonts=$2

skip() { echo "SKIP: $*"; exit 77; }

if [ "${QUILLARY_ATSPI_INSIDE:-}" != 1 ]; then
  command -v Xvfb >/dev/null || skip "Xvfb is missing"
  command -v dbus-run-session >/dev/null || skip "dbus-run-session is missing"
  [ -x /usr/libexec/at-spi-bus-launcher ] || skip "at-spi2-core is missing"
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is missing"
  display=":$((70 + RANDOM % 19))"
  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null' EXIT
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
  [ -e "/tmp/.X11-unix/X${display#:}" ] || skip "Xvfb did not start"
  DISPLAY=$display QUILLARY_ATSPI_INSIDE=1 dbus-run-session -- "$0" "$@"
  exit $?
fi

/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
launcher=$!
home=$(mktemp -d)
trap 'kill $launcher 2>/dev/null; rm -rf "$home"' EXIT
bus=""
for _ in $(seq 50); do
  bus=$(dbus-send --session --dest=org.a11y.Bus --print-reply=literal /org/a11y/bus \
        org.a11y.Bus.GetAddress 2>/dev/null) && [ -n "$bus" ] && break
  sleep 0.1
done
[ -n "$bus" ] || skip "the accessibility bus did not start"

export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 FONTCONFIG_FILE=$fonts
status=0
"$build/tests/tst_accessibility" || status=1

HOME=$home XDG_CONFIG_HOME=$home/config "$build/Quillary" >/dev/null 2>&1 &
program=$!
/usr/bin/python3 "$here/read_tree.py" Quillary || status=1
kill $program 2>/dev/null
wait $program 2>/dev/null
exit $status
