#!/usr/bin/env bash
# CI: the Windows build (bash scripts/setup.sh windows: tavessa.exe, its tests under Wine, the smoke run), when
# a built Qt for the current recipe is at hand: finished in the machine's cache, packed there, or packed at
# ../shared/windows-qt/<hash>.tar.gz beside the source tree. Building Qt itself takes 35 to 90 minutes on two
# cores, more than a CI run has beside its other parts, so without one this step says so in one line and is
# skipped. TAVESSA_WINDOWS_BUILD_QT=1 builds Qt here all the same.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$here/scripts/windows/common.sh"
shared=$(cd "$here/.." && pwd)/shared/windows-qt/$hash.tar.gz
if [ -f "$deps/complete" ] || [ -f "$cache/$hash.tar.gz" ] || [ -f "$shared" ] ||
    [ "${TAVESSA_WINDOWS_BUILD_QT:-0}" = 1 ]; then
    exec bash "$here/scripts/setup.sh" windows
fi
echo "windows: SKIPPED: no built Qt for recipe $hash (not in $cache, not at $shared); building it takes 35-90 minutes," \
    "too long for CI: run 'bash scripts/setup.sh windows' once on this machine or put its $cache/$hash.tar.gz at $shared"
