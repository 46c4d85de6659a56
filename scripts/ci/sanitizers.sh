#!/usr/bin/env bash
# Builds the project in a second folder with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer and
# runs the whole test suite there. Any sanitizer report fails the run.
# The folder is TAVESSA_ASAN_BUILD_DIR, by default build-asan beside build; TAVESSA_RANDOM_ACTIONS sets the
# number of random actions per seed (10000 here, two seeds).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build_dir=${TAVESSA_ASAN_BUILD_DIR:-$here/build-asan}
start=$SECONDS

flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S "$here" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" "$@"
elif [ $# -gt 0 ]; then
    cmake "$build_dir" "$@"
fi
cmake --build "$build_dir" -j2
built=$SECONDS

# Reports go to the test logs as well as to files, so they can be counted even when a test still passes.
log_dir="$build_dir/sanitizer-logs"
rm -rf "$log_dir"
mkdir -p "$log_dir"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:log_path=$log_dir/asan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$log_dir/ubsan"
export LSAN_OPTIONS="suppressions=$here/scripts/ci/lsan.supp:print_suppressions=0"
export TAVESSA_RANDOM_ACTIONS=${TAVESSA_RANDOM_ACTIONS:-10000}

status=0
ctest --test-dir "$build_dir" --output-on-failure -j2 | tee "$log_dir/ctest.txt" || status=$?

# The figures of the random-action and queued-input tests, which ctest shows only for a failing test.
grep -hE 'random actions:|reached:|queued input:|press on' "$build_dir/Testing/Temporary/LastTest.log" \
    | cut -c1-300 || true

summary=$(grep -E '^[0-9]+% tests passed' "$log_dir/ctest.txt" || echo "no summary")
reports=$(cat "$log_dir"/asan.* "$log_dir"/ubsan.* 2>/dev/null | grep -cE 'ERROR: (Address|Leak)Sanitizer|runtime error:' || true)
echo "sanitizers: $summary; sanitizer reports: $reports; build $((built - start)) s, tests $((SECONDS - built)) s"
if [ "$reports" -gt 0 ]; then
    cat "$log_dir"/asan.* "$log_dir"/ubsan.* 2>/dev/null | head -200
    status=1
fi
exit "$status"
