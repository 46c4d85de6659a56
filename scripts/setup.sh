#!/usr/bin/env bash
# Installs what Tavessa needs on Debian 12, builds it, then starts it (run) or runs the test suite (test).
# Safe to repeat: packages already installed and an up-to-date build are left as they are.
set -euo pipefail

# Further arguments are CMake options for the build, e.g. -DAccessPassword=... -DContactAddress=...
usage() { echo "usage: $0 run|test|build [-DOption=value ...]" >&2; exit 2; }
[ $# -ge 1 ] || usage
action=$1
shift
case "$action" in run|test|build) ;; *) usage ;; esac

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${TAVESSA_BUILD_DIR:-$here/build}

packages=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-translations-l10n libqt6svg6
    fonts-liberation2 fonts-dejavu-core
    xvfb xauth
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
elif [ $# -gt 0 ]; then
    cmake "$build_dir" "$@"
fi
cmake --build "$build_dir" -j2

case "$action" in
run)
    exec "$build_dir/tavessa"
    ;;
test)
    ctest --test-dir "$build_dir" --output-on-failure -j2
    ;;
esac
