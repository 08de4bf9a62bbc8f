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
# The whole run under one display (a private one when there is none): a
# server started for each round would cost a tenth of a second a round.
if [ -z "${DISPLAY:-}" ]; then
  exec bash "$(dirname "$0")/with-display.sh" bash "$0" "$build" "$@"
fi
# A benchmark and its baseline together may take this long (seconds); past it
# the pair fails and the run goes on with the next.
limit=${BENCH_TIMEOUT:-300}
work=$(mktemp -d)
soak_pid=
trap '[ -z "$soak_pid" ] || kill "$soak_pid" 2>/dev/null; rm -rf "$work"' EXIT
# Each pair runs in a process of its own, so that one that hangs can be
# ended, on the display (so the painter's too); further arguments go to the
# benchmark binary, e.g. --benchmark_filter=Qvml. It runs in rounds: a round
# is one process that measures each side three times, a twentieth of a
# second a time, in random order, so that both meet the machine's load
# alike; its ratio is that of the two sides' medians. The runs that find how
# many iterations fill a twentieth of a second come first and warm each side
# up (caches, the allocator, lazily built tables). A repetition calls the
# benchmark again, and its first iterations are its coldest: a pair whose
# first round held fewer than 20 iterations a repetition is measured with
# repetitions as much longer, up to half a second, and so is one whose
# measured side asks for longer ones ("repetition_seconds", for first
# iterations that are cold whatever their count). The rounds go on until each
# of the pair's ratios is clearly within
# its target or clearly past it (scripts/bench-rounds.py: the confidence
# interval of the rounds' ratios lies on one side), from BENCH_ROUNDS_MIN
# rounds (default 2) to BENCH_ROUNDS_MAX (default 9); the pair's figures are
# those of its median round, with the spread of the rounds' ratios. Most
# pairs are far from their targets and stop after two or three rounds; a
# ratio near its target takes every round, and is said to be undecided.
filter=
for argument in "$@"; do
  case $argument in --benchmark_filter=*) filter=${argument#--benchmark_filter=} ;; esac
done
# The soak of the world: ten minutes of a session (BENCH_SOAK_SECONDS), its
# memory against the first minute's, unless a filter leaves it out. What it
# judges is memory, not time, so on a machine of eight processors or more it
# runs beside the pairs (one process at a time, each measuring its two sides
# in turn, so that both meet the soak's load alike) and is waited for before
# the game screen's scenes, which judge shares of a core; on a smaller
# machine it runs after the scenes.
soak=
took_soak=0
if [ -z "$filter" ] || echo GameSoak/rss | grep -Eq -- "$filter"; then
  soak=${BENCH_SOAK_SECONDS:-600}
fi
soak_command=(timeout -k 10 "$((soak + 180))" bash "$(dirname "$0")/bench-soak.sh" "$build/brisquel" "$work/soak.json" "$soak")
# What the soak printed, and its failure, once it has ended with this status.
soak_ended() {
  cat "$work/soak.out"
  if [ "$1" -ne 0 ]; then
    echo "GameSoak: FAILED (did not finish within $((soak + 180)) s, or ended with an error)"
    echo GameSoak >>"$work/unfinished"
    failed=1
  fi
}
soak_beside=
if [ -n "$soak" ] && [ "$(getconf _NPROCESSORS_ONLN)" -ge 8 ]; then
  soak_beside=1
  soak_started=$(date +%s)
  "${soak_command[@]}" >"$work/soak.out" 2>&1 &
  soak_pid=$!
fi
"$bin" --benchmark_list_tests "$@" >"$work/list"
mapfile -t pairs < <(sed -E 's#/.*##; s#_Baseline$##' "$work/list" | awk '!seen[$0]++')
rounds_min=${BENCH_ROUNDS_MIN:-2}
rounds_max=${BENCH_ROUNDS_MAX:-9}
mkdir "$work/rounds"
failed=0
index=0
# What the run took, a phase at a time, and the machine's load around it.
load_at_start=$(cut -d' ' -f1 /proc/loadavg 2>/dev/null || echo -)
phase_start=$SECONDS
for pair in "${pairs[@]}"; do
  index=$((index + 1))
  round=0
  seconds=0.05
  while [ "$round" -lt "$rounds_max" ]; do
    round=$((round + 1))
    out="$work/rounds/$index.$round.json"
    if ! timeout -k 10 "$limit" "$bin" --benchmark_format=json --benchmark_out="$out" \
      --benchmark_out_format=json --benchmark_min_time="$seconds" --benchmark_repetitions=3 \
      --benchmark_enable_random_interleaving=true "$@" --benchmark_filter="^${pair}(_Baseline)?(/.*)?\$" >/dev/null; then
      echo "$pair: FAILED (did not finish within ${limit} s, or ended with an error)"
      echo "$pair" >>"$work/unfinished"
      failed=1
      rm -f "$work/rounds/$index".*.json
      break
    fi
    # A first round of repetitions too short for their iterations is measured again, longer.
    if [ "$round" -eq 1 ]; then
      longer=$(python3 -S "$(dirname "$0")/bench-rounds.py" min-time "$seconds" "$out")
      if [ "$longer" != "$seconds" ]; then
        seconds=$longer
        rm -f "$out"
        round=0
        continue
      fi
    fi
    if [ "$round" -ge "$rounds_min" ] && python3 -S "$(dirname "$0")/bench-rounds.py" decided "$rounds_max" "$work/rounds/$index".*.json; then
      break
    fi
  done
  if compgen -G "$work/rounds/$index.*.json" >/dev/null; then
    python3 "$(dirname "$0")/bench-rounds.py" merge "$rounds_max" "$work/rounds/$index".*.json >"$work/$index.json"
  fi
done
took_pairs=$((SECONDS - phase_start))
# The game screen's scenes, played in the program against their floor, unless
# a filter leaves them out.
# A filter picks scenes by their pairs' names, size and all
# ("GameScreenWalking/1920x1080").
scenes=
pairs_asked=()
for pair in GameScreenReplay/1280x800:replay GameScreenWalking/1280x800:walking GameScreenWalkingDark/1280x800:dark \
  GameScreenIdle/1280x800:idle GameScreenWalking/1920x1080:walking@1920x1080; do
  if [ -z "$filter" ] || echo "${pair%%:*}" | grep -Eq -- "$filter"; then
    scenes="$scenes ${pair#*:}"
    pairs_asked+=("${pair%%:*}")
  fi
done
if [ -n "$soak_beside" ]; then
  status=0
  wait "$soak_pid" || status=$?
  soak_pid=
  # Its own length: its output was last written as it ended.
  took_soak=$(($(stat -c %Y "$work/soak.out") - soak_started))
  soak_ended "$status"
fi
phase_start=$SECONDS
if [ -n "$scenes" ]; then
  # The five scenes take about five and a half minutes with their floors; the
  # daylight and dark walks run twice more, shorter.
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
took_scenes=$((SECONDS - phase_start))
# The soak, when it ran after the pairs.
if [ -n "$soak" ] && [ -z "$soak_beside" ]; then
  phase_start=$SECONDS
  status=0
  "${soak_command[@]}" >"$work/soak.out" 2>&1 || status=$?
  took_soak=$((SECONDS - phase_start))
  soak_ended "$status"
fi
# The program under hostile answers: the long login answers and the burst of
# far places, unless a filter leaves them out.
phase_start=$SECONDS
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
took_hostile=$((SECONDS - phase_start))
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
minutes() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
echo "bench: took $(minutes "$SECONDS") (the pairs $(minutes "$took_pairs"), the game screen $(minutes "$took_scenes"), the soak" \
  "$(minutes "$took_soak")${soak_beside:+ beside the pairs}, the login answers and the far burst $(minutes "$took_hostile")); load average $load_at_start at the start, $(cut -d' ' -f1 /proc/loadavg 2>/dev/null || echo -) at the end," \
  "on $(getconf _NPROCESSORS_ONLN) processors"
exit "$status"
