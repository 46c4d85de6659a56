#!/usr/bin/env bash
# Checks the formatting of the project's own C++ against .clang-format and validates the desktop entry and the
# AppStream metainfo. Needs clang-format, desktop-file-utils and appstream.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

start=$SECONDS
failures=0

# The project's own C++, found without git (a CI machine need not have it). Templates (*.h.in) hold CMake
# placeholders that clang-format would split, so they are left out.
mapfile -t sources < <(find access app bench data tests tools trainer ui -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
echo "lint: clang-format on ${#sources[@]} files"
if [ "${#sources[@]}" -eq 0 ]; then
    echo "lint: no C++ sources found"
    failures=$((failures + 1))
fi
if ! clang-format --dry-run -Werror "${sources[@]}"; then
    echo "lint: formatting differs from .clang-format (fix with: clang-format -i FILE)"
    failures=$((failures + 1))
fi

for entry in dist/*.desktop; do
    echo "lint: desktop-file-validate $entry"
    # The validator exits 0 on hints; any error or warning line fails the check.
    report=$(desktop-file-validate "$entry" 2>&1) || failures=$((failures + 1))
    [ -z "$report" ] || echo "$report"
    if grep -qE ': (error|warning):' <<<"$report"; then
        failures=$((failures + 1))
    fi
done

for metainfo in dist/*.metainfo.xml; do
    echo "lint: appstreamcli validate $metainfo"
    appstreamcli validate --no-net "$metainfo" || failures=$((failures + 1))
done

echo "lint: ${failures} failed checks, $((SECONDS - start)) s"
[ "$failures" -eq 0 ]
