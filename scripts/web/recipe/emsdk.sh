#!/usr/bin/env bash
# Sourced inside the Debian 13 build root: points Qt's build at Debian's emscripten. Qt's CMake looks for an
# Emscripten SDK folder ($EMSDK) whose .emscripten file names the compiler's folder; Debian installs the
# compiler without one, so a small folder with that file and a link stands in for it. Emscripten's cache of
# built system libraries lives beside it, filled on the first compile.
emsdk_folder=$1
mkdir -p "$emsdk_folder/cache"
printf "EMSCRIPTEN_ROOT = 'upstream'\n" >"$emsdk_folder/.emscripten"
ln -sfn /usr/share/emscripten "$emsdk_folder/upstream"
export EMSDK=$emsdk_folder EM_CACHE=$emsdk_folder/cache
