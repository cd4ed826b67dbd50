#!/usr/bin/env bash
# The game in progress on a real window (Xvfb, no window manager), as a
# player meets it: killed with SIGKILL in a countdown after tiles were
# turned, and again while the boat sails, it comes back on the next start
# with the screen the runner shows for the kept recording (pixel for pixel,
# F12's picture against kelpar-shotscale of the runner's shot), standing
# until the first click; a hidden window stands the clock; a game killed as
# its table is saved is over and its table whole; a second window keeps
# nothing and says so; a kept file of another version or a FIFO is set
# aside; --new-game drops the kept game.
#
#   kept_game_x11.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
for tool in Xvfb xdotool xwininfo pngtopnm; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/kelpar-kept-XXXXXX")
pids=()
cleanup() { for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT
cp "$build"/KELPAR.OV? "$build"/KELPAR.JFT "$work"/
mkdir -p "$work/home"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
fail() { echo "FAIL: $*" >&2; echo "--- game.log" >&2; cat "$work/game.log" >&2 || true; exit 1; }
ok() { echo "ok   $*"; }

# A display of its own.
. "$(dirname "${BASH_SOURCE[0]}")/../../support/own_display.sh"
own_display "$work" 1600x1200 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
pids+=("$xvfb_pid")
export DISPLAY=$display SDL_AUDIODRIVER=dummy HOME=$work/home
export XDG_DATA_HOME=$work/home/.local/share XDG_STATE_HOME=$work/home/.local/state
export XDG_CONFIG_HOME=$work/home/.config
unset SDL_VIDEODRIVER
kept=$XDG_STATE_HOME/kelpar/game.txt
resumeLine="KELPAR: your game is back where you left it - click or press a key to go on"
cd "$work"

# Starts the game ($@ its options) and waits for its window: $game, $win.
start() {
  : >"$work/game.log"
  "$build/kelpar" "$@" >>"$work/game.log" 2>&1 &
  game=$!
  pids+=($game)
  win=""
  for _ in $(seq 200); do
    win=$(xdotool search --pid "$game" --name '^KELPAR' 2>/dev/null | head -1 || true)
    [ -n "$win" ] || { sleep 0.05; continue; }
    # Shown, and still the same window a moment later (SDL may make the
    # window again while it settles its renderer).
    if xwininfo -id "$win" 2>/dev/null | grep -q IsViewable; then
      sleep 0.3
      [ "$(xdotool search --pid "$game" --name '^KELPAR' 2>/dev/null | head -1 || true)" = "$win" ] &&
        xwininfo -id "$win" 2>/dev/null | grep -q IsViewable && break
    fi
    win=""
    sleep 0.05
  done
  [ -n "$win" ] || fail "no window"
}
# The window's title; a window the game made again (as SDL may while it
# settles its renderer) is found again by the game's pid.
title() {
  xdotool getwindowname "$win" 2>/dev/null && return
  win=$(xdotool search --pid "$game" --name '^KELPAR' 2>/dev/null | head -1 || true)
  [ -n "$win" ] && xdotool getwindowname "$win" 2>/dev/null || true
}
# A click of the left button at a page pixel of the 1280 x 960 window.
click() { xdotool mousemove --window "$win" $(($1 * 2)) $(($2 * 960 / 350)) click 1; }
# The machine time the kept game has reached: its last line's; and its last mark's.
reached() { awk '/^# reached /{t=$3} /^at /{t=$2} END{print t}' "$kept"; }
marked() { awk '/^# reached /{t=$3} END{print t}' "$kept"; }
waitReached() {   # until the kept game has reached $1 seconds
  for _ in $(seq 300); do
    [ -f "$kept" ] && awk -v t="$(reached)" -v want="$1" 'BEGIN{exit !(t >= want)}' && return
    sleep 0.05
  done
  fail "the kept game never reached $1 s"
}
waitLog() {   # until the game has said $1
  for _ in $(seq 100); do grep -q "$1" "$work/game.log" && return; sleep 0.05; done
  return 1
}
waitTitle() {
  for _ in $(seq 200); do [ "$(title)" = "$1" ] && return; sleep 0.05; done
  fail "the title is '$(title)', not '$1'"
}

# The brought-back screen is the runner's for the kept recording, pixel for
# pixel, and stands.
checkResumed() {
  waitTitle "$resumeLine"
  local before at
  before=$(marked)
  rm -f kelpar-*.png
  xdotool key --window "$win" F12
  for _ in $(seq 100); do ls kelpar-*.png >/dev/null 2>&1 && break; sleep 0.05; done
  sleep 0.2
  at=$(awk -v t="$(reached)" 'BEGIN{printf "%.6f", t + 0.000001}')
  mkdir -p replay && cp KELPAR.OV? KELPAR.JFT replay/
  { cat "$kept"; echo "at $at shot shot.png"; echo "at $at close"; } >replay/script.txt
  (cd replay && "$build/kelpar-headless" --script script.txt >/dev/null)
  "$build/kelpar-shotscale" replay/shot.png replay/shot-big.png
  [ "$(pngtopnm replay/shot-big.png | md5sum)" = "$(pngtopnm kelpar-*.png | md5sum)" ] ||
    fail "$1: the screen brought back is not the runner's at $at"
  ok "$1: the screen brought back is the runner's of the kept recording at $at"
  # A move and F2 do not end the wait; the clock stands all the while.
  xdotool mousemove --window "$win" 700 500
  xdotool key --window "$win" F2
  xdotool key --window "$win" F2
  sleep 1.5
  [ "$(marked)" = "$before" ] || fail "$1: the clock did not stand while the game waited"
  # (F12 tells in the title for a moment where its picture went.)
  case "$(title)" in "$resumeLine" | "KELPAR - screenshot "*) ;; *) fail "$1: a move or F2 ended the wait ('$(title)')" ;; esac
  ok "$1: it stands until the first click, a move and F2 aside"
}

# --- killed in a countdown after tiles were turned ------------------------------
start
sleep 1.5
xdotool key --window "$win" Escape   # the directions of a first run
sleep 1
click 300 200                          # the boat fact
fact=$(awk '/ click /{print $2; exit}' "$kept")
waitReached "$(awk -v f="$fact" 'BEGIN{print f + 2.5}')"
click 200 150
click 260 180
waitReached "$(awk -v f="$fact" 'BEGIN{print f + 3.5}')"
kill -9 "$game"
[ "$(grep -c ' click ' "$kept")" -ge 3 ] || fail "the turned tiles are not in the kept game"
ok "killed in the countdown: the kept game holds the clicks on the tiles"
start
checkResumed "the countdown"
click 500 20
waitTitle KELPAR
waitReached "$(awk -v t="$(reached)" 'BEGIN{print t + 1}')"
ok "the first click goes on with the level, and the game never sees it"

# --- a hidden window stands -----------------------------------------------------
xdotool windowunmap "$win"
sleep 0.5
hidden=$(reached)
sleep 2.5
[ "$(reached)" = "$hidden" ] || fail "the clock went on in a hidden window ($hidden, then $(reached))"
xdotool windowmap "$win"
waitReached "$(awk -v t="$hidden" 'BEGIN{print t + 1}')"
ok "a hidden window stands the clock, and it goes on when shown"

# --- killed while the boat sails (the countdown is eight seconds) ---------------
waitReached "$(awk -v f="$fact" 'BEGIN{print f + 10.5}')"
kill -9 "$game"
start
checkResumed "sailing"
click 500 20
waitTitle KELPAR

# --- killed as its table is saved -----------------------------------------------
for _ in $(seq 600); do [ -f "$kept" ] || break; sleep 0.05; done
[ ! -f "$kept" ] || fail "the kept game was not dropped at the end of the game"
sleep 6    # the results, the table, the initials asked for
xdotool type --window "$win" abc
xdotool key --window "$win" Return
kill -9 "$game"
start
sleep 1.5
[ "$(title)" = KELPAR ] || fail "a game that was over came back ('$(title)')"
[ ! -f "$kept" ] || [ "$(grep -c '^at ' "$kept")" -eq 0 ] || fail "a kept game is there after the end"
[ ! -f KELPAR.SCR ] || [ "$(tr -cd '\n' <KELPAR.SCR | wc -c)" -eq 10 ] || fail "the table is not whole"
ls KELPAR.SCR.new* >/dev/null 2>&1 && fail "a scratch file of the table is left"
ok "a game killed as its table is saved is over; the table is whole"

# --- a second window keeps nothing ----------------------------------------------
first=$game
firstWin=$win
start
waitLog "another KELPAR keeps its game in progress" ||
  fail "the second window does not say that it keeps nothing"
ok "a second window plays a game that is not kept, and says so"
kill -9 "$game" "$first"

# --- a kept file of another version, and a FIFO ---------------------------------
mkdir -p "$(dirname "$kept")"
printf 'made-by kelpar 0.0.1\nclock 10:00:00.00\ndate 01-15-1991\nat 1 key 13 28\n' >"$kept"
start
waitLog "it was made by kelpar 0.0.1" || fail "another version's file is not named"
[ -f "$kept.old" ] || fail "another version's file was not moved aside"
[ "$(title)" != "$resumeLine" ] || fail "another version's game came back"
kill -9 "$game"
rm -f "$kept" "$kept.old"
mkfifo "$kept"
start
waitLog "it is no regular file" || fail "the FIFO is not named"
[ -p "$kept.old" ] || fail "the FIFO was not moved aside"
ok "a kept file of another version, or a FIFO, is set aside as game.txt.old and said"
kill -9 "$game"

# --- --new-game -----------------------------------------------------------------
start
sleep 1.5
xdotool key --window "$win" Escape
sleep 1
click 300 200
waitReached "$(awk -v f="$(awk '/ click /{print $2; exit}' "$kept")" 'BEGIN{print f + 1}')"
kill -9 "$game"
start --new-game
sleep 1
[ "$(title)" = KELPAR ] || fail "--new-game brought the game back"
[ ! -f "$kept" ] || fail "--new-game left the kept game"
ok "--new-game drops the kept game and starts a new one"
kill -9 "$game"
