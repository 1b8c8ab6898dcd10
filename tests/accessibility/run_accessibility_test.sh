#!/usr/bin/env bash
# Runs accessibility_test.py against the program on a private session bus
# (which starts the accessibility bus on demand) under a virtual X screen.
# Argument: the kavrin executable.
#
# The X server picks its own display (-displayfd) instead of taking a number
# by its lock file in /tmp: with a fixed number, a server of another /tmp on
# the same machine can hold that display's abstract socket, our server then
# starts on the file socket alone, and the program, which tries the abstract
# socket first, reaches the other server and is refused. With -displayfd the
# server takes only a number where every one of its sockets is free, and
# writes it once it accepts connections. It runs with -noreset: the
# accessibility bus's launcher connects to the screen and leaves before the
# program starts, and a server that resets when its last client leaves
# refuses the program that connects during the reset.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS XAUTHORITY

scratch=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 300); do
  [ -s "$scratch/display" ] && break
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    cat "$scratch/xvfb.log" >&2
    echo "FAIL: the virtual X server did not start" >&2
    exit 1
  fi
  sleep 0.1
done
if [ ! -s "$scratch/display" ]; then
  cat "$scratch/xvfb.log" >&2
  echo "FAIL: the virtual X server gave no display within 30 seconds" >&2
  exit 1
fi
export DISPLAY=":$(head -n 1 "$scratch/display")"

# The system's Python: its GObject bindings are the ones installed with apt.
dbus-run-session -- /usr/bin/python3 "$here/accessibility_test.py" "$1"
