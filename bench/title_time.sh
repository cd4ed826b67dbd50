#!/usr/bin/env bash
# Milliseconds from the start of the desktop game to the title on the
# screen, RUNS times (default 5), on a virtual X display (Xvfb).
#
# The game (build/kelpar, or the path given) runs in a temporary folder
# with the data files and no score file, with a small shim preloaded
# (bench/title_shim.c, built here with cc) that notes the first request
# written to the display after the game has looked for its score file:
# that request comes just before the title page is shown.  The time runs
# from just before the program is started.  Each run also starts the floor,
# a bare SDL window that presents one frame (bench/bare_window.c), timed the
# same way to the moment its present returned; the medians and their ratio
# end the output.
#
#   bench/title_time.sh [path/to/kelpar]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
game=$(realpath "${1:-$root/build/kelpar}")
runs=${RUNS:-5}
command -v Xvfb >/dev/null && command -v cc >/dev/null && command -v pkg-config >/dev/null || {
    echo "title_time: needs Xvfb, cc and pkg-config" >&2
    exit 1
}

display=99
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
    kelpar_remove_scratch_home
}
. "$root/tests/support/scratch_home.sh"
trap cleanup EXIT
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done

cp "$game" "$work/kelpar"
cp "$(dirname "$game")"/KELPAR.OV? "$(dirname "$game")/KELPAR.JFT" "$work/"
cc -O2 -shared -fPIC -o "$work/title_shim.so" "$root/bench/title_shim.c" -ldl
# The floor, in the same run: a bare SDL window presenting one frame.
# shellcheck disable=SC2046
cc -O2 -o "$work/bare_window" "$root/bench/bare_window.c" $(pkg-config --cflags --libs sdl2)
: >"$work/game.ms"
: >"$work/bare.ms"
for run in $(seq "$runs"); do
    rm -f "$work/KELPAR.SCR" "$work/stamp" "$work/bare-stamp"
    start=$(date +%s%N)
    (cd "$work" && DISPLAY=":$display" KELPAR_TITLE_STAMP="$work/stamp" \
        LD_PRELOAD="$work/title_shim.so" timeout 3 ./kelpar >/dev/null 2>&1) || true
    game_ms=""
    if [[ -s "$work/stamp" ]]; then
        game_ms=$(awk -v start="$start" '{ printf "%.1f", ($1 - start) / 1e6 }' "$work/stamp")
        echo "$game_ms" >>"$work/game.ms"
    fi
    start=$(date +%s%N)
    (cd "$work" && DISPLAY=":$display" BARE_WINDOW_STAMP="$work/bare-stamp" \
        timeout 3 ./bare_window >/dev/null 2>&1) || true
    bare_ms=""
    if [[ -s "$work/bare-stamp" ]]; then
        bare_ms=$(awk -v start="$start" '{ printf "%.1f", ($1 - start) / 1e6 }' "$work/bare-stamp")
        echo "$bare_ms" >>"$work/bare.ms"
    fi
    echo "title_time: run $run: ${game_ms:-no title seen} ms, bare window ${bare_ms:-none} ms"
done
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
game_median=$(median "$work/game.ms")
bare_median=$(median "$work/bare.ms")
if [[ -n "$game_median" && -n "$bare_median" ]]; then
    awk -v g="$game_median" -v b="$bare_median" -v n="$runs" 'BEGIN {
        printf "title_time: median %.1f ms to the title, %.1f ms for the bare window (%d runs): %.2f x the floor\n", g, b, n, g / b
    }'
fi
