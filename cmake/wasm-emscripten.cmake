# Builds a program for the browser against the static Qt for WebAssembly and libsodium that
# scripts/web/build-deps.sh makes, with Debian's emscripten. Use it inside the Debian 13 build root
# (scripts/web/build-tavessa.sh does), where Debian's Qt 6.8.2 tools (moc, rcc, uic) match the Qt being linked:
#   cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/wasm-emscripten.cmake -DTAVESSA_WEB_DEPS=<cache folder> ...
# The cache folder can also come from the environment variable of the same name.
if(NOT TAVESSA_WEB_DEPS AND DEFINED ENV{TAVESSA_WEB_DEPS})
    set(TAVESSA_WEB_DEPS "$ENV{TAVESSA_WEB_DEPS}")
endif()
if(NOT EXISTS "${TAVESSA_WEB_DEPS}/complete")
    message(FATAL_ERROR "TAVESSA_WEB_DEPS='${TAVESSA_WEB_DEPS}' is not a finished cache folder; "
                        "run scripts/web/build-deps.sh and pass the folder it prints")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TAVESSA_WEB_DEPS)

# Qt's toolchain file loads Emscripten's own from where Debian installs the compiler.
set(QT_CHAINLOAD_TOOLCHAIN_FILE /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
include("${TAVESSA_WEB_DEPS}/prefix-qt/lib/cmake/Qt6/qt.toolchain.cmake")
list(APPEND CMAKE_FIND_ROOT_PATH "${TAVESSA_WEB_DEPS}/prefix-sodium")
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# pkg-config finds the WebAssembly libsodium first, wherever the cache was unpacked. Emscripten's platform file,
# read after this one, points pkg-config at its own folders alone, so the folder goes in through CMake's search
# path, which pkg-config is handed ahead of those.
list(APPEND CMAKE_PREFIX_PATH "${TAVESSA_WEB_DEPS}/prefix-sodium")
set(PKG_CONFIG_USE_CMAKE_PREFIX_PATH ON)
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --define-prefix)

# A static Qt links its platform plugin into the program only if the plugin's CMake targets are loaded, which
# Debian's Qt sources switch off by default.
set(QT_SKIP_AUTO_PLUGIN_INCLUSION OFF)
