#!/usr/bin/env bash
# CI: the browser build (bash scripts/setup.sh web: the page, the logic suites under Node.js and the checks in
# headless Chromium and Firefox), when a built Qt for WebAssembly for the current recipe is at hand: finished in
# the machine's cache, packed there, or packed at ../shared/web-qt/<hash>.tar.gz beside the source tree.
# Building that Qt takes 60 to 90 minutes on two cores, more than a CI run has beside its other parts, so without
# one this step says so in one line and is skipped. TAVESSA_WEB_BUILD_QT=1 builds it here all the same.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$here/scripts/web/common.sh"
shared=$(cd "$here/.." && pwd)/shared/web-qt/$web_hash.tar.gz
if [ -f "$web_deps/complete" ] || [ -f "$web_cache/$web_hash.tar.gz" ] || [ -f "$shared" ] ||
    [ "${TAVESSA_WEB_BUILD_QT:-0}" = 1 ]; then
    exec bash "$here/scripts/setup.sh" web
fi
echo "web: SKIPPED: no built Qt for WebAssembly for recipe $web_hash (not in $web_cache, not at $shared); building it" \
    "takes 60-90 minutes, too long for CI: run 'bash scripts/setup.sh web' once on this machine or put its" \
    "$web_cache/$web_hash.tar.gz at $shared"
