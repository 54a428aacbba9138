#!/usr/bin/env bash
# Sets up what is missing, then builds and runs every test twice: an optimised
# build, and one under AddressSanitizer and UndefinedBehaviorSanitizer; then a
# short run of every fuzz target.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
deps=$("$here/tools/setup-deps.sh")
jobs=$(nproc 2>/dev/null || echo 2)

build() {
  local dir=$1; shift
  cmake -S "$here" -B "$dir" -G Ninja -DBORKWIN_DEPS_DIR="$deps" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" ${target:+--target "$target"}
}

build "$here/build/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo
build "$here/build/asan" -DCMAKE_BUILD_TYPE=Debug -DBORKWIN_SANITIZE=ON -DBORKWIN_BENCH=OFF
target=borkwin_tests build "$here/build/tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBORKWIN_TSAN=ON -DBORKWIN_BENCH=OFF

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
echo "== tests (optimised build)"
ctest --test-dir "$here/build/release" --output-on-failure -j "$jobs" || status=1
echo "== tests (ASan + UBSan build)"
ctest --test-dir "$here/build/asan" --output-on-failure -j "$jobs" || status=1
echo "== threaded tests (ThreadSanitizer build)"
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$here/build/tsan" --output-on-failure -j "$jobs" -R '^Mixer\.' || status=1

# Every parser's fuzz target for a short fixed time; fuzz/run.sh runs them longer.
fuzz_seconds=20
echo "== fuzz targets (${fuzz_seconds} s each)"
build "$here/build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DBORKWIN_FUZZ=ON
"$here/fuzz/run.sh" "$here/build/fuzz" "$fuzz_seconds" || status=1
exit $status
