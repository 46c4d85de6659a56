#!/usr/bin/env bash
# CI: the browser build (bash scripts/setup.sh web: the page, the logic suites under Node.js and the checks in
# headless Chromium and Firefox). It needs a built Qt for WebAssembly for the current recipe: finished in the
# machine's cache, packed there, or packed at ../shared/web-qt/<hash>.tar.gz beside the source tree. Without one
# it builds that Qt first (about 8 minutes on an idle machine of ours, over an hour on a slow or busy one), but
# only within the time the run has left: .ci/run sets TAVESSA_CI_DEADLINE (seconds since the epoch) for the end
# of its last step, and a Qt that is not built by then, less the time the page's build and checks need, is
# stopped and this step says so in one line and is skipped; a later run on the same machine goes on where it
# stopped. TAVESSA_WEB_BUILD_QT=0 skips the build of Qt, 1 builds it whatever the time.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$here/scripts/web/common.sh"
shared=$(cd "$here/.." && pwd)/shared/web-qt/$web_hash.tar.gz
# The page's build, the Node.js suites, Chromium and Firefox: 12 minutes on our slowest machine.
checks_reserve=$((20 * 60))
skip() {
    echo "web: SKIPPED: no built Qt for WebAssembly for recipe $web_hash (not in $web_cache, not at $shared): $*"
    exit 0
}
if [ ! -f "$web_deps/complete" ] && [ ! -f "$web_cache/$web_hash.tar.gz" ] && [ ! -f "$shared" ]; then
    build=${TAVESSA_WEB_BUILD_QT:-}
    [ "$build" != 0 ] || skip "TAVESSA_WEB_BUILD_QT=0"
    if [ "$build" != 1 ] && [ -n "${TAVESSA_CI_DEADLINE:-}" ]; then
        left=$((TAVESSA_CI_DEADLINE - $(date +%s) - checks_reserve))
        [ "$left" -ge 300 ] || skip "only $((left / 60)) minutes left to build it in this run"
        echo "web: building Qt for WebAssembly, for at most $((left / 60)) minutes"
        status=0
        timeout --kill-after=60 "$left" bash "$here/scripts/web/build-deps.sh" || status=$?
        if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
            skip "building it took more than the $((left / 60)) minutes this run had left; run" \
                "'bash scripts/setup.sh web' once on this machine or put its $web_cache/$web_hash.tar.gz at $shared"
        fi
        [ "$status" -eq 0 ] || exit "$status"
    fi
fi
exec bash "$here/scripts/setup.sh" web
