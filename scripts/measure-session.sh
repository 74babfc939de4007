#!/usr/bin/env bash
# A long scripted session in a real window under Xvfb, playing into PulseAudio's null sink: ten
# rounds of the menu at rest, the skin shop, the statistics, the quit panel, a match with steering,
# a pause and a minimised window, back to the menu. Samples the CPU time and resident memory of
# the game once a second, and ends with the CPU share of a core in each kind of screen and the
# memory after the first match, at the end and at its peak.
#   scripts/measure-session.sh BREVON OUT_DIR [MINUTES]     (default 30 minutes)
# OUT_DIR gets session.txt (the input script), samples.tsv (seconds, CPU ticks, resident kB),
# phases.tsv (from, to, screen) and log (the game's own lines).
set -euo pipefail
brevon=$1 out=$2 minutes=${3:-30}
. "$(dirname "$0")/virtual-desktop.sh"
desktop_tools measure-session
rm -rf "$out" && mkdir -p "$out"
out=$(cd "$out" && pwd)
rounds=10
round=$((minutes * 60 / rounds))   # seconds a round
[ "$round" -ge 90 ] || { echo "measure-session: at least 15 minutes (a round needs 90 s)" >&2; exit 2; }

# --- the input script: frames at 60 a second; phases.tsv names what each stretch shows
awk -v rounds="$rounds" -v round="$round" -v phases="$out/phases.tsv" 'BEGIN {
  pi = atan2(0, -1)
  for (r = 0; r < rounds; ++r) {
    t0 = r * round
    # The match takes what is left of the round after the menus (56 s) and the way out (12 s):
    # two running stretches around a pause, then minimised.
    play = round - 68; run = int((play - 30) / 2)
    phase(t0, t0 + 20, "menu")
    tap(t0 + 20, 512, 80);  phase(t0 + 22, t0 + 34, "shop")
    key(t0 + 34, "escape")
    tap(t0 + 36, 300, 80);  phase(t0 + 38, t0 + 46, "stats")
    key(t0 + 46, "escape"); phase(t0 + 48, t0 + 50, "menu")
    key(t0 + 50, "escape"); phase(t0 + 52, t0 + 54, "quit panel")
    key(t0 + 54, "escape")
    tap(t0 + 55, 512, 215)           # play; the first time the help comes first
    tap(t0 + 56, 930, 521)           # its close button starts the match
    m = t0 + 57
    steer(m, m + run);               phase(m + 1, m + run, "match")
    key(m + run, "escape");          phase(m + run + 1, m + run + 15, "paused")
    key(m + run + 15, "escape")
    steer(m + run + 16, m + 2 * run + 16); phase(m + run + 17, m + 2 * run + 16, "match")
    w = m + 2 * run + 16
    line(w, "window minimise");      phase(w + 1, w + 10, "minimised")
    line(w + 10, "window restore")   # the match comes back paused
    phase(w + 11, w + 13, "paused")
    tap(w + 13, 620, 208)            # the pause panel back to the menu
    tap(w + 15, 632, 138)            # or the back button of the end panel, had the ball died
    if (r == 0) phase(w + 17, w + 19, "after first match")
  }
  exit 0
}
function line(t, what) { printf "%d %s\n", t * 60, what }
function key(t, name) { printf "%d key down %s\n%d key up %s\n", t * 60, name, t * 60 + 3, name }
function tap(t, x, y) { printf "%d down %d %d 5\n%d up %d %d 5\n", t * 60, x, y, t * 60 + 4, x, y }
function phase(a, b, what) { printf "%d\t%d\t%s\n", a, b, what >> phases }
# A thumb circling on the stick: the ball turns round and round near the middle of the arena.
function steer(a, b,   f, k) {
  printf "%d down 200 200 1\n", a * 60
  for (f = a * 60 + 10; f < b * 60 - 10; f += 10) {
    k = (f / 10) * pi / 12
    printf "%d move %d %d 1\n", f, 200 + 60 * cos(k), 200 + 60 * sin(k)
  }
  printf "%d up 200 200 1\n", b * 60 - 5
}' | sort -n -s -k1,1 >"$out/session.txt"

# --- the display and the sound server
game=""
trap 'kill $game $desktop_pids 2>/dev/null || true' EXIT
desktop_start measure-session "$out" session

"$brevon" --profile-dir "$out/profile" --window 1024x576 --seed 7 --input "$out/session.txt" \
  --frames $((rounds * round * 60 + 60)) >"$out/log" 2>&1 &
game=$!
tick=$(getconf CLK_TCK)
start=$(date +%s%N)
: >"$out/samples.tsv"
while kill -0 "$game" 2>/dev/null; do
  stat=$(cat "/proc/$game/stat" 2>/dev/null) || break
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$game/status" 2>/dev/null) || break
  now=$(date +%s%N)
  # utime and stime: fields 14 and 15 (the name in brackets holds no spaces here).
  set -- $stat
  printf '%s\t%s\t%s\n' "$(( (now - start) / 1000000 ))" "$(( ${14} + ${15} ))" "$rss" >>"$out/samples.tsv"
  sleep 1
done
wait "$game" || true
game=""

# --- the figures: CPU share per kind of screen (sample pairs inside its stretches), memory
awk -F'\t' -v hz="$tick" -v phases="$out/phases.tsv" '
  BEGIN { while ((getline l < phases) > 0) { split(l, p, "\t"); n++; from[n] = p[1]; to[n] = p[2]; what[n] = p[3] } }
  { ms[NR] = $1; cpu[NR] = $2; rss[NR] = $3; if ($3 > peak) peak = $3 }
  END {
    for (i = 2; i <= NR; ++i) {
      a = ms[i - 1] / 1000; b = ms[i] / 1000
      for (k = 1; k <= n; ++k) if (a >= from[k] && b <= to[k]) {
        busy[what[k]] += (cpu[i] - cpu[i - 1]) / hz; span[what[k]] += b - a
        if (what[k] == "after first match") first = rss[i]
      }
    }
    split("menu,shop,stats,quit panel,match,paused,minimised", order, ",")
    for (j = 1; j in order; ++j) if (span[order[j]] > 0)
      printf "CPU %-12s %5.1f%% of a core (%d s)\n", order[j], 100 * busy[order[j]] / span[order[j]], span[order[j]]
    printf "RSS after the first match %.1f MB, at the end %.1f MB, peak %.1f MB (%d samples)\n",
      first / 1024, rss[NR] / 1024, peak / 1024, NR
  }' "$out/samples.tsv" | tee "$out/figures.txt"
# The curve: resident memory once a minute.
awk -F'\t' '$1 >= next_ms { printf "%3d min %6.1f MB\n", $1 / 60000, $3 / 1024; next_ms += 60000 }' "$out/samples.tsv" \
  | tee "$out/curve.txt"
