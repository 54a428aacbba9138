#!/usr/bin/env bash
# Runs fuzz targets of a built fuzz tree for a fixed time each, starting from
# seeds the targets write themselves (from the test kit's writers) and keeping
# what they find in <tree>/corpus. Fails when a target crashes, leaks or trips
# a sanitizer; the reproducer is left in <tree>/findings. A reproducer worth
# keeping goes into fuzz/regressions/<target>/.
#   fuzz/run.sh TREE SECONDS [TARGET...] [-- LIBFUZZER-FLAGS...]
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
[ $# -ge 2 ] || { echo "usage: $0 TREE SECONDS [TARGET...] [-- LIBFUZZER-FLAGS...]" >&2; exit 2; }
tree=$(cd "$1" && pwd)
seconds=$2
shift 2
targets=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do targets+=("$1"); shift; done
[ "${1:-}" = "--" ] && shift
extra=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$here"/*_fuzz.cpp; do n=$(basename "$f" .cpp); targets+=("${n%_fuzz}"); done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
# A smaller quarantine than ASan's 256 MB keeps the pages of freed memory in
# use: fresh pages for every run cost more than half of the speed.
export ASAN_OPTIONS=$ASAN_OPTIONS:quarantine_size_mb=16
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Targets run side by side, one per core: each still gets its seconds of a
# whole core, and the run takes a fraction of the time.
parallel=${FUZZ_PARALLEL:-$(nproc 2>/dev/null || echo 2)}

fuzz_one() {
  local t=$1
  local bin="$tree/fuzz/${t}_fuzz"
  [ -x "$bin" ] || { echo "fuzz: $t: no program $bin" >&2; return 1; }
  local seeds="$tree/seeds/$t" corpus="$tree/corpus/$t" findings="$tree/findings/$t" log="$tree/logs/$t.log"
  rm -rf "$seeds"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  rm -f "$findings"/fuzz-*.log
  "$bin" --write-seeds "$seeds" >/dev/null || { echo "fuzz: $t: seeds not written" >&2; return 1; }
  local dict=()
  [ -f "$here/$t.dict" ] && dict=(-dict="$here/$t.dict")
  # Inputs that once failed are read with the corpus on every run.
  local kept=()
  [ -d "$here/regressions/$t" ] && kept=("$here/regressions/$t")
  local start=$SECONDS
  (cd "$findings" && "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
     -artifact_prefix="$findings/" "${dict[@]}" "${extra[@]}" "$corpus" "$seeds" "${kept[@]}") >"$log" 2>&1
  local rc=$?
  local took=$((SECONDS - start))
  # -jobs=N leaves one log per worker beside the reproducers; -fork=N prints
  # no final stats, but its last status line has the total.
  local logs=("$findings"/fuzz-*.log)
  [ -e "${logs[0]}" ] || logs=("$log")
  local runs last cov
  runs=$(cat "${logs[@]}" | awk '/stat::number_of_executed_units/{n+=$2} END{print n+0}')
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  [ "$runs" -gt 0 ] || runs=$(sed -E 's/^#([0-9]+).*/\1/' <<<"${last:-#0}")
  cov=$(for l in "${logs[@]}"; do grep -E '^#[0-9]+' "$l" | tail -n 1 | grep -oE 'cov: [0-9]+ ft: [0-9]+'; done |
        sort -t' ' -k2,2n -k4,4n | tail -n 1)
  if [ $rc -eq 0 ]; then
    echo "fuzz: $t: $runs runs in ${took} s, ${cov:-no coverage line}, no findings"
  else
    echo "fuzz: $t: FAILED (exit $rc) after $runs runs in ${took} s; log $log, reproducer in $findings" >&2
    grep -E 'ERROR: |SUMMARY: |runtime error' "$log" | head -n 5 >&2
    return 1
  fi
}

# Each target's lines are kept and printed in the targets' order.
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n; done
  (fuzz_one "$t" >"$results/$t.out" 2>"$results/$t.err"; echo $? >"$results/$t.rc") &
done
wait
status=0
for t in "${targets[@]}"; do
  cat "$results/$t.out"
  cat "$results/$t.err" >&2
  [ "$(cat "$results/$t.rc" 2>/dev/null)" = 0 ] || status=1
done
exit $status
