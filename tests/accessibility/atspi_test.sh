#!/bin/sh
# atspi_test.sh PROGRAM: starts an X server, a session bus and the
# accessibility bus of their own, opens a small scenario in PROGRAM and
# checks it through the bus (atspi_check.py).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
program=$1
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] || [ -z "${ATSPI_TEST_INSIDE:-}" ]; then
  ATSPI_TEST_INSIDE=1 exec dbus-run-session -- "$0" "$@"
fi
work=$(mktemp -d)
trap 'kill $server $bus 2>/dev/null; rm -rf "$work"' EXIT
# The X server says its display once it is ready.  On a busy machine it
# may be slow to start, or lose a display number to another server started
# at the same moment: wait for it, and start another if it has gone.
server= bus=
start_display() {
  for _ in 1 2 3; do
    exec 5>"$work/display"
    Xvfb -displayfd 5 -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 &
    server=$!
    for _ in $(seq 300); do
      [ -s "$work/display" ] && break
      kill -0 "$server" 2>/dev/null || break
      sleep 0.1
    done
    sleep 0.5
    if [ -s "$work/display" ] && kill -0 "$server" 2>/dev/null; then break; fi
    kill "$server" 2>/dev/null || true
  done
  export DISPLAY=":$(cat "$work/display")"
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  bus=$!
  sleep 1
}
start_display
# The scenario, in code page 866.
printf '#зал\r\n ИМЯ "Большой зал"\r\n Описание\r\n  "Здесь темно."\r\n Конец\r\n' |
  iconv -f UTF-8 -t CP866 >"$work/hall.scn"
export HOME="$work" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work"
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
cd "$work"
# A run whose program could not reach the X server at all (the server
# gone under a loaded machine) is tried once more on a fresh server; any
# other failure is the test's answer.
if /usr/bin/python3 "$here/atspi_check.py" "$program" "$work/hall.scn" 2>"$work/errors"; then
  cat "$work/errors" >&2
  exit 0
fi
cat "$work/errors" >&2
grep -q "could not connect to display" "$work/errors" || exit 1
echo "the X server was lost: once more on a fresh one" >&2
kill "$server" "$bus" 2>/dev/null || true
start_display
/usr/bin/python3 "$here/atspi_check.py" "$program" "$work/hall.scn"
