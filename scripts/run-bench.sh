#!/usr/bin/env bash
# Runs the benchmarks and prints each one's ratio to the baseline measured in
# the same run. A benchmark named "X/..." is paired with "X_Baseline/...".
set -euo pipefail
build=$1
shift
bin="$build/bench/brisquel_bench"
if [ ! -x "$bin" ]; then
  echo "bench: no benchmarks"
  exit 0
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# Each benchmark warms up first (caches, the allocator, lazily built tables),
# then runs three times long enough for a stable median. They start under a
# display (a private one when there is none), so the painter's run too.
# Further arguments go to the benchmark binary, e.g. --benchmark_filter=Qvml.
bash "$(dirname "$0")/with-display.sh" "$bin" --benchmark_format=json --benchmark_out="$out" --benchmark_out_format=json \
  --benchmark_min_warmup_time=0.2 --benchmark_min_time=0.5 --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true "$@" >/dev/null
python3 "$(dirname "$0")/bench-ratios.py" "$out"
