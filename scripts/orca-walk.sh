#!/usr/bin/env bash
# What the screen reader Orca says while keys are pressed in the running program: a private X server, D-Bus
# session and accessibility bus, Orca with its debug log, speech-dispatcher speaking to no sound device.
# Usage: scripts/orca-walk.sh PROGRAM "what=key" ... (keys as xdotool names them, e.g. "neue Formel=alt+n";
# "what=type:text" types the text at a person's pace; "what=focus:" gives the main window the focus again, as a
# window manager would once a dialog has closed)
# Prints each step and then every line Orca would have spoken. Needs orca, speech-dispatcher,
# speech-dispatcher-espeak-ng, libao4, xvfb, xdotool and dbus (apt-get install them); a developer's tool, not
# part of the test suite.
set -euo pipefail
if [ -z "${TAVESSA_ORCA_SESSION:-}" ]; then
    export TAVESSA_ORCA_SESSION=1
    exec dbus-run-session -- "$0" "$@"
fi
program=$1
shift
work=$(mktemp -d)
# speech-dispatcher and libao read these from the home folder: speech goes to libao's null device.
export HOME=$work XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
printf 'AudioOutputMethod "libao"\nDefaultModule espeak-ng\nInclude "/etc/speech-dispatcher/modules/espeak-ng.conf"\n' \
    >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
echo 'default_driver=null' >"$HOME/.libao"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1

read -r display < <(Xvfb -displayfd 1 -screen 0 1366x768x24 -nolisten tcp 2>/dev/null & echo "$!" >"$work/xvfb")
export DISPLAY=:$display
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus=$!
sleep 1
orca --debug-file="$work/orca.log" >"$work/orca.out" 2>&1 &
orca=$!
disown "$bus" "$orca"
sleep 10
"$program" >"$work/program.out" 2>&1 &
pid=$!
sleep 4
window=$(xdotool search --pid "$pid" | tail -1)
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep 3
for step in "$@"; do
    echo "$(date +%H:%M:%S.%N) - STEP ${step%%=*} (${step##*=})" >>"$work/steps"
    keys=${step##*=}
    if [ "$keys" = focus: ]; then
        xdotool windowfocus --sync "$window" 2>/dev/null || true
    elif [ "${keys#type:}" != "$keys" ]; then
        xdotool type --delay 250 "${keys#type:}"
    else
        xdotool key "$keys"
    fi
    sleep 4
done
sleep 6
kill "$pid" 2>/dev/null || true
# Orca writes its log through a buffer, which it flushes when it ends normally.
kill "$orca" 2>/dev/null || true
sleep 3
kill -9 "$orca" 2>/dev/null || true
# Orca started speech-dispatcher, which left its parent: found by the runtime folder it inherited.
for environ in /proc/[0-9]*/environ; do
    if grep -qzx "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" "$environ" 2>/dev/null; then
        number=${environ#/proc/}
        number=${number%/environ}
        [ "$number" = $$ ] || kill -9 "$number" 2>/dev/null || true
    fi
done
kill "$bus" "$(cat "$work/xvfb")" 2>/dev/null || true
grep -hE "SPEECH OUTPUT: |STEP " "$work/orca.log" "$work/steps" | sort | sed -E "s/ ?\{'established'.*//; s/^([0-9:]+\.[0-9]{3})[0-9]* - /\1 /"
echo "Orca's whole log: $work/orca.log"
