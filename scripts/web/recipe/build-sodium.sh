#!/usr/bin/env bash
# Runs inside the Debian 13 build root: builds libsodium from Debian's source as a static WebAssembly library
# with Debian's emscripten into $2, in the work folder $1 ($3: the Emscripten SDK folder).
set -euo pipefail
work=$1
prefix=$2
recipe=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$recipe/emsdk.sh" "$3"
version=$(sed -n 's/^libsodium=//p' "$recipe/sources")

rm -rf "$work" "$prefix"
mkdir -p "$work"
cd "$work"
apt-get source --only-source "libsodium=$version" >source.log 2>&1 || { tail -20 source.log; exit 1; }
source_dir=$(find . -maxdepth 1 -type d -name 'libsodium-*' | head -n1)
cd "$source_dir"
# Debian's source carries no generated configure script. Single-threaded and without the assembly
# implementations, as a browser page runs it; the minimal build keeps only what crypto_pwhash needs and more.
autoreconf -fi >../autoreconf.log 2>&1 || { tail -20 ../autoreconf.log; exit 1; }
emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" --disable-shared --enable-static \
    --disable-ssp --disable-asm --without-pthreads --disable-dependency-tracking \
    CFLAGS="-O2" >../configure.log 2>&1 || { tail -30 ../configure.log; exit 1; }
emmake make -j"${TAVESSA_WEB_JOBS:-2}" >../build.log 2>&1 || { tail -30 ../build.log; exit 1; }
emmake make install >../install.log 2>&1 || { tail -20 ../install.log; exit 1; }
