# Shared by the scripts in scripts/windows/: where the cache lives, the recipe's hash, and running a command in
# the Debian 13 build root. Sourced, not run.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
recipe=$here/scripts/windows/recipe
cache=${TAVESSA_WINDOWS_CACHE:-/var/cache/tavessa-windows}
root=$cache/trixie-root
mirror=http://deb.debian.org/debian

# The recipe's files decide what the prefixes hold, so their names and contents make the cache key: a changed
# option, version or package gives a new folder, an unchanged recipe finds its old one.
recipe_hash() {
    (cd "$recipe" && LC_ALL=C ls | LC_ALL=C sort | while read -r file; do
        printf '%s\n' "$file"
        cat "$file"
    done) | sha256sum | cut -c1-12
}
hash=$(recipe_hash)
deps=$cache/$hash

# Runs "$@" inside the build root, in a mount namespace of its own: /proc, /dev, apt's package cache, the
# cache folder of this recipe and the source tree appear there at their usual paths, and vanish with the
# command, so two commands in the root at once (a long Qt build and a test) do not unmount each other's.
in_root() {
    mkdir -p "$cache/apt-archives" "$deps" "$root$deps" "$root$here"
    unshare --mount --propagation private -- bash -c '
        set -e
        root=$1 deps=$2 tree=$3 archives=$4
        shift 4
        mount -t proc proc "$root/proc"
        mount --rbind /dev "$root/dev"
        mount --bind "$archives" "$root/var/cache/apt/archives"
        mount --bind "$deps" "$root$deps"
        mount --bind "$tree" "$root$tree"
        exec chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
            DEBIAN_FRONTEND=noninteractive TAVESSA_WINDOWS_JOBS="${TAVESSA_WINDOWS_JOBS:-2}" "$@"
    ' in_root "$root" "$deps" "$here" "$cache/apt-archives" "$@"
}
