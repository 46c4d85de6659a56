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

# Runs "$@" inside the build root with this recipe's cache folder in place of the Windows one.
in_web_root() {
    deps=$web_deps in_root "$@"
}
