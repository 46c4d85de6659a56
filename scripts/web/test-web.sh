#!/usr/bin/env bash
# Checks the browser build in build-web/ (TAVESSA_WEB_BUILD_DIR): the logic suites built for WebAssembly under
# Node.js in the build root, then the page in Debian's chromium, headless, served on 127.0.0.1 only
# (scripts/web/test-browser.py), and that Debian's Firefox ESR draws its main window (scripts/web/test-firefox.py).
# Installs both browsers on this machine when they are missing. Needs root or sudo.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
    exec sudo -E bash "$0" "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build=${TAVESSA_WEB_BUILD_DIR:-$here/build-web}

echo "test-web: the logic suites under Node.js"
in_web_root bash -c 'cd "$1" && ctest --output-on-failure' test-web "$build"

packages=(chromium firefox-esr python3)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "test-web: installing ${missing[*]}"
    apt-get -o DPkg::Lock::Timeout=600 update >/dev/null
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends \
        "${missing[@]}" >/dev/null
fi
echo "test-web: the page in headless Chromium"
python3 "$here/scripts/web/test-browser.py" "$build"
echo "test-web: the page in headless Firefox ESR"
python3 "$here/scripts/web/test-firefox.py" "$build"
