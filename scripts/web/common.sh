# Shared by the scripts in scripts/web/: the recipe's hash, its cache folder and running a command in the
# Debian 13 build root, the same root that the Windows build uses (scripts/windows/common.sh). Sourced, not run.
source "$(dirname "${BASH_SOURCE[0]}")/../windows/common.sh"
web_recipe=$here/scripts/web/recipe
web_cache=${TAVESSA_WEB_CACHE:-/var/cache/tavessa-web}
web_hash=$(cd "$web_recipe" && LC_ALL=C ls | LC_ALL=C sort | while read -r file; do
    printf '%s\n' "$file"
    cat "$file"
done | sha256sum | cut -c1-12)
web_deps=$web_cache/$web_hash

# Runs "$@" inside the build root with this recipe's cache folder and the source tree at their usual paths, in
# a mount namespace of its own, as in_root does for the Windows build.
in_web_root() {
    mkdir -p "$cache/apt-archives" "$web_deps" "$root$web_deps" "$root$here"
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
            DEBIAN_FRONTEND=noninteractive TAVESSA_WEB_JOBS="${TAVESSA_WEB_JOBS:-2}" "$@"
    ' in_web_root "$root" "$web_deps" "$here" "$cache/apt-archives" "$@"
}
