#!/usr/bin/env bash
# The real window under a virtual X display, with no window manager and with one (openbox):
# F11 (or Alt+Enter, either Enter key) goes to full screen and back to the window's own size (not left zoomed and cropped),
# the window's size and mode are remembered in desktop.json, and with a window manager
# minimising a running match opens its pause panel; "follow the pointer" is remembered; a pad
# plugged in while the window runs works.
# usage: window_xvfb.sh BREVON WORK_DIR      (exit 77: the tools for it are missing)
set -u
brevon=$1 work=$2
for tool in Xvfb xdotool openbox; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
rm -rf "$work" && mkdir -p "$work"
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
fail() { echo "FAIL ($wm): $*"; tail -20 "$run/log" 2>/dev/null; exit 1; }

# Xvfb picks a free display itself and writes its number (other tests may run X at the same time).
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
wmpid=""
trap 'kill $wmpid $xvfb 2>/dev/null' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -1 "$work/display")

for wm in none openbox; do
  run=$work/$wm
  mkdir -p "$run"
  if [ "$wm" = openbox ]; then
    openbox >/dev/null 2>&1 &
    wmpid=$!
    sleep 1
  fi
  "$brevon" --profile-dir "$run/profile" --window 1024x576 --screen GameLayer --seed 3 --verbose \
    --state-out "$run/state.json" --screenshot "$run/last.png" >"$run/log" 2>&1 &
  game=$!
  win=""
  for _ in $(seq 100); do win=$(xdotool search --name '^Brevon$' 2>/dev/null | tail -1); [ -n "$win" ] && break; sleep 0.1; done
  [ -n "$win" ] || fail "no window appeared"
  sleep 1
  xdotool windowfocus "$win" 2>/dev/null
  # The X window itself, not only what SDL believes.
  geometry() { xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p'; }
  xdotool key F11; sleep 1.5
  [ "$(geometry)" = 1920x1080 ] || fail "full screen: the window is $(geometry)"
  xdotool key F11; sleep 1.5
  [ "$(geometry)" = 1024x576 ] || fail "back from full screen: the window is $(geometry)"
  # Alt with the keypad's Enter switches too (and presses no button).
  xdotool key alt+KP_Enter; sleep 1.5
  [ "$(geometry)" = 1920x1080 ] || fail "Alt+keypad Enter: the window is $(geometry)"
  xdotool key alt+KP_Enter; sleep 1.5
  [ "$(geometry)" = 1024x576 ] || fail "back with Alt+keypad Enter: the window is $(geometry)"
  if [ "$wm" = openbox ]; then
    xdotool windowminimize "$win"; sleep 1
    xdotool windowmap "$win"; sleep 1
  fi
  kill -TERM "$game"
  wait "$game"; rc=$?
  [ "$rc" -eq 0 ] || fail "brevon exited with $rc"
  grep -q 'full screen on: 1920 x 1080' "$run/log" || fail "F11 did not fill the screen"
  grep -q 'full screen off: 1024 x 576' "$run/log" || fail "F11 did not give the window its size back"
  size=$(od -An -tu1 -j16 -N8 "$run/last.png" | tr -s ' ')
  [ "$size" = " 0 0 4 0 0 0 2 64" ] || fail "the last picture is not 1024 x 576 (PNG size bytes:$size)"
  grep -q '"fullscreen": false' "$run/profile/desktop.json" 2>/dev/null || [ ! -e "$run/profile/desktop.json" ] ||
    fail "desktop.json says full screen"
  if [ "$wm" = openbox ]; then
    grep -q '"paused": true' "$run/state.json" || fail "minimising did not open the pause panel"
  fi
  echo "ok ($wm)"
done

# "Follow the pointer" is remembered: on with the option, still on in a run without it (it was
# read back at the start, or the end of that run would have written it off), off again with
# --no-follow-pointer.
wm=pointer run=$work/pointer
mkdir -p "$run"
for step in "--follow-pointer true" " true" "--no-follow-pointer false"; do
  set -- $step
  [ $# -eq 2 ] && option=$1 expected=$2 || option="" expected=$1
  "$brevon" --profile-dir "$run/profile" --window 1024x576 --frames 30 $option >"$run/log" 2>&1 ||
    fail "brevon $option exited with $?"
  grep -q "\"followPointer\": $expected" "$run/profile/desktop.json" 2>/dev/null ||
    fail "after a run with '$option' desktop.json does not say followPointer $expected: $(cat "$run/profile/desktop.json" 2>&1)"
done
echo "ok (pointer)"

# A game controller plugged in while the window runs is opened by the window's own event loop,
# and its Start pauses the match.
wm=pad run=$work/pad
mkdir -p "$run"
printf '10 pad plug\n30 pad down start\n31 pad up start\n' >"$run/script.txt"
"$brevon" --profile-dir "$run/profile" --window 1024x576 --screen GameLayer --seed 3 --frames 60 \
  --input "$run/script.txt" --state-out "$run/state.json" >"$run/log" 2>&1 || fail "brevon exited with $?"
grep -q 'game controller plugged in' "$run/state.json" || fail "the virtual pad was not opened"
grep -q '"paused": true' "$run/state.json" || fail "Start on the pad did not pause the match"
echo "ok (pad)"

