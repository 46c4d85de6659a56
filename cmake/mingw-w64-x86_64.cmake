# Cross-builds a program for 64-bit Windows against the static Qt and libsodium that
# scripts/windows/build-deps.sh makes. Use it inside the Debian 13 build root (scripts/windows/in-root.sh), where
# Debian's Qt 6.8.2 tools (moc, rcc, uic) match the Qt being linked:
#   cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DTAVESSA_WINDOWS_DEPS=<cache folder> ...
# The cache folder (the one build-deps.sh prints) can also come from the environment variable of the same name.
include(${CMAKE_CURRENT_LIST_DIR}/../scripts/windows/recipe/mingw-w64.cmake)

if(NOT TAVESSA_WINDOWS_DEPS AND DEFINED ENV{TAVESSA_WINDOWS_DEPS})
    set(TAVESSA_WINDOWS_DEPS "$ENV{TAVESSA_WINDOWS_DEPS}")
endif()
if(NOT EXISTS "${TAVESSA_WINDOWS_DEPS}/complete")
    message(FATAL_ERROR "TAVESSA_WINDOWS_DEPS='${TAVESSA_WINDOWS_DEPS}' is not a finished cache folder; "
                        "run scripts/windows/build-deps.sh and pass the folder it prints")
endif()
# CMake reads this file again for its compiler checks, in a project of their own; they need the folder too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TAVESSA_WINDOWS_DEPS)

list(APPEND CMAKE_FIND_ROOT_PATH "${TAVESSA_WINDOWS_DEPS}/prefix-qt" "${TAVESSA_WINDOWS_DEPS}/prefix-sodium")
list(APPEND CMAKE_PREFIX_PATH "${TAVESSA_WINDOWS_DEPS}/prefix-qt")
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# pkg-config finds only the Windows libsodium, never the build machine's .pc files.
set(ENV{PKG_CONFIG_LIBDIR} "${TAVESSA_WINDOWS_DEPS}/prefix-sodium/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
# The .pc file names the folder libsodium was built into; take the prefix from where the file lies, so an
# unpacked copy of the cache works wherever it is.
set(PKG_CONFIG_ARGN --define-prefix)

# A static Qt links its platform plugin and styles into the program only if their CMake targets are loaded.
# Debian's Qt sources switch that loading off by default (for its own packages); a Windows program needs it.
set(QT_SKIP_AUTO_PLUGIN_INCLUSION OFF)
