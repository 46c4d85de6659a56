#!/usr/bin/env bash
# Start-up time under Wine: from starting the program until its first window is on the (virtual) screen, for
# tavessa.exe and, built the same way against the same static Qt, the bare window of scripts/windows/smoke
# (run scripts/windows/build-tavessa.sh and scripts/windows/smoke/run.sh first). Each is started RUNS times
# (default 7), alternately, in one Wine session that is already up, so Wine's own start is not counted; prints
# the minimum and the median in milliseconds. Wine is not Windows: the figures compare the two programs, they
# are not what a school PC shows.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$here"
exec "$here/scripts/windows/in-root.sh" bash -euo pipefail -c '
here=$1 runs=$2
tavessa=$here/build-windows/tavessa.exe
bare=$here/build-windows-smoke/smoke-stripped.exe
for exe in "$tavessa" "$bare"; do [ -f "$exe" ] || { echo "startup-time: $exe is missing" >&2; exit 1; }; done
work=$(mktemp -d "$here/build-windows/startup.XXXXXX")
display=:59
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() { wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
mkdir -p "$WINEPREFIX"
wineserver -p    # keeps the Wine session up between the runs
wineboot --init >/dev/null 2>&1 || true
# Milliseconds until a window whose name matches $2 is on the screen; then the program is ended and its window
# gone (the Wine session stays).
measure() {
    local start now
    start=$(date +%s%N)
    wine "$1" -platform windows >/dev/null 2>&1 &
    local program=$!
    until xdotool search --onlyvisible --name "$2" >/dev/null 2>&1; do sleep 0.01; done
    now=$(date +%s%N)
    echo $(( (now - start) / 1000000 ))
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
    while xdotool search --onlyvisible --name "$2" >/dev/null 2>&1; do sleep 0.05; done
}
median() { sort -n | awk "{ v[NR] = \$1 } END { printf \"min %d ms, median %d ms\", v[1], v[int((NR + 1) / 2)] }"; }
measure "$tavessa" "^Tavessa\$" >/dev/null    # the first start fills the caches of Wine and the file system
t=() b=()
for _ in $(seq "$runs"); do
    t+=("$(measure "$tavessa" "^Tavessa\$")")
    b+=("$(measure "$bare" "Probefenster\$")")
done
echo "startup-time: tavessa.exe $(printf "%s\n" "${t[@]}" | median) (${t[*]})"
echo "startup-time: bare Qt window $(printf "%s\n" "${b[@]}" | median) (${b[*]})"
' startup-time "$here" "${RUNS:-7}"
