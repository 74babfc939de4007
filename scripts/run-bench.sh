#!/usr/bin/env bash
# Runs every benchmark of the release build.
set -euo pipefail
cd "$(dirname "$0")/.."
for src in bench/*.cpp; do
  name=$(basename "$src" .cpp)
  echo "== $name"
  "./build/release/bench/$name" "$@"
done
