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
# Waits for a state rather than a fixed time: runs the command every 50 ms until it succeeds,
# for at most 15 s (a loaded machine is slow, a broken one never gets there).
wait_for() {
  local tries=300
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.05
  done
}
# The number of times the program logged the line (it logs each window change once handled).
logged() { grep -c -- "$1" "$run/log" 2>/dev/null; }
logged_times() { [ "$(logged "$1")" -ge "$2" ]; }

# Xvfb picks a free display itself and writes its number (other tests may run X at the same time).
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
wmpid=""
trap 'kill $wmpid $xvfb 2>/dev/null' EXIT
wm=none run=$work
wait_for test -s "$work/display" || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -1 "$work/display")

for wm in none openbox; do
  run=$work/$wm
  mkdir -p "$run"
  if [ "$wm" = openbox ]; then
    openbox >/dev/null 2>&1 &
    wmpid=$!
    # A window manager announces itself on the root window.
    wait_for sh -c 'xprop -root -notype _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"
  fi
  "$brevon" --profile-dir "$run/profile" --window 1024x576 --screen GameLayer --seed 3 --verbose \
    --state-out "$run/state.json" --screenshot "$run/last.png" >"$run/log" 2>&1 &
  game=$!
  win=$(timeout 45 xdotool search --sync --onlyvisible --name '^Brevon$' 2>/dev/null | tail -1)
  [ -n "$win" ] || fail "no window appeared"
  # Shown as the program sees it too: its events are being handled.
  wait_for logged_times "window shown" 1 || fail "the program never saw its window shown"
  timeout 5 xdotool windowfocus --sync "$win" 2>/dev/null
  # The X window itself, not only what SDL believes.
  geometry() { xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p'; }
  is_geometry() { [ "$(geometry)" = "$1" ]; }
  xdotool key F11
  wait_for logged_times 'full screen on' 1 || fail "F11 did not reach the program"
  wait_for is_geometry 1920x1080 || fail "full screen: the window is $(geometry)"
  xdotool key F11
  wait_for logged_times 'full screen off' 1 || fail "the second F11 did not reach the program"
  wait_for is_geometry 1024x576 || fail "back from full screen: the window is $(geometry)"
  # Alt with the keypad's Enter switches too (and presses no button).
  xdotool key alt+KP_Enter
  wait_for logged_times 'full screen on' 2 || fail "Alt+keypad Enter did not reach the program"
  wait_for is_geometry 1920x1080 || fail "Alt+keypad Enter: the window is $(geometry)"
  xdotool key alt+KP_Enter
  wait_for logged_times 'full screen off' 2 || fail "the second Alt+keypad Enter did not reach the program"
  wait_for is_geometry 1024x576 || fail "back with Alt+keypad Enter: the window is $(geometry)"
  if [ "$wm" = openbox ]; then
    shown=$(logged "window shown")
    xdotool windowminimize --sync "$win"
    wait_for logged_times "window minimised" 1 || fail "the program did not see its window minimised"
    xdotool windowmap --sync "$win"
    wait_for logged_times "window shown" $((shown + 1)) || fail "the program did not see its window come back"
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


# A window asked larger than the screen is made to fit, and a hang-up ends the run as SIGTERM
# does: the fitted size is what desktop.json remembers.
wm=hangup run=$work/hangup
mkdir -p "$run"
"$brevon" --profile-dir "$run/profile" --window 16384x16384 >"$run/log" 2>&1 &
game=$!
win=""
for _ in $(seq 100); do win=$(xdotool search --name '^Brevon$' 2>/dev/null | tail -1); [ -n "$win" ] && break; sleep 0.1; done
[ -n "$win" ] || fail "no window appeared"
sleep 1
kill -HUP "$game"
wait "$game"; rc=$?
[ "$rc" -eq 0 ] || fail "brevon exited with $rc after a hang-up"
width=$(sed -n 's/.*"windowWidth": \([0-9]*\).*/\1/p' "$run/profile/desktop.json" 2>/dev/null)
height=$(sed -n 's/.*"windowHeight": \([0-9]*\).*/\1/p' "$run/profile/desktop.json" 2>/dev/null)
[ -n "$width" ] && [ -n "$height" ] || fail "nothing remembered after a hang-up: $(cat "$run/profile/desktop.json" 2>&1)"
[ "$width" -le 1920 ] && [ "$height" -le 1080 ] || fail "the window was not made to fit: ${width}x$height"
grep -q "made to fit" "$run/log" || fail "the fitting was not said"
echo "ok (hangup)"
