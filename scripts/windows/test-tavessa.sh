#!/usr/bin/env bash
# Cross-builds Tavessa's test suites for 64-bit Windows and runs them under Wine, inside the Debian 13 build root
# that scripts/windows/build-deps.sh made: the suites that make sense on Windows (tests/CMakeLists.txt), each
# through tests/wine-test.sh, on a private Xvfb and in a Wine prefix of their own. Exits non-zero when a suite
# fails. The build folder must lie inside the source tree: TAVESSA_WINDOWS_TEST_DIR, by default
# build-windows-tests. Further arguments are CMake options.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
    exec sudo -E bash "$0" "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build=${TAVESSA_WINDOWS_TEST_DIR:-$here/build-windows-tests}
case "$build" in /*) ;; *) build=$here/$build ;; esac
case "$build/" in
"$here"/*) ;;
*) echo "test-tavessa: $build is not inside $here" >&2; exit 2 ;;
esac
if [ ! -f "$deps/complete" ]; then
    echo "test-tavessa: no finished cache $deps; run scripts/windows/build-deps.sh first" >&2
    exit 1
fi

cd "$here"
started=$(date +%s)
"$here/scripts/windows/in-root.sh" cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" -DTAVESSA_BUILD_TESTS=ON -DTAVESSA_WERROR=ON "$@"
"$here/scripts/windows/in-root.sh" nice -n 10 cmake --build "$build" -j "${TAVESSA_WINDOWS_JOBS:-2}"
built=$(date +%s)
echo "test-tavessa: configured and built in $((built - started)) s"

status=0
"$here/scripts/windows/in-root.sh" bash -uo pipefail -c '
build=$1
# A display number that is free, chosen by Xvfb, so that this run does not meet another X server (the root
# shares the abstract socket names of the machine).
rm -f "$build/xvfb.display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$build/xvfb.display" >"$build/xvfb.log" 2>&1 &
xvfb=$!
cleanup() { wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
for _ in $(seq 100); do
    [ -s "$build/xvfb.display" ] && break
    sleep 0.1
done
[ -s "$build/xvfb.display" ] || { echo "test-tavessa: Xvfb did not start" >&2; cat "$build/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$build/xvfb.display") WINEPREFIX=$build/wine WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml="
echo "test-tavessa: Xvfb on $DISPLAY, Wine prefix $WINEPREFIX"
wineboot --init >"$build/wineboot.log" 2>&1 || { cat "$build/wineboot.log"; exit 1; }
ctest --test-dir "$build" --output-on-failure
' test-tavessa "$build" || status=$?
finished=$(date +%s)
echo "test-tavessa: tests ran in $((finished - built)) s, $((finished - started)) s in all"
exit "$status"
