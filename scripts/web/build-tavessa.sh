#!/usr/bin/env bash
# Builds Tavessa for the browser into build-web/ (TAVESSA_WEB_BUILD_DIR, inside the source tree, which is all
# the build root sees of this machine's files): tavessa.html, tavessa.js, tavessa.wasm and Qt's qtloader.js,
# the folder a school copies to its web server. Inside the Debian 13 build root, against what
# scripts/web/build-deps.sh made (run that first; scripts/setup.sh web runs both). Further arguments are CMake
# options. The page has no built-in password: the settings open only with the record the school publishes
# beside it as "access".
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
    exec sudo -E bash "$0" "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
build=${TAVESSA_WEB_BUILD_DIR:-$here/build-web}
case "$build/" in
"$here"/*) ;;
*) echo "build-tavessa: $build is not inside $here" >&2; exit 2 ;;
esac
if [ ! -f "$web_deps/complete" ]; then
    echo "build-tavessa: no finished cache $web_deps; run scripts/web/build-deps.sh first" >&2
    exit 1
fi

# The build machine's side: a compiler, Qt Core and libsodium for the password hasher, which runs while
# configuring, Qt's German catalogue and the Liberation fonts, which the page carries inside it.
host_packages=(g++ pkg-config libsodium-dev qt6-base-dev qt6-translations-l10n fonts-liberation)
missing=$(in_web_root dpkg-query -W -f='${Status} ${Package}\n' "${host_packages[@]}" 2>&1 \
    | grep -v '^install ok installed' || true)
if [ -n "$missing" ]; then
    echo "build-tavessa: installing into the root: ${host_packages[*]}"
    in_web_root apt-get update >>"$web_cache/apt.log" 2>&1 || { tail -20 "$web_cache/apt.log"; exit 1; }
    in_web_root apt-get install -y --no-install-recommends "${host_packages[@]}" >>"$web_cache/apt.log" 2>&1 \
        || { tail -20 "$web_cache/apt.log"; exit 1; }
fi

# The compiler's SDK folder is not part of a packed cache; it is made again, as for the Qt build.
in_web_root env TAVESSA_WEB_DEPS="$web_deps" bash -c '
    set -e
    tree=$1 build=$2
    shift 2
    source "$tree/scripts/web/recipe/emsdk.sh" "$TAVESSA_WEB_DEPS/emsdk"
    cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
        -DCMAKE_TOOLCHAIN_FILE="$tree/cmake/wasm-emscripten.cmake" -DAccessPassword= "$@" >/dev/null
    nice -n 10 cmake --build "$build" -j"${TAVESSA_WINDOWS_JOBS:-2}"
' build-tavessa "$here" "$build" "$@"
for file in tavessa.html tavessa.js tavessa.wasm qtloader.js; do
    [ -f "$build/$file" ] || { echo "build-tavessa: $build/$file is missing" >&2; exit 1; }
done
echo "build-tavessa: $build: tavessa.wasm $(stat -c %s "$build/tavessa.wasm") bytes" \
    "($(gzip -9c "$build/tavessa.wasm" | wc -c) with gzip), tavessa.js $(stat -c %s "$build/tavessa.js") bytes"
