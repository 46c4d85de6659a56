#!/usr/bin/env bash
# Runs a command inside the Debian 13 build root that scripts/windows/build-deps.sh made, in the current folder
# when it lies in the source tree (the tree and the cache folder keep their paths there), with
# TAVESSA_WINDOWS_DEPS set to the cache folder of the current recipe. Without a command: a shell.
#   scripts/windows/in-root.sh cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
    exec sudo -E bash "$0" "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
if [ ! -f "$deps/complete" ]; then
    echo "in-root: no finished cache $deps; run scripts/windows/build-deps.sh first" >&2
    exit 1
fi
folder=$PWD
case "$folder/" in "$here"/*) ;; *) folder=$here ;; esac
[ $# -gt 0 ] || set -- bash
in_root env TAVESSA_WINDOWS_DEPS="$deps" bash -c 'cd "$1" && shift && exec "$@"' in-root "$folder" "$@"
