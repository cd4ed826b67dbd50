#!/usr/bin/env bash
# Milliseconds from the start of the desktop game to the title on the
# screen, RUNS times (default 5), on a virtual X display (Xvfb).
#
# The game (build/kelpar, or the path given) runs in a temporary folder
# with the data files and no score file, with a small shim preloaded
# (bench/title_shim.c, built here with cc) that notes the first request
# written to the display after the game has looked for its score file:
# that request comes just before the title page is shown.  The time runs
# from just before the program is started.
#
#   bench/title_time.sh [path/to/kelpar]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
game=$(realpath "${1:-$root/build/kelpar}")
runs=${RUNS:-5}
command -v Xvfb >/dev/null && command -v cc >/dev/null || {
    echo "title_time: needs Xvfb and cc" >&2
    exit 1
}

display=99
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done

cp "$game" "$work/kelpar"
cp "$(dirname "$game")"/KELPAR.OV? "$(dirname "$game")/KELPAR.JFT" "$work/"
cc -O2 -shared -fPIC -o "$work/title_shim.so" "$root/bench/title_shim.c" -ldl
for run in $(seq "$runs"); do
    rm -f "$work/KELPAR.SCR" "$work/stamp"
    start=$(date +%s%N)
    (cd "$work" && DISPLAY=":$display" KELPAR_TITLE_STAMP="$work/stamp" \
        LD_PRELOAD="$work/title_shim.so" timeout 3 ./kelpar >/dev/null 2>&1) || true
    if [[ -s "$work/stamp" ]]; then
        awk -v start="$start" -v run="$run" \
            '{ printf "title_time: run %d: %.1f ms\n", run, ($1 - start) / 1e6 }' "$work/stamp"
    else
        echo "title_time: run $run: no title seen"
    fi
done
