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
# screen.  Beside it run its floors, a program that sleeps in 4 ms steps and
# one that sleeps a second at a time (bench/sleeper.c).  Reads the CPU time
# and the wake-ups of each before and after MEASURE_SECONDS (default 10) and
# prints them as a percentage of one core and wake-ups a second, with the
# game's ratio to the 4 ms sleeper; then ends the game with a key press.
# MOUSE=1 moves the pointer over the window all the while (xdotool, about
# 100 moves a second), as a hand on the mouse does.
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
    kelpar_remove_scratch_home
}
. "$root/tests/support/scratch_home.sh"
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

# The floors, in the same run and over the same seconds: a program that
# only sleeps in 4 ms steps (paced like the game's passes) and one that
# sleeps a second at a time (bench/sleeper.c).
cc -O2 -o "$work/sleeper" "$root/bench/sleeper.c"
"$work/sleeper" 4 &
sleeper4_pid=$!
"$work/sleeper" 1000 &
sleeper1000_pid=$!
floor_cleanup() {
    kill "$sleeper4_pid" "$sleeper1000_pid" 2>/dev/null || true
    wait "$sleeper4_pid" "$sleeper1000_pid" 2>/dev/null || true
    cleanup
}
trap floor_cleanup EXIT
sleep 1

# CPU time of the whole process (all its threads) in nanoseconds, from the
# scheduler's own count (/proc/PID/task/*/schedstat); and its wake-ups, the
# times a thread of it went to sleep of its own accord (the voluntary
# context switches of /proc/PID/task/*/status).
cpu_ns() {
    local total=0 run _
    for file in /proc/"$1"/task/*/schedstat; do
        read -r run _ <"$file" 2>/dev/null || continue
        total=$((total + run))
    done
    echo "$total"
}
wakeups() {
    cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'
}
mover_pid=""
if [[ "${MOUSE:-0}" == 1 ]]; then
    window=$(xdotool search --sync --name KELPAR | head -n 1)
    (
        x=0
        while :; do
            x=$(((x + 7) % 600))
            xdotool mousemove --window "$window" $((200 + x)) $((300 + x / 3))
            sleep 0.01
        done
    ) >/dev/null 2>&1 &
    mover_pid=$!
fi
pids=("$game_pid" "$sleeper4_pid" "$sleeper1000_pid")
declare -A cpu_before wake_before
for pid in "${pids[@]}"; do
    cpu_before[$pid]=$(cpu_ns "$pid")
    wake_before[$pid]=$(wakeups "$pid")
done
start_ns=$(date +%s%N)
sleep "$seconds"
declare -A cpu_after wake_after
for pid in "${pids[@]}"; do
    cpu_after[$pid]=$(cpu_ns "$pid")
    wake_after[$pid]=$(wakeups "$pid")
done
end_ns=$(date +%s%N)
if [[ -n "$mover_pid" ]]; then kill "$mover_pid" 2>/dev/null || true; wait "$mover_pid" 2>/dev/null || true; fi
peak_kib=$(awk '/VmHWM/ {print $2}' "/proc/$game_pid/status")
threads=$(awk '/^Threads/ {print $2}' "/proc/$game_pid/status")

report() {   # name pid
    awk -v name="$1" -v cpu="$((cpu_after[$2] - cpu_before[$2]))" \
        -v wake="$((wake_after[$2] - wake_before[$2]))" -v ns="$((end_ns - start_ns))" 'BEGIN {
        printf "cpu_idle: %-22s %6.3f %% of one core, %6.1f wake-ups a second\n", name, 100 * cpu / ns, wake / (ns / 1e9)
    }'
}
awk -v ns="$((end_ns - start_ns))" -v screen="$screen" 'BEGIN {
    printf "cpu_idle: %.1f s on the %s screen (whole processes, side by side)\n", ns / 1e9, screen
}'
report "the game" "$game_pid"
report "sleeper, 4 ms steps" "$sleeper4_pid"
report "sleeper, 1 s steps" "$sleeper1000_pid"
awk -v g="$((cpu_after[$game_pid] - cpu_before[$game_pid]))" \
    -v f="$((cpu_after[$sleeper4_pid] - cpu_before[$sleeper4_pid]))" \
    -v gw="$((wake_after[$game_pid] - wake_before[$game_pid]))" \
    -v fw="$((wake_after[$sleeper4_pid] - wake_before[$sleeper4_pid]))" 'BEGIN {
    if (f > 0) printf "cpu_idle: the game is %.2f x the 4 ms sleeper in CPU", g / f
    if (fw > 0) printf ", %.2f x in wake-ups", gw / fw
    printf "\n"
}'
awk -v kib="$peak_kib" -v threads="$threads" 'BEGIN {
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
