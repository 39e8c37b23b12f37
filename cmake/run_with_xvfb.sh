#!/usr/bin/env bash
# Runs a command against an X server of its own: a fresh Xvfb on a display number that
# the server picks itself, so tests that run at the same time never share one; no
# window manager. The command gets DISPLAY and QT_QPA_PLATFORM=xcb, and its exit status
# is this script's. The server is stopped when the command ends.
# Nor is there a session bus: without one named, the program looks for one on its
# own, and the thread that reads from it may still be reading when the process ends,
# which the leak checker of a sanitized build reports as the test's failure.
#   run_with_xvfb.sh COMMAND [ARGS...]
set -euo pipefail

if (($# == 0)); then
    echo "usage: run_with_xvfb.sh COMMAND [ARGS...]" >&2
    exit 2
fi

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb writes the display number it took to -displayfd once it accepts connections;
# if it fails to start, the pipe closes empty.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display=
read -r -t 60 display <"$work/display" || true
if [[ -z "$display" ]]; then
    echo "run_with_xvfb.sh: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi

status=0
DISPLAY=":$display" QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS=disabled: "$@" || status=$?
exit "$status"
