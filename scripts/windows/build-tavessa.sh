#!/usr/bin/env bash
# Cross-builds Tavessa for 64-bit Windows into one static tavessa.exe, inside the Debian 13 build root that
# scripts/windows/build-deps.sh made (run that first; scripts/setup.sh windows runs both). Further arguments
# are CMake options, e.g. -DContactAddress=... What schools get has no built-in password (as the Debian package):
# the settings stay locked until an administrator sets one with tavessa --set-password.
# The build folder must lie inside the source tree, which is all the root sees of this machine's files:
# TAVESSA_WINDOWS_BUILD_DIR, by default build-windows.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
    exec sudo -E bash "$0" "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build=${TAVESSA_WINDOWS_BUILD_DIR:-$here/build-windows}
case "$build/" in
"$here"/*) ;;
*) echo "build-tavessa: $build is not inside $here" >&2; exit 2 ;;
esac
if [ ! -f "$deps/complete" ]; then
    echo "build-tavessa: no finished cache $deps; run scripts/windows/build-deps.sh first" >&2
    exit 1
fi

# The build machine's side of the build: a compiler, Qt Core and libsodium for the password hasher, which
# runs while configuring; Qt's German catalogue and ImageMagick for the program icon.
host_packages=(g++ pkg-config libsodium-dev qt6-base-dev qt6-translations-l10n imagemagick)
missing=$(in_root dpkg-query -W -f='${Status} ${Package}\n' "${host_packages[@]}" 2>&1 \
    | grep -v '^install ok installed' || true)
if [ -n "$missing" ]; then
    echo "build-tavessa: installing into the root: ${host_packages[*]}"
    in_root apt-get update >>"$cache/apt.log" 2>&1 || { tail -20 "$cache/apt.log"; exit 1; }
    in_root apt-get install -y --no-install-recommends "${host_packages[@]}" >>"$cache/apt.log" 2>&1 \
        || { tail -20 "$cache/apt.log"; exit 1; }
fi

cd "$here"
"$here/scripts/windows/in-root.sh" cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" -DTAVESSA_BUILD_TESTS=OFF -DAccessPassword= "$@"
"$here/scripts/windows/in-root.sh" nice -n 10 cmake --build "$build"
echo "build-tavessa: $build/tavessa.exe, $(stat -c %s "$build/tavessa.exe") bytes; $build/tavessa.com, $(stat -c %s "$build/tavessa.com") bytes"
