#!/usr/bin/env bash
# Makes, once, what the Windows build of Tavessa links against: a static Qt (Core, Gui, Widgets, Test and the
# windows platform plugin) from Debian 13's qtbase source and a static libsodium, both for x86_64-w64-mingw32,
# in a cache folder named by the hash of the recipe in scripts/windows/recipe/. A later run with the same recipe
# finds the folder and is done in seconds; a packed copy at ../shared/windows-qt/<hash>.tar.gz (beside the
# source tree) is unpacked instead of building. Everything is built in a Debian 13 minimal root made with
# debootstrap inside the cache, because the cross build needs Debian 13's Qt 6.8.2 host tools (moc, rcc, uic);
# the same root later cross-builds the program. Needs root (or sudo) on Debian 12 or 13.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
    exec sudo -E bash "$0" "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
shared_tarball=$(cd "$here/.." && pwd)/shared/windows-qt/$hash.tar.gz
tarball=$cache/$hash.tar.gz
start=$SECONDS
# One run at a time per cache: a second one waits, then finds the first one's work done.
mkdir -p "$cache"
exec 9>"$cache/lock"
if ! flock -n 9; then
    echo "windows-deps: waiting for another run on $cache"
    flock 9
fi
times=()
step() { echo "windows-deps: $*"; }
took() { times+=("$1 $(( SECONDS - $2 )) s"); }

# The build root: a Debian 13 minimal system with the cross compiler, CMake and Qt's host tools.
t=$SECONDS
if ! command -v debootstrap >/dev/null; then
    step "installing debootstrap"
    apt-get -o DPkg::Lock::Timeout=600 update
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends debootstrap
fi
if [ ! -f "$root/etc/debian_version" ]; then
    step "making the Debian 13 build root in $root (a few minutes)"
    rm -rf "$root.part"
    debootstrap --variant=minbase trixie "$root.part" "$mirror" >"$cache/debootstrap.log" 2>&1 \
        || { tail -20 "$cache/debootstrap.log"; exit 1; }
    mv "$root.part" "$root"
fi
# Source packages for apt-get source, in the root's own list; the machine's apt configuration stays as it is.
printf 'deb-src %s trixie main\n' "$mirror" >"$root/etc/apt/sources.list.d/tavessa-sources.list"
# Installs into the root whichever of the packages named are missing.
root_packages() {
    local missing
    missing=$(in_root dpkg-query -W -f='${Status} ${Package}\n' "$@" 2>&1 | grep -v '^install ok installed' || true)
    if [ -n "$missing" ] || ! ls "$root"/var/lib/apt/lists/*_source_Sources* >/dev/null 2>&1; then
        step "installing into the root: $*"
        in_root apt-get update >>"$cache/apt.log" 2>&1 || { tail -20 "$cache/apt.log"; exit 1; }
        in_root apt-get install -y --no-install-recommends "$@" >>"$cache/apt.log" 2>&1 \
            || { tail -20 "$cache/apt.log"; exit 1; }
    fi
}
mapfile -t packages < <(grep -v '^#' "$recipe/packages")
root_packages "${packages[@]}"
took root "$t"

if [ -f "$deps/complete" ]; then
    step "cache $deps is complete"
else
    # A packed copy is unpacked beside the cache folder and moved in only when whole and made from this recipe,
    # so a broken download leaves no folder that looks finished.
    rm -rf "$deps/prefix-qt" "$deps/prefix-sodium"
    for packed in "$tarball" "$shared_tarball"; do
        [ -f "$packed" ] || continue
        t=$SECONDS
        step "unpacking $packed"
        rm -rf "$deps.unpack"
        mkdir -p "$deps.unpack" "$deps"
        if ! tar -C "$deps.unpack" -xzf "$packed" || [ "$(cat "$deps.unpack/complete" 2>/dev/null)" != "$hash" ]; then
            step "$packed is damaged or made from another recipe; not used"
            rm -rf "$deps.unpack"
            continue
        fi
        mv "$deps.unpack/prefix-qt" "$deps.unpack/prefix-sodium" "$deps.unpack/sources" "$deps/"
        mv "$deps.unpack/complete" "$deps/complete"
        rm -rf "$deps.unpack"
        [ "$packed" = "$tarball" ] || cp "$packed" "$tarball"
        took unpack "$t"
        break
    done
fi
if [ ! -f "$deps/complete" ]; then
    mkdir -p "$deps/logs"
    # The builds run at the lowest CPU and I/O priority: other people's builds on the machine come first.
    t=$SECONDS
    step "building libsodium (a few minutes; log in $deps/work-sodium)"
    in_root nice -n 19 ionice -c3 bash "$recipe/build-sodium.sh" "$deps/work-sodium" "$deps/prefix-sodium"
    for log in "$deps"/work-sodium/*.log; do cp "$log" "$deps/logs/sodium-$(basename "$log")"; done
    rm -rf "$deps/work-sodium"
    took libsodium "$t"
    t=$SECONDS
    step "building Qt (35 to 90 minutes on two cores; progress: tail -f $deps/work-qt/build.log)"
    in_root nice -n 19 ionice -c3 bash "$recipe/build-qt.sh" "$deps/work-qt" "$deps/prefix-qt"
    for log in "$deps"/work-qt/*.log; do cp "$log" "$deps/logs/qt-$(basename "$log")"; done
    rm -rf "$deps/work-qt"
    took Qt "$t"
    cp "$recipe/sources" "$deps/sources"
    echo "$hash" >"$deps/complete"
fi
# The installers' compilers (NSIS; wixl for the MSI, read back in the tests with msitools' msiinfo), and running
# the programs under Wine on a virtual X server for the tests: keys pressed with xdotool, the screen read back
# with OCR, and the Liberation fonts, since Wine has none of the faces the windows were drawn for. Not part of
# the cached libraries, so not in the recipe.
t=$SECONDS
root_packages nsis wixl msitools wine wine64 xvfb xauth x11-apps x11-utils netpbm xdotool tesseract-ocr tesseract-ocr-eng \
    fonts-liberation
took "test tools" "$t"
if [ ! -f "$tarball" ]; then
    t=$SECONDS
    step "packing $tarball"
    tar -C "$deps" -czf "$tarball.part" prefix-qt prefix-sodium sources complete
    mv "$tarball.part" "$tarball"
    took pack "$t"
fi

step "ready: $deps (Qt $(du -sh "$deps/prefix-qt" | cut -f1), libsodium $(du -sh "$deps/prefix-sodium" | cut -f1)," \
    "packed $(du -h "$tarball" | cut -f1))"
step "to build a program, in the root (scripts/windows/in-root.sh runs a command there):"
echo "  cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE=$here/cmake/mingw-w64-x86_64.cmake -DTAVESSA_WINDOWS_DEPS=$deps ..."
# The second line of `times`: processor time of everything this run started (user and system). Run in this
# shell, not in a $( ) subshell, which would count only its own children.
times_file=$(mktemp)
times >"$times_file"
step "times: ${times[*]}; total $(( SECONDS - start )) s; processor time (user, system) $(tail -n1 "$times_file")"
rm -f "$times_file"
