#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each briefly from its seed corpus (fuzz/corpus/NAME).
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob
targets=(fuzz/*.cpp)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz-smoke: no fuzz targets"
  exit 0
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
for src in "${targets[@]}"; do
  name=$(basename "$src" .cpp)
  corpus=$(mktemp -d)
  if [ -d "fuzz/corpus/$name" ]; then cp -r "fuzz/corpus/$name/." "$corpus/"; fi
  echo "fuzz-smoke: $name"
  "./build/fuzz/fuzz/$name" -runs=20000 -max_total_time=60 "$corpus" >/tmp/fuzz-$name.log 2>&1 || {
    tail -50 /tmp/fuzz-$name.log; exit 1; }
  rm -rf "$corpus"
done
echo "fuzz-smoke: all targets ran clean"
