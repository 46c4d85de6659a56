#!/usr/bin/env bash
# Runs inside the Debian 13 build root: builds a static Qt for x86_64-w64-mingw32 from Debian's qtbase source
# (Debian's patches applied) into $2, in the work folder $1. Debian's own Qt 6.8.2 tools (moc, rcc, uic, syncqt)
# do the host side, so nothing is built twice.
set -euo pipefail
work=$1
prefix=$2
recipe=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
version=$(sed -n 's/^qt6-base=//p' "$recipe/sources")

rm -rf "$work" "$prefix"
mkdir -p "$work"
cd "$work"
apt-get source --only-source "qt6-base=$version" >source.log 2>&1 || { tail -20 source.log; exit 1; }
source_dir=$(find . -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)

# Only what a Widgets program with the windows platform plugin needs: Core, Gui, Widgets, Test; no SQL,
# network, D-Bus, printing or OpenGL. Drawing stays with the raster engine and GDI/DirectWrite; Direct2D is
# switched on only because the windows plugin's configuration expects it, without the 1.1 additions Debian's
# MinGW headers lack. Debian's source has no wintab, so no tablet events. The C and C++ runtimes and winpthreads
# are linked statically (static_runtime), so a program is one .exe with no DLLs beside it. zlib, PCRE2, libpng
# and HarfBuzz come from Qt's own copies, built into the library.
cmake -S "$source_dir" -B build -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$recipe/mingw-w64.cmake" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF \
    -DFEATURE_static_runtime=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF \
    -DFEATURE_pkg_config=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_dynamicgl=OFF \
    -DFEATURE_direct2d=ON -DFEATURE_direct2d1_1=OFF \
    -DFEATURE_tabletevent=OFF \
    -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_freetype=OFF -DFEATURE_fontconfig=OFF \
    -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_accessibility=ON -DFEATURE_style_windowsvista=ON -DFEATURE_style_windows11=ON \
    >configure.log 2>&1 || { tail -40 configure.log; exit 1; }
cmake --build build -j"${TAVESSA_WINDOWS_JOBS:-2}" >build.log 2>&1 || { grep -m5 -B2 -A8 'FAILED' build.log; exit 1; }
cmake --install build >install.log 2>&1 || { tail -20 install.log; exit 1; }
