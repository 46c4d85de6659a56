#!/usr/bin/env bash
# Run inside an X server (xvfb-run): starts the program and checks that its main window's WM_CLASS is the one
# its desktop entry names in StartupWMClass, so that a desktop shows the entry's icon and name for the window.
# Usage: window_class.sh PROGRAM DESKTOP_ENTRY
set -euo pipefail
program=$1
entry=$2
expected=$(sed -n 's/^StartupWMClass=//p' "$entry")
if [ -z "$expected" ]; then
    echo "FAIL: $entry has no StartupWMClass" >&2
    exit 1
fi
QT_QPA_PLATFORM=xcb "$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Tavessa$' | head -n 1)
# WM_CLASS(STRING) = "instance", "class"
class=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
if [ "$class" != "$expected" ]; then
    echo "FAIL: the window's WM_CLASS class is '$class', the desktop entry's StartupWMClass '$expected'" >&2
    exit 1
fi
echo "PASS: WM_CLASS class '$class' matches $(basename "$entry")"
