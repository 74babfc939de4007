#!/usr/bin/env bash
# The CPU share of one core of each kind of screen in a real window under Xvfb, playing into
# PulseAudio's null sink: the menu at rest, the quit panel, a match, a paused match and a
# minimised window. One run of SECONDS per screen (default 20), counted from its 4th second on,
# so that start-up and the panel's opening are left out.
#   scripts/measure-screens.sh BREVON OUT_DIR [SECONDS]
set -euo pipefail
brevon=$1 out=$2 seconds=${3:-20}
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/scripts/virtual-desktop.sh"
desktop_tools measure-screens
rm -rf "$out" && mkdir -p "$out"
out=$(cd "$out" && pwd)

trap 'kill $desktop_pids 2>/dev/null || true' EXIT
desktop_start measure-screens "$out" screens
tick=$(getconf CLK_TCK)

# screen name, first screen, input script lines
run_screen() {
  local what=$1 screen=$2 input=$3 dir=$out/${1// /_}
  mkdir -p "$dir"
  printf '%b' "$input" >"$dir/input.txt"
  "$brevon" --profile-dir "$dir/profile" --window 1024x576 --seed 5 --screen "$screen" --input "$dir/input.txt" \
    --frames $((seconds * 60)) >"$dir/log" 2>&1 &
  local pid=$! start c0="" t0="" c1=0 t1=0 now ticks
  start=$(date +%s%N)
  while kill -0 "$pid" 2>/dev/null; do
    now=$(date +%s%N)
    ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || true)
    if [ -n "$ticks" ]; then
      c1=$ticks t1=$now
      if [ -z "$c0" ] && [ $((now - start)) -gt 4000000000 ]; then c0=$ticks t0=$now; fi
    fi
    sleep 0.2
  done
  wait "$pid" || true
  awk -v what="$what" -v c0="$c0" -v t0="$t0" -v c1="$c1" -v t1="$t1" -v hz="$tick" \
    'BEGIN { if (t0 != "" && t1 > t0) printf "CPU %-10s %5.1f%% of a core\n", what, 100 * (c1 - c0) / hz / ((t1 - t0) / 1e9) }'
}

{
  run_screen "menu" MainLayer ""
  run_screen "quit panel" MainLayer "60 key down escape\n63 key up escape\n"
  run_screen "match" GameLayer "$(sed 's/$/\\n/' "$here/tests/match/scripts/survive_clock.txt" | tr -d '\n')"
  run_screen "paused" GameLayer "60 key down escape\n63 key up escape\n"
  run_screen "minimised" GameLayer "60 window minimise\n"
} | tee "$out/figures.txt"
