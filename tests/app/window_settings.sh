#!/bin/sh
# The settings that stick, in a real window under a virtual X server with a window manager, as a
# player sets them: the window resized by its frame, F11, and with real key presses through the
# pause, Display and Controls panels the window size stepped and pedal moved to another key;
# each checked in the preference store and in what the next start of the program does.
#   window_settings.sh BIKEGAME
# Exits 77 (skipped) only when xvfb-run, xdotool, openbox or sqlite3 is missing.
set -u
if [ "${1:-}" != --inside ]; then
  for tool in xvfb-run xdotool openbox sqlite3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "$tool is missing: window settings test skipped"
      exit 77
    fi
  done
  # A display number of its own (-n), away from the other window tests' searches.
  exec xvfb-run -a -n 171 -s "-screen 0 1600x1000x24 -nolisten tcp" sh "$0" --inside "$1"
fi
game=$2
work=$(mktemp -d)
openbox >/dev/null 2>&1 &
wm=$!
pid=
trap 'kill $wm 2>/dev/null; [ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  cat "$work/log" 2>/dev/null
  exit 1
}

# start SCENE ARGS...: the game in a window; sets pid and wid once the window shows.
start() {
  scene=$1
  shift
  "$game" --data-dir "$work/data" --scene "$scene" "$@" >"$work/log" 2>&1 &
  pid=$!
  wid=
  # Up to a minute: under the whole suite run in parallel a start once took over ten seconds.
  for _ in $(seq 600); do
    wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no window from $scene"
  # Keys go to the focused window through the X test extension, as a keyboard's do.
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1
  sleep 0.5  # a few frames, so that the game reads the keys that follow
}

# size: the window's size as WIDTHxHEIGHT.
size() {
  xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p'
}

# expect_size WxH WHAT: waits up to five seconds for the window to have that size.
expect_size() {
  for _ in $(seq 50); do
    [ "$(size)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$2: the window is $(size), not $1"
}

key() {
  for k in "$@"; do
    xdotool key "$k"
    sleep 0.15
  done
  sleep 0.2
}

finish() {
  wait "$pid"
  code=$?
  pid=
  [ "$code" = "$1" ] || fail "exit status $code, not $1"
}

stored() {
  sqlite3 "$work/data/prefs.sqlite" "SELECT value FROM prefs WHERE key = '$1'"
}

# The size the player gives the window is the size of the next window.
start Menu
expect_size 1280x720 "a first start"
xdotool windowsize "$wid" 1000 600
expect_size 1000x600 "resized"
sleep 0.5
key Escape  # quits from the menu
finish 0
[ "$(stored WindowWidth)x$(stored WindowHeight)" = 1000x600 ] || fail "stored size"
start Menu
expect_size 1000x600 "the next start"

# F11 fills the screen, and so does the next start; F11 again gives the window back.
key F11
expect_size 1600x1000 "F11"
key Escape
finish 0
[ "$(stored Fullscreen)" = 1 ] || fail "Fullscreen stored as $(stored Fullscreen)"
start Menu
expect_size 1600x1000 "a start after F11"
key F11
expect_size 1000x600 "F11 again"
key Escape
finish 0
[ "$(stored Fullscreen)" = 0 ] || fail "Fullscreen stored as $(stored Fullscreen) after F11 again"

# With the keyboard alone: Escape pauses, Down shows the focus and moves it to Controls, Right
# to Display, Return opens it; Down four times reaches the window size's minus, Right its plus,
# Return steps it from 1000x600 (nearest 1280x720) to 1366x768; Escape goes back. Then Left to
# Controls, Return, Down shows the focus on pedal's key, Return waits, i is the key.
start Ride
expect_size 1000x600 "the ride scene's window"
sleep 2  # the loading panel
key Escape Down Down Down Down Down Right Return
key Down Down Down Down Right Return
expect_size 1366x768 "the Display panel's window size"
key Escape Left Return
key Down Return
key i
sleep 0.5
kill -TERM "$pid"
finish 143
[ "$(stored Keys.pedal)" = "I,Up" ] || fail "Keys.pedal stored as '$(stored Keys.pedal)'"
[ "$(stored WindowWidth)x$(stored WindowHeight)" = 1366x768 ] || fail "the stepped size"

# On the bicycle of BikeLab: W pedals no more, I does.
start BikeLab --trace "$work/trace.jsonl" --watch BicycleController.rawCustomAccelerationAxis
xdotool keydown w
sleep 1
xdotool keyup w
sleep 0.3
xdotool keydown i
sleep 1
xdotool keyup i
sleep 0.3
kill -TERM "$pid"
finish 143
pedalled=$(grep -c '"BicycleController.rawCustomAccelerationAxis":1' "$work/trace.jsonl")
[ "$pedalled" -gt 10 ] || fail "I pedalled in $pedalled frames"
# W was held for the first second: the frames before I went down never pedal.
first=$(grep -n '"BicycleController.rawCustomAccelerationAxis":1' "$work/trace.jsonl" | head -1 |
  cut -d: -f1)
seconds=$(sed -n "${first}p" "$work/trace.jsonl" | sed 's/.*"time":\([0-9.]*\).*/\1/')
awk "BEGIN { exit !($seconds > 1.3) }" || fail "pedalling began at $seconds s, while W was held"
echo "window settings: size, fullscreen and a moved key stick"
