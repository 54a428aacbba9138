#!/usr/bin/env bash
# Sets up what is missing, then builds and runs every test: an optimised
# build (with the benchmarks, built but not run), one under AddressSanitizer
# and UndefinedBehaviorSanitizer, the threaded code under ThreadSanitizer, and
# a short run of every fuzz target.
# Ends with the time each phase took.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

phases=()
phase_start=$SECONDS
phase_done() {
  phases+=("$(printf '%-28s %5d s' "$1" $((SECONDS - phase_start)))")
  phase_start=$SECONDS
}
report() {
  echo "== time by phase (${jobs} cores)"
  printf '%s\n' "${phases[@]}"
  printf '%-28s %5d s\n' "all" "$SECONDS"
}
trap report EXIT

deps=$("$here/tools/setup-deps.sh")
phase_done "set-up"

# Each tree builds what its run needs, the ThreadSanitizer tree only the
# threaded code's tests. The optimised tree also builds the benchmarks, so
# that one that no longer compiles fails here though none runs, and compiles
# every target built in batches as one batch, syntax only (one_batch_check),
# so that two files' private names clash here and not in a later batch.
build() {
  local dir=$1 targets=$2; shift 2
  cmake -S "$here" -B "$dir" -G Ninja -DBORKWIN_DEPS_DIR="$deps" "$@" >/dev/null
  # shellcheck disable=SC2086 # one word per target
  cmake --build "$dir" -j "$jobs" --target $targets
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0

build "$here/build/release" "borkwin_tests borkwin_benches one_batch_check" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBORKWIN_BENCH=ON
phase_done "build (optimised)"
echo "== tests (optimised build)"
ctest --test-dir "$here/build/release" --output-on-failure -j "$jobs" || status=1
phase_done "tests (optimised)"

build "$here/build/asan" borkwin_tests -DCMAKE_BUILD_TYPE=Debug -DBORKWIN_SANITIZE=ON -DBORKWIN_BENCH=OFF
phase_done "build (ASan + UBSan)"
echo "== tests (ASan + UBSan build, one process per test file)"
ctest --test-dir "$here/build/asan" --output-on-failure -j "$jobs" || status=1
phase_done "tests (ASan + UBSan)"

build "$here/build/tsan" borkwin_threaded_tests -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBORKWIN_TSAN=ON \
  -DBORKWIN_BENCH=OFF
phase_done "build (TSan)"
echo "== threaded tests (ThreadSanitizer build)"
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$here/build/tsan" --output-on-failure -j "$jobs" || status=1
phase_done "tests (TSan)"

# Every parser's fuzz target for a short fixed time; fuzz/run.sh runs them longer.
fuzz_seconds=20
build "$here/build/fuzz" all -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DBORKWIN_FUZZ=ON
phase_done "build (fuzz)"
echo "== fuzz targets (${fuzz_seconds} s each)"
"$here/fuzz/run.sh" "$here/build/fuzz" "$fuzz_seconds" || status=1
phase_done "fuzz runs"
exit $status
