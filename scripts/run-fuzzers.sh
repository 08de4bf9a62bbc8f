#!/usr/bin/env bash
# Runs every fuzz target of a build for a given number of seconds on a scratch
# copy of its seed corpus, so that nothing new lands in the repository.
set -euo pipefail
build=$1
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
shopt -s nullglob
targets=("$build"/fuzz/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no targets"
  exit 0
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
for target in "${targets[@]}"; do
  name=${target##*/fuzz_}
  corpus="$scratch/$name"
  mkdir -p "$corpus"
  seeds="$root/fuzz/corpus/$name"
  [ -d "$seeds" ] && cp -r "$seeds/." "$corpus/"
  if "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 -artifact_prefix="$scratch/$name-" \
       -print_final_stats=0 "$corpus" >"$scratch/$name.log" 2>&1; then
    echo "fuzz: $name ok"
  else
    echo "fuzz: $name FAILED"
    tail -n 40 "$scratch/$name.log"
    failed=1
  fi
done
exit $failed
