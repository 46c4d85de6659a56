#!/usr/bin/env bash
# Makes, once, what the browser build of Tavessa links against: a static, single-threaded Qt for WebAssembly
# (Core, Gui, Widgets, Test and the wasm platform plugin) from Debian 13's qtbase source and a static libsodium,
# both built with Debian 13's emscripten, in a cache folder named by the hash of scripts/web/recipe/. A later
# run with the same recipe finds the folder and is done in seconds; a packed copy at
# ../shared/web-qt/<hash>.tar.gz (beside the source tree) is unpacked instead of building. A run that was
# stopped goes on where it stopped. Everything happens in the Debian 13 build root of the Windows build
# (scripts/windows/), made here with debootstrap when it is missing. Needs root (or sudo) on Debian 12 or 13.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
    exec sudo -E bash "$0" "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
shared_tarball=$(cd "$here/.." && pwd)/shared/web-qt/$web_hash.tar.gz
tarball=$web_cache/$web_hash.tar.gz
start=$SECONDS
mkdir -p "$web_cache" "$cache"
exec 9>"$web_cache/lock"
if ! flock -n 9; then
    echo "web-deps: waiting for another run on $web_cache"
    flock 9
fi
step() { echo "web-deps: $*"; }

if ! command -v debootstrap >/dev/null; then
    step "installing debootstrap"
    apt-get -o DPkg::Lock::Timeout=600 update
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends debootstrap
fi
# The root is shared with the Windows build; whichever comes first makes it, one at a time.
exec 8>"$cache/root.lock"
flock 8
if [ ! -f "$root/etc/debian_version" ]; then
    step "making the Debian 13 build root in $root (a few minutes)"
    rm -rf "$root.part"
    debootstrap --variant=minbase trixie "$root.part" "$mirror" >"$cache/debootstrap.log" 2>&1 \
        || { tail -20 "$cache/debootstrap.log"; exit 1; }
    mv "$root.part" "$root"
fi
printf 'deb-src %s trixie main\n' "$mirror" >"$root/etc/apt/sources.list.d/tavessa-sources.list"
mapfile -t packages < <(grep -v '^#' "$web_recipe/packages")
missing=$(in_web_root dpkg-query -W -f='${Status} ${Package}\n' "${packages[@]}" 2>&1 | grep -v '^install ok installed' || true)
if [ -n "$missing" ] || ! ls "$root"/var/lib/apt/lists/*_source_Sources* >/dev/null 2>&1; then
    step "installing into the root: ${packages[*]}"
    in_web_root apt-get -o DPkg::Lock::Timeout=600 update >>"$web_cache/apt.log" 2>&1 || { tail -20 "$web_cache/apt.log"; exit 1; }
    in_web_root apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${packages[@]}" >>"$web_cache/apt.log" 2>&1 \
        || { tail -20 "$web_cache/apt.log"; exit 1; }
fi
flock -u 8

if [ ! -f "$web_deps/complete" ]; then
    for packed in "$tarball" "$shared_tarball"; do
        [ -f "$packed" ] || continue
        step "unpacking $packed"
        rm -rf "$web_deps.unpack"
        mkdir -p "$web_deps.unpack"
        if ! tar -C "$web_deps.unpack" -xzf "$packed" || [ "$(cat "$web_deps.unpack/complete" 2>/dev/null)" != "$web_hash" ]; then
            step "$packed is damaged or made from another recipe; not used"
            rm -rf "$web_deps.unpack"
            continue
        fi
        rm -rf "$web_deps/prefix-qt" "$web_deps/prefix-sodium"
        mv "$web_deps.unpack/prefix-qt" "$web_deps.unpack/prefix-sodium" "$web_deps.unpack/sources" "$web_deps/"
        mv "$web_deps.unpack/complete" "$web_deps/complete"
        rm -rf "$web_deps.unpack"
        [ "$packed" = "$tarball" ] || cp "$packed" "$tarball"
        break
    done
fi
if [ ! -f "$web_deps/complete" ]; then
    emsdk=$web_deps/emsdk
    if [ ! -f "$web_deps/prefix-sodium/lib/libsodium.a" ]; then
        t=$SECONDS
        step "building libsodium (a few minutes; log in $web_deps/work-sodium)"
        in_web_root nice -n 19 ionice -c3 bash "$web_recipe/build-sodium.sh" "$web_deps/work-sodium" \
            "$web_deps/prefix-sodium" "$emsdk"
        step "libsodium took $((SECONDS - t)) s"
    fi
    t=$SECONDS
    step "building Qt (6 minutes on an idle machine of ours, over an hour on a slow or busy one; progress: $web_deps/work-qt/build.log)"
    in_web_root nice -n 19 ionice -c3 bash "$web_recipe/build-qt.sh" "$web_deps/work-qt" "$web_deps/prefix-qt" "$emsdk"
    step "Qt took $((SECONDS - t)) s"
    mkdir -p "$web_deps/logs"
    cp "$web_deps"/work-qt/*.log "$web_deps/logs/"
    rm -rf "$web_deps/work-qt" "$web_deps/work-sodium"
    cp "$web_recipe/sources" "$web_deps/sources"
    echo "$web_hash" >"$web_deps/complete"
fi
if [ ! -f "$tarball" ]; then
    step "packing $tarball"
    tar -C "$web_deps" -czf "$tarball.part" prefix-qt prefix-sodium sources complete
    mv "$tarball.part" "$tarball"
fi
step "ready: $web_deps (Qt $(du -sh "$web_deps/prefix-qt" | cut -f1), packed $(du -h "$tarball" | cut -f1)); $((SECONDS - start)) s"
