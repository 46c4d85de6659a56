#!/usr/bin/env bash
# CI: installs a package as a school would, in a fresh minimal root of its Debian release, and checks what the
# administrator sees: the settings start locked, --set-password unlocks them, purge removes the password file.
# Usage: install-test.sh bookworm|trixie PACKAGE.deb. Needs root (debootstrap, chroot, mounts). The minimal
# root is kept in TAVESSA_DEBIAN_CACHE (default /var/cache/tavessa-ci) for the next run; each run installs into
# a fresh copy.
set -euo pipefail
suite=$1
deb=$(realpath "$2")
cache=${TAVESSA_DEBIAN_CACHE:-/var/cache/tavessa-ci}
pristine=$cache/$suite-minbase
root=$cache/$suite-install
mirror=http://deb.debian.org/debian

if ! command -v debootstrap >/dev/null; then
    apt-get -o DPkg::Lock::Timeout=600 update
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends debootstrap
fi
mkdir -p "$cache/apt-archives-$suite"
if [ ! -f "$pristine/etc/debian_version" ]; then
    rm -rf "$pristine" "$pristine.part"
    debootstrap --variant=minbase "$suite" "$pristine.part" "$mirror"
    mv "$pristine.part" "$pristine"
fi
unmount() {
    for mount in var/cache/apt/archives dev/pts dev proc; do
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
mount --bind "$cache/apt-archives-$suite" "$root/var/cache/apt/archives"
cp "$deb" "$root/tmp/"
inside() {
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"
}
fail() {
    echo "install-test ($suite): $*" >&2
    exit 1
}

inside apt-get -o DPkg::Lock::Timeout=600 update -q
installed=$(inside env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
    "/tmp/$(basename "$deb")")
grep -q 'sudo tavessa --set-password' <<<"$installed" || fail "installing did not say how to set the password"
[ -f "$root/usr/share/doc/tavessa/README.Debian" ] || fail "no README.Debian"

# Locked as installed: the documented default of a build from source is no password here.
if locked=$(printf 'pilzen\n' | inside tavessa --check-password --password-stdin 2>&1); then
    fail "the fresh package accepted the public default password"
fi
grep -q 'noch kein Passwort festgelegt' <<<"$locked" || fail "locked for the wrong reason: $locked"

printf 'Kupfer-Kobalt 7\n' | inside tavessa --set-password --password-stdin >/dev/null
[ "$(stat -c '%U:%G %a' "$root/etc/tavessa/access")" = "root:root 644" ] || fail "the password file's rights"
printf 'Kupfer-Kobalt 7\n' | inside tavessa --check-password --password-stdin >/dev/null ||
    fail "the school's password does not open the settings"
if printf 'pilzen\n' | inside tavessa --check-password --password-stdin >/dev/null 2>&1; then
    fail "another password opens the settings"
fi

inside env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q tavessa >/dev/null
[ ! -e "$root/etc/tavessa" ] || fail "purge left /etc/tavessa behind"
echo "install-test ($suite): locked when installed, unlocked by --set-password, password file gone after purge"
