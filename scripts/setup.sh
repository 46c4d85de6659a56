#!/usr/bin/env bash
# Installs what Tavessa needs on Debian 12 or 13, builds it, then starts it (run) or runs the test suite (test);
# package builds the Debian package tavessa_<version>_<arch>.deb in its own folder and checks it with lintian;
# windows cross-builds build-windows/tavessa.exe and the installer tavessa-setup.exe for 64-bit Windows and
# checks them under Wine (scripts/windows/, needs root or sudo); web builds the browser version in build-web/
# and checks it in headless Chromium (scripts/web/, needs root or sudo).
# Safe to repeat: packages already installed and an up-to-date build are left as they are.
set -euo pipefail

# Further arguments are CMake options for the build, e.g. -DAccessPassword=... -DContactAddress=...
usage() { echo "usage: $0 run|test|build|package|windows|web [-DOption=value ...]" >&2; exit 2; }
[ $# -ge 1 ] || usage
action=$1
shift
case "$action" in run|test|build|package|windows|web) ;; *) usage ;; esac

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The Windows build has a build root and packages of its own, apart from this machine's.
# It builds the libraries once (an hour or more the first time), then the program and its installer
# build-windows/tavessa-setup.exe, and checks both under Wine: the test suites built for Windows, the smoke test
# of the program and a silent install, upgrade and uninstall.
if [ "$action" = windows ]; then
    bash "$here/scripts/windows/build-deps.sh"
    bash "$here/scripts/windows/build-tavessa.sh" "$@"
    bash "$here/scripts/windows/build-installer.sh"
    bash "$here/scripts/windows/test-tavessa.sh"
    bash "$here/scripts/windows/run-tavessa.sh"
    exec bash "$here/scripts/windows/test-installer.sh"
fi
# The browser build has the same build root; it builds Qt for WebAssembly once (minutes to an hour or more),
# then build-web/, the folder a school copies to its web server, and checks it under Node.js and in headless
# Chromium (scripts/web/).
if [ "$action" = web ]; then
    bash "$here/scripts/web/build-deps.sh"
    bash "$here/scripts/web/build-tavessa.sh" "$@"
    exec bash "$here/scripts/web/test-web.sh"
fi
build_dir=${TAVESSA_BUILD_DIR:-$here/build}

# The Liberation fonts are fonts-liberation2 on Debian 12; Debian 13 ships them as fonts-liberation, with
# fonts-liberation2 only a transitional package.
release=$(. /etc/os-release 2>/dev/null && echo "${VERSION_ID%%.*}")
liberation=fonts-liberation2
if [ "${release:-12}" -ge 13 ] 2>/dev/null; then
    liberation=fonts-liberation
fi

packages=(
    g++ cmake ninja-build                  # compiler and build
    qt6-base-dev qt6-base-dev-tools        # Qt Core/Gui/Widgets/Test, moc and uic
    libsodium-dev pkg-config               # the settings password: Argon2id hashes
    qt6-translations-l10n                  # Qt's German catalogue for the toolkit's texts
    "$liberation" fonts-dejavu-core       # the window fonts and their fallback
    xvfb xauth                             # tests that need a real X server
    xdotool x11-utils                      # real X input (queued-input test), xprop (window class test)
    clang-format desktop-file-utils appstream   # scripts/ci/lint.sh
    dbus at-spi2-core python3-pyatspi      # tests/atspi_check.py: the running program read over AT-SPI
)
# Only the package build needs these (deploy): hardening flags and shlibdeps, lintian and the desktop checks.
if [ "$action" = package ]; then
    packages+=(dpkg-dev file lintian desktop-file-utils appstream)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    # Wait for another apt run on the same machine instead of failing at once.
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y \
        --no-install-recommends "${missing[@]}"
fi

if [ "$action" = package ]; then
    # A release build of its own with Debian's hardening flags, without the tests; warnings do not stop it.
    # What schools install has no password anyone could look up: none is built in (AccessPassword empty)
    # unless one is given here, and the settings stay locked until the school sets its own.
    package_dir=${TAVESSA_PACKAGE_DIR:-$build_dir-package}
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    cmake -S "$here" -B "$package_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVESSA_BUILD_TESTS=OFF \
        -DTAVESSA_WERROR=OFF \
        -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
        -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" -DAccessPassword= "$@"
    cmake --build "$package_dir" -j2
    rm -f "$package_dir"/tavessa_*.deb
    (cd "$package_dir" && cpack -G DEB)
    deb=$(ls "$package_dir"/tavessa_*.deb)
    lintian --fail-on error --info "$deb"
    echo "Package: $deb"
    exit 0
fi

# A build folder keeps the generator it was made with; one made by hand with another generator is used as it
# is, and a half-made one (no generator recorded) is configured afresh with Ninja.
cache=$build_dir/CMakeCache.txt
generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$cache" 2>/dev/null || true)
if [ -z "$generator" ]; then
    rm -f "$cache"
    rm -rf "$build_dir/CMakeFiles"
    cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
elif [ $# -gt 0 ]; then
    cmake "$build_dir" "$@"
fi
config=()
multi_config=$(sed -n 's/^CMAKE_CONFIGURATION_TYPES:STRING=//p' "$cache")
if [ -n "$multi_config" ]; then
    config=(--config RelWithDebInfo)
fi
cmake --build "$build_dir" -j2 "${config[@]}"

case "$action" in
run)
    if [ -n "$multi_config" ]; then
        exec "$build_dir/RelWithDebInfo/tavessa"
    fi
    exec "$build_dir/tavessa"
    ;;
test)
    ctest --test-dir "$build_dir" --output-on-failure -j2 "${config[@]/--config/-C}"
    ;;
esac
