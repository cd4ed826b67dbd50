#!/usr/bin/env bash
# Whole-process CPU share of the desktop game while it waits or plays.
#
# Runs the Release game (build/kelpar, or the path given) on a virtual X
# display in a temporary folder: with SCREEN=board (the default) the data
# files are copied there and the game waits on its first screen (the
# directions of a first run, over the first board); with SCREEN=play a
# score file is there too, the boat fact is clicked away and the first
# level is played (the countdown, then the boat sailing); with
# SCREEN=missing the folder is empty and it waits on the missing-files
# screen.  Reads the process's CPU time from
# /proc/PID/stat before and after MEASURE_SECONDS (default 10) and prints it
# as a percentage of one core, then ends the game with a key press.
#
#   bench/cpu_idle.sh [path/to/kelpar]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
game=$(realpath "${1:-$root/build/kelpar}")
seconds=${MEASURE_SECONDS:-10}
settle=${SETTLE_SECONDS:-4}
screen=${SCREEN:-board}

if [[ ! -x "$game" ]]; then
    echo "cpu_idle: no game at $game (build it first: make build)" >&2
    exit 1
fi

install_packages() {
    if [[ $(id -u) -eq 0 ]]; then
        apt-get update -qq && apt-get install -y -qq "$@"
    else
        sudo apt-get update -qq && sudo apt-get install -y -qq "$@"
    fi
}
command -v Xvfb >/dev/null || install_packages xvfb
command -v xdotool >/dev/null || install_packages xdotool || true

# A free display number.
display=99
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do
    display=$((display + 1))
done

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
    if [[ -n "$game_pid" ]] && kill -0 "$game_pid" 2>/dev/null; then kill "$game_pid" 2>/dev/null || true; fi
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    [[ -e /tmp/.X11-unix/X$display ]] && break
    sleep 0.1
done
export DISPLAY=":$display"

# The game looks for its data beside the executable too: run a copy, with
# the data beside it or none.
cp "$game" "$work/kelpar"
data=$(dirname "$game")
if [[ "$screen" == board || "$screen" == play ]]; then
    cp "$data"/KELPAR.OV? "$data/KELPAR.JFT" "$work/"
fi
if [[ "$screen" == play ]]; then
    # A start that is not the first: the score file exists.
    printf 'at 0.5 close\n' >"$work/close.txt"
    (cd "$work" && "$data/kelpar-headless" --script close.txt >/dev/null)
    rm -f "$work/close.txt"
fi
(cd "$work" && exec ./kelpar) >"$work/game.log" 2>&1 &
game_pid=$!
sleep "$settle"
if ! kill -0 "$game_pid" 2>/dev/null; then
    echo "cpu_idle: the game ended early:" >&2
    cat "$work/game.log" >&2
    exit 1
fi

if [[ "$screen" == play ]]; then
    # The boat fact waits for a click; then the level starts.
    if ! command -v xdotool >/dev/null; then
        echo "cpu_idle: SCREEN=play needs xdotool" >&2
        exit 1
    fi
    window=$(xdotool search --sync --name KELPAR | head -n 1)
    xdotool mousemove --window "$window" 300 300 click 1
    sleep 2
fi

# utime + stime of the whole process (all threads), fields 14 and 15; the
# command name in field 2 may hold spaces, so count from its closing ')'.
cpu_ticks() {
    local stat
    stat=$(<"/proc/$game_pid/stat")
    stat=${stat##*) }
    read -r -a fields <<<"$stat"
    echo $((fields[11] + fields[12]))
}
hz=$(getconf CLK_TCK)
before=$(cpu_ticks)
start_ns=$(date +%s%N)
sleep "$seconds"
after=$(cpu_ticks)
end_ns=$(date +%s%N)
peak_kib=$(awk '/VmHWM/ {print $2}' "/proc/$game_pid/status")
threads=$(awk '/^Threads/ {print $2}' "/proc/$game_pid/status")

awk -v t="$((after - before))" -v hz="$hz" -v ns="$((end_ns - start_ns))" -v kib="$peak_kib" \
    -v threads="$threads" -v screen="$screen" 'BEGIN {
    wall = ns / 1e9
    printf "cpu_idle: %.2f %% of one core over %.1f s on the %s screen (whole process)\n", 100 * t / hz / wall, wall, screen
    printf "cpu_idle: peak resident memory %.1f MiB, %d threads\n", kib / 1024, threads
}'

# End it as a player would: any key leaves the missing-files screen.
if command -v xdotool >/dev/null; then
    xdotool key space >/dev/null 2>&1 || true
    for _ in $(seq 30); do
        kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
fi
if kill -0 "$game_pid" 2>/dev/null; then
    kill "$game_pid"
fi
wait "$game_pid" 2>/dev/null || true
game_pid=""
