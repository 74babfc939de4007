#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each from its seed corpus (fuzz/corpus/NAME): briefly by
# default (make test), or FUZZ_RUNS executions each with no time limit (make fuzz-long).
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob
runs=${FUZZ_RUNS:-20000}
limit=${FUZZ_SECONDS:-60}
targets=(fuzz/*.cpp)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets"
  exit 0
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${JOBS:-6}"
for src in "${targets[@]}"; do
  name=$(basename "$src" .cpp)
  corpus=$(mktemp -d)
  if [ -d "fuzz/corpus/$name" ]; then cp -r "fuzz/corpus/$name/." "$corpus/"; fi
  log=$(mktemp)
  "./build/fuzz/fuzz/$name" -runs="$runs" -max_total_time="$limit" "$corpus" >"$log" 2>&1 || {
    tail -50 "$log"; exit 1; }
  # libFuzzer's own count of what it ran.
  echo "fuzz: $name: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" | tail -1)"
  rm -rf "$corpus" "$log"
done
echo "fuzz: all targets ran clean"
