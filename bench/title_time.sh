#!/usr/bin/env bash
# Milliseconds from the start of the desktop game to the title on the
# screen, RUNS times (default 5), on a virtual X display (Xvfb), with a
# sound server (SOUND=pulse, the default: PulseAudio with a null sink of the
# bench's own, bench/sound_server.sh) or none (SOUND=none).
#
# The game (build/kelpar, or the path given) runs in a temporary folder
# with the data files and no score file.  A watcher (bench/screen_watch.c,
# built here with cc) started before it looks at the screen itself: it
# notes the moment the game's window first shows a picture (half of a row
# of its pixels not black, which the title's sea and sky are).  The time
# runs from just before the program is started.  Each run also starts the
# floor, a bare SDL window that presents one frame (bench/bare_window.c),
# timed the same way by the same watcher; the medians and their ratio end
# the output.  A run whose watcher saw nothing is an error: the script says
# so and exits 1.
#
#   bench/title_time.sh [path/to/kelpar]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
game=$(realpath "${1:-$root/build/kelpar}")
runs=${RUNS:-5}
sound=${SOUND:-pulse}
fail() {
    echo "title_time: cannot measure: $*" >&2
    exit 1
}
command -v Xvfb >/dev/null && command -v cc >/dev/null && command -v pkg-config >/dev/null ||
    fail "needs Xvfb, cc and pkg-config"
[[ -x "$game" ]] || fail "no game at $game (build it first: make build)"
case "$sound" in pulse | none) ;; *) fail "SOUND is pulse or none, not $sound" ;; esac

display=99
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
work=$(mktemp -d)
xvfb_pid=""
. "$root/tests/support/scratch_home.sh"
. "$root/bench/sound_server.sh"
cleanup() {
    kelpar_stop_sound_server
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
    kelpar_remove_scratch_home
}
trap cleanup EXIT
# A black root window: nothing but the programs' own pictures is lit.
Xvfb ":$display" -screen 0 1920x1080x24 -br -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done
export DISPLAY=":$display"
if [[ "$sound" == pulse ]]; then
    kelpar_start_sound_server "$work/pulse" || fail "no sound server"
else
    kelpar_no_sound_server "$work/pulse"
fi

cp "$game" "$work/kelpar"
cp "$(dirname "$game")"/KELPAR.OV? "$(dirname "$game")/KELPAR.JFT" "$work/"
# shellcheck disable=SC2046
cc -O2 -o "$work/screen_watch" "$root/bench/screen_watch.c" $(pkg-config --cflags --libs x11)
# The floor, in the same run: a bare SDL window presenting one frame.
# shellcheck disable=SC2046
cc -O2 -o "$work/bare_window" "$root/bench/bare_window.c" $(pkg-config --cflags --libs sdl2)

# Milliseconds from just before the program starts to its window's first
# picture; nothing printed when the watcher saw none.
time_to_picture() {   # window-name program...
    local name=$1 watcher start
    shift
    rm -f "$work/stamp"
    "$work/screen_watch" "$name" "$work/stamp" 3000 &
    watcher=$!
    sleep 0.05   # the watcher is looking
    start=$(date +%s%N)
    (cd "$work" && exec timeout 3 "$@") >/dev/null 2>&1 &
    local program=$!
    wait "$watcher" 2>/dev/null || true
    kill -TERM "$program" 2>/dev/null || true   # timeout hands it on
    wait "$program" 2>/dev/null || true
    if [[ -s "$work/stamp" ]]; then awk -v start="$start" '{ printf "%.1f", ($1 - start) / 1e6 }' "$work/stamp"; fi
}

: >"$work/game.ms"
: >"$work/bare.ms"
for run in $(seq "$runs"); do
    rm -f "$work/KELPAR.SCR"
    game_ms=$(time_to_picture KELPAR ./kelpar)
    bare_ms=$(time_to_picture bare ./bare_window)
    echo "title_time: run $run: ${game_ms:-no title seen} ms, bare window ${bare_ms:-no picture seen} ms"
    [[ -n "$game_ms" ]] || fail "run $run: the game's window showed no title within 3 s"
    [[ -n "$bare_ms" ]] || fail "run $run: the bare window showed no picture within 3 s"
    echo "$game_ms" >>"$work/game.ms"
    echo "$bare_ms" >>"$work/bare.ms"
done
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
game_median=$(median "$work/game.ms")
bare_median=$(median "$work/bare.ms")
awk -v g="$game_median" -v b="$bare_median" -v n="$runs" -v s="$sound" 'BEGIN {
    printf "title_time: median %.1f ms to the title, %.1f ms for the bare window (%d runs, %s): %.2f x the floor\n",
           g, b, n, s == "pulse" ? "with a sound server" : "no sound system", g / b
}'
