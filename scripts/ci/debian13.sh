#!/usr/bin/env bash
# CI: the README's test command, the program under GNOME's and KDE's compositors (wayland-desktops.sh) and the
# package with its lintian check again on Debian 13, in a minimal root made with debootstrap (this machine runs
# Debian 12). Needs root, for debootstrap, chroot and mounts.
# The minimal root and the packages apt downloads into it are kept in TAVESSA_DEBIAN13_CACHE (default
# /var/cache/tavessa-ci) and reused by the next run on the same machine; each run works in a fresh copy.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cache=${TAVESSA_DEBIAN13_CACHE:-/var/cache/tavessa-ci}
pristine=$cache/trixie-minbase
root=$cache/trixie-root
mirror=http://deb.debian.org/debian
start=$SECONDS

if ! command -v debootstrap >/dev/null; then
    apt-get -o DPkg::Lock::Timeout=600 update
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends debootstrap
fi
mkdir -p "$cache/apt-archives"
if [ ! -f "$pristine/etc/debian_version" ]; then
    rm -rf "$pristine" "$pristine.part"
    debootstrap --variant=minbase trixie "$pristine.part" "$mirror"
    mv "$pristine.part" "$pristine"
fi
made=$SECONDS

unmount() {
    for mount in var/cache/apt/archives dev/shm dev/pts dev proc; do
        umount "$root/$mount" 2>/dev/null || true
    done
}
unmount
rm -rf "$root"
cp -a "$pristine" "$root"
trap unmount EXIT
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
# Shared memory of its own for the nested compositors and the program's Wayland buffers.
mount -t tmpfs -o mode=1777,size=256m tmpfs "$root/dev/shm"
mount --bind "$cache/apt-archives" "$root/var/cache/apt/archives"
# The tree as it is, without this machine's build folders.
mkdir "$root/src"
tar -C "$here" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$root/src" -xf -

inside() {
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 CI=true "$@"
}
inside bash /src/scripts/setup.sh test -DTAVESSA_WERROR=ON
tested=$SECONDS
# Mutter 48, KWin 6 and Qt 6.8, with the build just made. A failure there is reported at the end, after the
# package checks; the pictures and logs are copied out in any case.
desktops_failed=false
inside bash /src/scripts/ci/wayland-desktops.sh || desktops_failed=true
rm -rf "$here/build-debian13"
mkdir -p "$here/build-debian13"
cp -a "$root/src/build/wayland-desktop-shots" "$here/build-debian13/" 2>/dev/null || true
desktops_done=$SECONDS
inside bash /src/scripts/setup.sh package
# AppStream 1.0 is stricter than Debian 12's 0.16; the desktop entry is checked again with this release's tools.
inside appstreamcli validate --no-net /src/dist/de.tavessa.Tavessa.metainfo.xml
inside desktop-file-validate /src/dist/de.tavessa.Tavessa.desktop
cp "$root"/src/build-package/tavessa_*.deb "$here/build-debian13/"
installed=$SECONDS
bash "$here/scripts/ci/install-test.sh" trixie "$(ls "$here"/build-debian13/tavessa_*.deb)"
echo "debian13: minimal root $((made - start)) s, test command $((tested - made)) s," \
    "mutter and KWin $((desktops_done - tested)) s, package $((installed - desktops_done)) s," \
    "install test $((SECONDS - installed)) s;" \
    "package in build-debian13/: $(cd "$here/build-debian13" && ls tavessa_*.deb)"
if $desktops_failed; then
    echo "debian13: checks under mutter and KWin failed; pictures and logs in build-debian13/wayland-desktop-shots/" >&2
    exit 1
fi
