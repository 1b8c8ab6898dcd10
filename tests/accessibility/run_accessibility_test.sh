#!/usr/bin/env bash
# Runs accessibility_test.py against the program on a private session bus
# (which starts the accessibility bus on demand) under a virtual X screen.
# Argument: the kavrin executable.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
# The system's Python: its GObject bindings are the ones installed with apt.
exec xvfb-run -a -s "-screen 0 1280x800x24" \
  dbus-run-session -- /usr/bin/python3 "$here/accessibility_test.py" "$1"
