#!/usr/bin/env bash
# The desktop game's speed in real time: game steps and ball points per real second in a window
# (under Xvfb when there is no display). Two runs of the same seeded match, one longer than the
# other; what the longer one adds over the shorter, per second of wall time, leaves start-up out.
#   bench/desktop_speed.sh [program (default: build/release/brevon)]
set -euo pipefail
cd "$(dirname "$0")/.."
PROGRAM=${1:-build/release/brevon}
SHORT=${SHORT_FRAMES:-60}
LONG=${LONG_FRAMES:-300}
work=$(mktemp -d /tmp/brevon-speed-XXXXXX)
trap 'rm -rf "$work"' EXIT

run() {  # frames -> "seconds steps x y" of the player's ball at the end
  local frames=$1 t0 t1
  rm -rf "$work/profile"
  t0=$(date +%s.%N)
  "${WRAP[@]}" "$PROGRAM" --screen GameLayer --seed 1 --frames "$frames" --profile-dir "$work/profile" \
    --state-out "$work/state.json" >/dev/null 2>&1
  t1=$(date +%s.%N)
  python3 - "$work/state.json" "$t0" "$t1" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
ball = next(n for n in s["match"]["snakes"] if not n["ai"])
print(float(sys.argv[3]) - float(sys.argv[2]), s["steps"], ball["position"][0], ball["position"][1])
PY
}

WRAP=()
if [ -z "${DISPLAY:-}" ]; then
  WRAP=(xvfb-run -a -s "-screen 0 1280x1024x24")
  export SDL_AUDIODRIVER=dummy
fi
read -r ta sa xa ya < <(run "$SHORT")
read -r tb sb xb yb < <(run "$LONG")
python3 - "$ta" "$sa" "$xa" "$ya" "$tb" "$sb" "$xb" "$yb" <<'PY'
import math, sys
ta, sa, xa, ya, tb, sb, xb, yb = map(float, sys.argv[1:])
dt = tb - ta
print(f"desktop game speed (window): {(sb - sa) / dt:.1f} steps a second, ball "
      f"{math.hypot(xb - xa, yb - ya) / dt:.0f} points a second ({dt:.1f} s)")
PY
