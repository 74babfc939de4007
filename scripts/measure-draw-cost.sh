#!/usr/bin/env bash
# What drawing costs a whole headless process: the first FRAMES frames of a match (default 360)
# with the left key held (the ball circles), run RUNS times (default 7) with --draw-all and as
# many without (only the last frame drawn), CPU time from perf stat. The difference, per frame,
# is the drawn frame; with the match frame benchmark given, also as a ratio to its opaque
# full-screen copy.
#   scripts/measure-draw-cost.sh BREVON [MATCH_FRAME_BENCH] [FRAMES] [RUNS]
set -euo pipefail
brevon=$1 bench=${2:-} frames=${3:-360} runs=${4:-7}
command -v perf >/dev/null || { echo "measure-draw-cost: perf is missing" >&2; exit 77; }
work=$(mktemp -d /tmp/brevon-draw-cost-XXXXXX)
trap 'rm -rf "$work"' EXIT
printf '1 key down left\n' >"$work/input.txt"

# CPU milliseconds of one run, the mean of RUNS.
cpu_ms() {
  rm -rf "$work/profile"
  perf stat -r "$runs" -x, -e task-clock "$brevon" --headless --profile-dir "$work/profile" --screen GameLayer \
    --frames "$frames" --seed 1 --input "$work/input.txt" "$@" 2>&1 >/dev/null | awk -F, '/task-clock/ { print $1 }'
}
none=$(cpu_ms)
all=$(cpu_ms --draw-all)
floor=""
if [ -n "$bench" ]; then
  floor=$("$bench" --benchmark_filter=BM_FullScreenCopyFloor --benchmark_repetitions=5 --benchmark_format=csv 2>/dev/null |
    awk -F, '/_median"?,/ { print $4 }')
fi
awk -v none="$none" -v all="$all" -v frames="$frames" -v floor="$floor" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
  per = (all - none) / frames
  printf "whole process, %d frames: %.1f ms drawing none, %.1f ms drawing all: %.3f ms a drawn frame", frames, none, all, per
  if (floor != "") printf " = %.1f x the opaque full-screen copy (%.1f us)", per * 1000 / floor, floor
  printf " (load %s)\n", load
}'
