#!/usr/bin/env bash
# Runs inside the Debian 13 build root: builds a static, single-threaded Qt for WebAssembly from Debian's qtbase
# source (Debian's patches applied) with Debian's emscripten into $2, in the work folder $1 ($3: the Emscripten
# SDK folder). Debian's own Qt 6.8.2 tools (moc, rcc, uic, syncqt) do the host side. A run that was stopped
# goes on where it stopped: configuring and building take more than an hour on two cores.
set -euo pipefail
work=$1
prefix=$2
recipe=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$recipe/emsdk.sh" "$3"
version=$(sed -n 's/^qt6-base=//p' "$recipe/sources")

mkdir -p "$work"
cd "$work"
if [ ! -f source.done ]; then
    rm -rf qt6-base-* build
    apt-get source --only-source "qt6-base=$version" >source.log 2>&1 || { tail -20 source.log; exit 1; }
    touch source.done
fi
source_dir=$(find . -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)

# Only what a Widgets program needs in a browser: Core, Gui, Widgets, Test and the wasm platform plugin, with
# accessibility; no SQL, network, D-Bus, printing, threads or ICU. The wasm platform plugin does not compile
# without OpenGL, so that stays on. zlib, PCRE2, libpng, HarfBuzz and FreeType come from Qt's own copies. Debian
# turns the automatic inclusion of plugins off; a program needs it to get the wasm platform plugin.
if [ ! -f configure.done ]; then
    rm -rf build
    cmake -S "$source_dir" -B build -G Ninja \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_QMAKE_TARGET_MKSPEC=wasm-emscripten \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_SHARED_LIBS=OFF \
        -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
        -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF \
        -DQT_SKIP_AUTO_PLUGIN_INCLUSION=OFF \
        -DFEATURE_pkg_config=OFF \
        -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
        -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_thread=OFF \
        -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_fontconfig=OFF \
        -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
        -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_freetype=OFF \
        -DFEATURE_accessibility=ON \
        >configure.log 2>&1 || { tail -40 configure.log; exit 1; }
    touch configure.done
fi
cmake --build build -j"${TAVESSA_WEB_JOBS:-2}" >>build.log 2>&1 || { grep -m5 -B2 -A8 'FAILED' build.log; exit 1; }
rm -rf "$prefix"
cmake --install build >install.log 2>&1 || { tail -20 install.log; exit 1; }
