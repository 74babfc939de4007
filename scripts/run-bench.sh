#!/usr/bin/env bash
# Every benchmark of the release build, then the figures measured from outside the program
# (start-up, CPU share and memory in a window under Xvfb), ending with one table against the
# aims. Repeated runs give medians; the machine may be shared, so read them as such.
#   scripts/run-bench.sh            everything (about two minutes)
#   RUNS=3 WINDOW_SECONDS=10 ...    fewer repeats, shorter window runs
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=build/release
RUNS=${RUNS:-7}
# Benchmarks need a few repetitions for a median.
BENCH_RUNS=$(( RUNS < 3 ? 3 : RUNS ))
WINDOW_SECONDS=${WINDOW_SECONDS:-20}
RES="$BUILD/res"
work=$(mktemp -d /tmp/brevon-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{v[NR]=$1} END {if (NR == 0) print "n/a"; else if (NR % 2) print v[(NR+1)/2]; else printf "%.2f\n", (v[NR/2]+v[NR/2+1])/2}'; }

# Google Benchmark medians: "name value" lines (microseconds). One benchmark a run: the CSV
# report stops the program when a later benchmark has counters the first did not.
benchmark_medians() {
  local name
  for name in $("$@" --benchmark_list_tests 2>/dev/null); do
    "$@" --benchmark_filter="^${name}\$" --benchmark_repetitions="$BENCH_RUNS" --benchmark_report_aggregates_only=true \
      --benchmark_format=csv 2>/dev/null |
      awk -F, '$1 ~ /_median"?$/ {gsub(/"/, "", $1); sub(/_median$/, "", $1); printf "%s %.2f %s\n", $1, $3, $5}'
  done
}

echo "== drawing and world benchmarks ($BENCH_RUNS repetitions each)"
benchmark_medians "$BUILD/bench/match_frame_bench" | tee "$work/match.txt"
benchmark_medians "$BUILD/bench/world_bench" | tee "$work/world.txt"
benchmark_medians "$BUILD/bench/render_bench" | tee "$work/render.txt"
benchmark_medians "$BUILD/bench/replay_bench" | tee "$work/replay.txt"
value() { awk -v n="$2" '$1 == n {print $2}' "$1"; }

echo "== start-up ($RUNS runs each)"
for ((i = 0; i < RUNS; i++)); do "$BUILD/bench/startup_probe" --started-ns "$(date +%s%N)" 2>/dev/null; done |
  median >"$work/start-headless"
have_xvfb=0
command -v xvfb-run >/dev/null 2>&1 && have_xvfb=1
if [ "$have_xvfb" = 1 ]; then
  for ((i = 0; i < RUNS; i++)); do
    xvfb-run -a sh -c "'$BUILD/bench/startup_probe' --window --started-ns \$(date +%s%N)" 2>/dev/null
  done | median >"$work/start-window"
else
  echo n/a >"$work/start-window"
fi
for ((i = 0; i < RUNS; i++)); do
  mkdir -p "$work/p$i"
  t0=$(date +%s%N)
  "$BUILD/brevon" --headless --frames 1 --seed 1 --profile-dir "$work/p$i" --resources "$RES" >/dev/null 2>&1
  echo $(( ($(date +%s%N) - t0) / 1000000 ))
done | median >"$work/run-headless"
echo "first menu frame: headless $(cat "$work/start-headless") ms, window $(cat "$work/start-window") ms;" \
     "whole headless --frames 1 run $(cat "$work/run-headless") ms"

# One window run of WINDOW_SECONDS at 60 frames per second, sampled every 0.2 s: the CPU share of
# one core (user + system time over wall time, from the first second on, so start-up is left
# out) and the peak resident memory (VmHWM).
window_run() {
  local screen=$1 out=$2 frames=$((WINDOW_SECONDS * 60))
  rm -rf "$work/pw"
  mkdir -p "$work/pw"
  xvfb-run -a bash -c '
    tick=$(getconf CLK_TCK)
    "$@" >/dev/null 2>&1 & pid=$!
    start=$(date +%s%N); first_cpu=""; first_t=""; cpu=0; t=0; peak=0
    while kill -0 $pid 2>/dev/null; do
      hwm=$(awk "/VmHWM/ {print \$2}" /proc/$pid/status 2>/dev/null || true)
      [ -n "$hwm" ] && [ "$hwm" -gt "$peak" ] && peak=$hwm
      now=$(date +%s%N)
      ticks=$(awk "{print \$14 + \$15}" /proc/$pid/stat 2>/dev/null || true)
      if [ -n "$ticks" ]; then
        cpu=$ticks; t=$now
        if [ -z "$first_cpu" ] && [ $((now - start)) -gt 1000000000 ]; then first_cpu=$ticks; first_t=$now; fi
      fi
      sleep 0.2
    done
    wait $pid || true
    awk -v c0="$first_cpu" -v t0="$first_t" -v c1="$cpu" -v t1="$t" -v hz="$tick" -v peak="$peak" \
      "BEGIN { if (t1 > t0 && t0 != \"\") printf \"share %.1f\\n\", 100 * (c1 - c0) / hz / ((t1 - t0) / 1e9); printf \"peak %d\\n\", peak }"
  ' _ "$BUILD/brevon" --screen "$screen" --frames "$frames" --seed 5 --profile-dir "$work/pw" --resources "$RES" \
      --input tests/match/scripts/survive_clock.txt >"$out" 2>&1 || true
}
if [ "$have_xvfb" = 1 ]; then
  echo "== window under Xvfb, ${WINDOW_SECONDS} s each (menu, match)"
  window_run MainLayer "$work/menu"
  window_run GameLayer "$work/game"
  share() { awk '$1 == "share" {print $2}' "$1"; }
  peak() { awk '$1 == "peak" {printf "%.1f", $2 / 1024}' "$1"; }
  menu_cpu=$(share "$work/menu"); game_cpu=$(share "$work/game"); game_mem=$(peak "$work/game")
  echo "menu ${menu_cpu}% of a core; match ${game_cpu}% of a core, peak ${game_mem} MB"
else
  menu_cpu=n/a; game_cpu=n/a; game_mem=n/a
fi

frame=$(value "$work/match.txt" BM_MatchFrame)
copy=$(value "$work/match.txt" BM_FullScreenCopyFloor)
ratio=$(awk -v f="$frame" -v c="$copy" 'BEGIN {if (c > 0) printf "%.1f", f / c; else print "n/a"}')
echo
echo "== against the aims ($(date -u +%Y-%m-%d), $(nproc) cores, $(awk -F: '/model name/ {print $2; exit}' /proc/cpuinfo | sed 's/^ *//'))"
printf '%-58s %-22s %s\n' "figure" "aim" "measured"
printf '%-58s %-22s %s\n' "drawn match frame, 1024 x 576 software target" "under 1000 us" "$frame us"
printf '%-58s %-22s %s\n' "  as a ratio to one opaque full-screen copy ($copy us)" "at most 6" "$ratio"
printf '%-58s %-22s %s\n' "CPU share of a core at 60 fps in a window, menu" "under 25%" "$menu_cpu%"
printf '%-58s %-22s %s\n' "CPU share of a core at 60 fps in a window, match" "under 25%" "$game_cpu%"
printf '%-58s %-22s %s\n' "start-up to the first drawn menu frame, headless" "under 150 ms" "$(cat "$work/start-headless") ms"
printf '%-58s %-22s %s\n' "start-up to the first drawn menu frame, window" "under 150 ms" "$(cat "$work/start-window") ms"
printf '%-58s %-22s %s\n' "whole headless run of --frames 1" "under 100 ms" "$(cat "$work/run-headless") ms"
printf '%-58s %-22s %s\n' "peak resident memory through a windowed match" "under 80 MB" "$game_mem MB"
printf '%-58s %-22s %s\n' "world step, 10 balls and 400 food" "under 1 us" "$(value "$work/world.txt" BM_WorldStep) us"
printf '%-58s %-22s %s\n' "world step, 100 balls" "under 10 us" "$(value "$work/world.txt" BM_WorldStep_100Balls) us"
printf '%-58s %-22s %s\n' "world step, 100 times the food" "under 300 us" "$(value "$work/world.txt" BM_WorldStep_Food100x) us"
printf '%-58s %-22s %s\n' "whole ten-minute match, simulation alone" "under 100 ms" "$(value "$work/world.txt" BM_WholeMatch) ms"
