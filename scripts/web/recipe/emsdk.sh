#!/usr/bin/env bash
# Sourced inside the Debian 13 build root: points Qt's build at Debian's emscripten. Qt's CMake looks for an
# Emscripten SDK folder ($EMSDK) whose .emscripten file names the compiler's folder; Debian installs the
# compiler without one, so a small folder with that file and a link stands in for it. The system libraries
# come built in Debian's package (its cache is frozen), so nothing of Emscripten's own is built here.
emsdk_folder=$1
mkdir -p "$emsdk_folder"
printf "EMSCRIPTEN_ROOT = 'upstream'\n" >"$emsdk_folder/.emscripten"
ln -sfn /usr/share/emscripten "$emsdk_folder/upstream"
export EMSDK=$emsdk_folder
