#!/usr/bin/env bash
# CI: no program, object, generated header or test source holds the deployment password in clear. The tests type
# a password of their own and the program keeps only a hash, so any trace of the build's AccessPassword outside
# CMakeCache.txt is a leak.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
build_dir=${TAVESSA_BUILD_DIR:-build}
password=$(sed -n 's/^AccessPassword:STRING=//p' "$build_dir/CMakeCache.txt")
if [ -z "$password" ]; then
    echo "password-leak: no AccessPassword in $build_dir/CMakeCache.txt"
    exit 1
fi
mapfile -t leaks < <(grep -rlaF --exclude=CMakeCache.txt --exclude-dir=CMakeFiles -- "$password" \
    "$build_dir" tests bench || true)
if [ ${#leaks[@]} -gt 0 ]; then
    echo "password-leak: the deployment password is in clear in:"
    printf '  %s\n' "${leaks[@]}"
    exit 1
fi
echo "password-leak: the deployment password is in no file of $build_dir, tests/ or bench/"
