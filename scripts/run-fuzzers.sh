#!/usr/bin/env bash
# Runs every fuzz target of a build for a given number of seconds on a scratch
# copy of its seed corpus, so that nothing new lands in the repository. Each
# target is one process on one core: up to <jobs> of them run side by side
# (default: one), each still for the whole time given.
set -euo pipefail
build=$1
seconds=$2
jobs=${3:-1}
root=$(cd "$(dirname "$0")/.." && pwd)
shopt -s nullglob
targets=("$build"/fuzz/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets"
  exit 0
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fuzz_one() {
  local target=$1 name=${1##*/fuzz_}
  local corpus="$scratch/$name"
  mkdir -p "$corpus"
  local seeds="$root/fuzz/corpus/$name"
  [ -d "$seeds" ] && cp -r "$seeds/." "$corpus/"
  local status=0
  # FUZZ_SEED fixes the mutations (the test run's smoke pass repeats itself); without it each run explores anew.
  local seed=()
  [ -n "${FUZZ_SEED:-}" ] && seed=(-seed="$FUZZ_SEED")
  "$target" "${seed[@]}" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 -artifact_prefix="$scratch/$name-" \
    -print_final_stats=0 "$corpus" >"$scratch/$name.log" 2>&1 || status=$?
  echo "$status" >"$scratch/$name.status"
}

running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$target" &
  running=$((running + 1))
done
wait

# The results in the targets' order, whatever order they ended in.
failed=0
for target in "${targets[@]}"; do
  name=${target##*/fuzz_}
  if [ "$(cat "$scratch/$name.status" 2>/dev/null)" = 0 ]; then
    echo "fuzz: $name ok"
  else
    echo "fuzz: $name FAILED"
    tail -n 40 "$scratch/$name.log"
    failed=1
  fi
done
exit $failed
