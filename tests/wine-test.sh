#!/usr/bin/env bash
# Runs one cross-built test suite (.exe) under Wine for ctest: prints the suite's results and ends with its exit
# status. The windows platform plugin is chosen by QT_QPA_PLATFORM rather than -platform, which the suites
# without an application object refuse as an unknown option; Wine's offscreen platform hangs. QtTest writes its
# results reliably under Wine only to a file, so they go to one beside the .exe and are printed from there.
# Needs DISPLAY (an X server) and a Wine prefix that `wineboot --init` has set up (WINEPREFIX).
set -uo pipefail
exe=$1
shift
results=${exe%.exe}.txt
rm -f "$results"
# Wine's drive Z: is this machine's root folder.
windows_results="Z:${results//\//\\}"
QT_QPA_PLATFORM=windows wine "$exe" -o "$windows_results,txt" "$@" </dev/null
status=$?
if [ -f "$results" ]; then
    cat "$results"
else
    echo "wine-test: $exe wrote no results (exit status $status)" >&2
    [ "$status" -ne 0 ] || status=1
fi
exit "$status"
