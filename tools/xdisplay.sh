# Sourced by the picture scripts: a virtual X display with a compositor, so that the translucent
# shadow of the frameless window is drawn as on a desktop (without one its margin is solid black).
#
# start_display sets display (the display's name), home (a new, empty folder for the program's
# settings) and pids (the processes started, to which callers add their own); everything in pids
# is ended and home removed when the script exits.

stop_display() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$home"
}

start_display() {
  display=":$((90 + RANDOM % 9))"
  home=$(mktemp -d)
  pids=()
  trap stop_display EXIT

  Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do DISPLAY=$display xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
  DISPLAY=$display xcompmgr >/dev/null 2>&1 &
  pids+=($!)
}
