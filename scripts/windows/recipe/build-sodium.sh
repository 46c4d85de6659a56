#!/usr/bin/env bash
# Runs inside the Debian 13 build root: builds libsodium from Debian's source as a static library for
# x86_64-w64-mingw32 into $2, in the work folder $1.
set -euo pipefail
work=$1
prefix=$2
recipe=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
version=$(sed -n 's/^libsodium=//p' "$recipe/sources")

rm -rf "$work" "$prefix"
mkdir -p "$work"
cd "$work"
apt-get source --only-source "libsodium=$version" >source.log 2>&1 || { tail -20 source.log; exit 1; }
source_dir=$(find . -maxdepth 1 -type d -name 'libsodium-*' | head -n1)
cd "$source_dir"
# Debian's source carries no generated configure script.
autoreconf -fi >../autoreconf.log 2>&1 || { tail -20 ../autoreconf.log; exit 1; }
./configure --host=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix --prefix="$prefix" \
    --disable-shared --enable-static --disable-dependency-tracking >../configure.log 2>&1 \
    || { tail -30 ../configure.log; exit 1; }
make -j"${TAVESSA_WINDOWS_JOBS:-2}" >../build.log 2>&1 || { tail -30 ../build.log; exit 1; }
make install >../install.log 2>&1 || { tail -20 ../install.log; exit 1; }
