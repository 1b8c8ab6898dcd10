#!/usr/bin/env bash
# Runs accessibility_test.py against the program on a private session bus
# (which starts the accessibility bus on demand) under a virtual X screen.
# Argument: the kavrin executable.
#
# The script starts the X server itself rather than through xvfb-run -a,
# which failed now and then with "could not connect to display":
# - xvfb-run picks a display by the lock files in /tmp and writes a cookie
#   for it, so two runs at once can pick the same number and one holds a
#   cookie for the other's server. With -displayfd the server takes a free
#   display itself and writes its number once it accepts connections; no
#   cookie is involved.
# - The accessibility bus's launcher connects to the screen and leaves before
#   the program starts; a server that resets when its last client leaves
#   refuses the program that connects during the reset. Hence -noreset.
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
fail() {
  cat "$scratch/xvfb.log" >&2
  echo "FAIL: $1" >&2
  exit 1
}
for _ in $(seq 1 300); do
  [ -s "$scratch/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "the virtual X server did not start"
  sleep 0.1
done
[ -s "$scratch/display" ] || fail "the virtual X server gave no display within 30 seconds"
export DISPLAY=":$(head -n 1 "$scratch/display")"

# The system's Python: its GObject bindings are the ones installed with apt.
dbus-run-session -- /usr/bin/python3 "$here/accessibility_test.py" "$1"
