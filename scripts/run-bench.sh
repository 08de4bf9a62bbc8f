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
# A benchmark and its baseline together may take this long (seconds); past it
# the pair fails and the run goes on with the next.
limit=${BENCH_TIMEOUT:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each benchmark warms up first (caches, the allocator, lazily built tables),
# then runs three times long enough for a stable median. They start under a
# display (a private one when there is none), so the painter's run too.
# Further arguments go to the benchmark binary, e.g. --benchmark_filter=Qvml.
# Each pair runs in a process of its own, so that one that hangs can be ended,
# in rounds: a round measures both sides, and rounds go on until the median of
# their ratios holds still (scripts/bench-rounds.py), at least BENCH_ROUNDS_MIN
# and at most BENCH_ROUNDS_MAX; the pair's figures are those of its median
# round, with the spread of the rounds' ratios.
run() {
  bash "$(dirname "$0")/with-display.sh" "$bin" "$@"
}
run --benchmark_list_tests "$@" >"$work/list"
mapfile -t pairs < <(sed -E 's#/.*##; s#_Baseline$##' "$work/list" | awk '!seen[$0]++')
rounds_min=${BENCH_ROUNDS_MIN:-3}
rounds_max=${BENCH_ROUNDS_MAX:-9}
mkdir "$work/rounds"
failed=0
index=0
for pair in "${pairs[@]}"; do
  index=$((index + 1))
  round=0
  while [ "$round" -lt "$rounds_max" ]; do
    round=$((round + 1))
    out="$work/rounds/$index.$round.json"
    if ! timeout -k 10 "$limit" bash "$(dirname "$0")/with-display.sh" "$bin" --benchmark_format=json --benchmark_out="$out" \
      --benchmark_out_format=json --benchmark_min_warmup_time=0.2 --benchmark_min_time=0.5 --benchmark_repetitions=3 \
      --benchmark_report_aggregates_only=true "$@" --benchmark_filter="^${pair}(_Baseline)?(/.*)?\$" >/dev/null; then
      echo "$pair: FAILED (did not finish within ${limit} s, or ended with an error)"
      echo "$pair" >>"$work/unfinished"
      failed=1
      rm -f "$work/rounds/$index".*.json
      break
    fi
    if [ "$round" -ge "$rounds_min" ] && python3 "$(dirname "$0")/bench-rounds.py" steady "$work/rounds/$index".*.json; then
      break
    fi
  done
  if compgen -G "$work/rounds/$index.*.json" >/dev/null; then
    python3 "$(dirname "$0")/bench-rounds.py" merge "$work/rounds/$index".*.json >"$work/$index.json"
  fi
done
# The game screen's scenes, played in the program against their floor, unless
# a filter leaves them out.
filter=
for argument in "$@"; do
  case $argument in --benchmark_filter=*) filter=${argument#--benchmark_filter=} ;; esac
done
scenes=
pairs_asked=()
for pair in GameScreenReplay:replay GameScreenWalking:walking GameScreenWalkingDark:dark GameScreenIdle:idle GameScreenWalking:walking@1920x1080; do
  if [ -z "$filter" ] || echo "${pair%%:*}" | grep -Eq -- "$filter"; then
    scenes="$scenes ${pair#*:}"
    case $pair in *@*) pairs_asked+=("${pair%%:*}/${pair#*@}") ;; *) pairs_asked+=("${pair%%:*}/1280x800") ;; esac
  fi
done
if [ -n "$scenes" ]; then
  # Each scene takes about 40 s, and the floors a minute beside them; the
  # daylight and dark walks run twice more.
  if ! timeout -k 10 "$((limit * 3))" bash "$(dirname "$0")/bench-game-screen.sh" "$build/brisquel" "$build/bench/brisquel_gamescreen_floor" \
    "$work/gamescreen.json" 25 "$scenes"; then
    # The scenes that measured something are kept; the others fail.
    for pair in "${pairs_asked[@]}"; do
      if ! grep -qs "\"$pair\"" "$work/gamescreen.json"; then
        echo "$pair: FAILED (did not finish within $((limit * 3)) s, or ended with an error)"
        echo "$pair" >>"$work/unfinished"
      fi
    done
    failed=1
  fi
fi
# The soak of the world: ten minutes of a session (BENCH_SOAK_SECONDS), its
# memory against the first minute's, unless a filter leaves it out.
if [ -z "$filter" ] || echo GameSoak | grep -Eq -- "$filter"; then
  soak_seconds=${BENCH_SOAK_SECONDS:-600}
  if ! timeout -k 10 "$((soak_seconds + 180))" bash "$(dirname "$0")/bench-soak.sh" "$build/brisquel" "$work/soak.json" "$soak_seconds"; then
    echo "GameSoak: FAILED (did not finish within $((soak_seconds + 180)) s, or ended with an error)"
    echo GameSoak >>"$work/unfinished"
    failed=1
  fi
fi
# The long login answers in the program against the same login with a
# one-character answer, unless a filter leaves them out.
if [ -z "$filter" ] || echo LoginAnswer | grep -Eq -- "$filter"; then
  if ! timeout -k 10 "$limit" bash "$(dirname "$0")/bench-login-answer.sh" "$build/brisquel" "$work/loginanswer.json"; then
    echo "LoginAnswer: FAILED (did not finish within $limit s, or ended with an error)"
    echo LoginAnswer >>"$work/unfinished"
    failed=1
  fi
fi
# A burst of far places from the world, against the same session without
# one, unless a filter leaves it out.
if [ -z "$filter" ] || echo FarBurst | grep -Eq -- "$filter"; then
  if ! timeout -k 10 "$((limit * 2))" bash "$(dirname "$0")/bench-far-burst.sh" "$build/brisquel" "$work/farburst.json"; then
    echo "FarBurst: FAILED (did not finish within $((limit * 2)) s, or ended with an error)"
    echo FarBurst >>"$work/unfinished"
    failed=1
  fi
fi
# One report over every pair that finished.
python3 - "$work" <<'EOF'
import glob, json, os, sys
merged = {"benchmarks": []}
paths = sorted(glob.glob(os.path.join(sys.argv[1], "[0-9]*.json")), key=lambda p: int(os.path.basename(p)[:-5]))
paths += glob.glob(os.path.join(sys.argv[1], "gamescreen.json"))
paths += glob.glob(os.path.join(sys.argv[1], "soak.json"))
paths += glob.glob(os.path.join(sys.argv[1], "loginanswer.json"))
paths += glob.glob(os.path.join(sys.argv[1], "farburst.json"))
for path in paths:
    try:
        with open(path) as f:
            merged["benchmarks"] += json.load(f)["benchmarks"]
    except (OSError, ValueError, KeyError):
        pass
with open(os.path.join(sys.argv[1], "all.json"), "w") as f:
    json.dump(merged, f)
EOF
status=0
# Every pair is reported, each ratio beside its target, and the unfinished
# ones again; the status is 1 when one missed or failed.
python3 "$(dirname "$0")/bench-ratios.py" "$work/all.json" "$work/unfinished" || status=$?
[ "$failed" -eq 0 ] || status=1
exit "$status"
