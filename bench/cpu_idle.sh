#!/usr/bin/env bash
# Whole-process CPU share and wake-ups of the desktop game while it waits or
# plays, with a sound server (SOUND=pulse, the default) or none (SOUND=none).
#
# Runs the Release game (build/kelpar, or the path given) on a virtual X
# display in a temporary folder.  SCREEN=board (the default): the data files
# are there and the game waits on its first screen (the directions of a first
# run, over the first board).  SCREEN=missing: the folder is empty and it
# waits on the missing-files screen.  SCREEN=play: a score file is there too,
# and a real level is played: the autoplayer (build/autoplay) plays the
# game's first level on the headless runner from the same time of day as the
# window's game (the clock line of its --record recording), and its clicks
# are given to the window at the same times of the machine's clock (xdotool);
# the measured seconds begin 10 s after the boat fact is clicked away (the
# countdown over, the boat sailing).  Afterwards the window's recording is
# replayed on the headless runner and its tones are compared with the
# autoplayer's: the same level, and the boat still sailing at the end of the
# measured seconds, or the run measured nothing and fails.
#
# With SOUND=pulse a PulseAudio server of the bench's own plays into a null
# sink (bench/sound_server.sh): the game's wake-ups and CPU are given alone
# and together with the server's.  With SOUND=none the game finds no sound
# system and is silent.  Beside the game run its floors, a program that
# sleeps in 4 ms steps and one that sleeps a second at a time
# (bench/sleeper.c).  Reads the CPU time and the wake-ups of each before and
# after MEASURE_SECONDS (default 10) and prints them as a percentage of one
# core and wake-ups a second, with the game's ratio to the 4 ms sleeper.
# MOUSE=1 moves the pointer over the window all the while (xdotool, about
# 100 moves a second), as a hand on the mouse does.  A run that cannot
# measure what it names says so and exits 1.
#
#   bench/cpu_idle.sh [path/to/kelpar]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
game=$(realpath "${1:-$root/build/kelpar}")
seconds=${MEASURE_SECONDS:-10}
settle=${SETTLE_SECONDS:-4}
screen=${SCREEN:-board}
sound=${SOUND:-pulse}
data=$(dirname "$game")

fail() {
    [[ -n "${KEEP_DEBUG:-}" && -d "${work:-}" ]] && cp -r "$work" "$KEEP_DEBUG" 2>/dev/null
    echo "cpu_idle: cannot measure: $*" >&2
    exit 1
}
[[ -x "$game" ]] || fail "no game at $game (build it first: make build)"
case "$screen" in board | play | missing) ;; *) fail "SCREEN is board, play or missing, not $screen" ;; esac
case "$sound" in pulse | none) ;; *) fail "SOUND is pulse or none, not $sound" ;; esac
if [[ "$screen" == play ]]; then
    for program in kelpar-headless autoplay; do
        [[ -x "$data/$program" ]] || fail "SCREEN=play needs $data/$program (make build)"
    done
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
if [[ "$screen" == play || "${MOUSE:-0}" == 1 ]]; then
    command -v xdotool >/dev/null || fail "SCREEN=play and MOUSE=1 need xdotool"
fi

# A free display number.
display=99
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do
    display=$((display + 1))
done

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
feeder_pid=""
mover_pid=""
sleeper_pids=()
. "$root/tests/support/scratch_home.sh"
. "$root/bench/sound_server.sh"
cleanup() {
    local pid
    for pid in "$feeder_pid" "$mover_pid" "$game_pid" "${sleeper_pids[@]}"; do
        if [[ -n "$pid" ]]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    kelpar_stop_sound_server
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
    kelpar_remove_scratch_home
}
trap cleanup EXIT

Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    [[ -e /tmp/.X11-unix/X$display ]] && break
    sleep 0.1
done
export DISPLAY=":$display"

if [[ "$sound" == pulse ]]; then
    kelpar_start_sound_server "$work/pulse" || fail "no sound server"
else
    kelpar_no_sound_server "$work/pulse"
fi

# The game looks for its data beside the executable too: run a copy, with
# the data beside it or none.
mkdir "$work/game"
cp "$game" "$work/game/kelpar"
if [[ "$screen" == board || "$screen" == play ]]; then
    cp "$data"/KELPAR.OV? "$data/KELPAR.JFT" "$work/game/"
fi
if [[ "$screen" == play ]]; then
    # A start that is not the first: the score file exists.
    printf 'at 0.5 close\n' >"$work/close.txt"
    (cd "$work/game" && "$data/kelpar-headless" --script ../close.txt >/dev/null)
    rm -f "$work/game/KELPAR.SCR.lock"
    cp -r "$work/game" "$work/auto"
    rm "$work/auto/kelpar"
fi

start_game() {
    local record=()
    [[ "$screen" == play ]] && record=(--record "$work/window.txt")
    (cd "$work/game" && exec ./kelpar "${record[@]}") >"$work/game.log" 2>&1 &
    game_pid=$!
}
sleep_until() {   # wall-clock nanoseconds
    sleep "$(awk -v a="$1" -v n="$(date +%s%N)" 'BEGIN { d = (a - n) / 1e9; printf "%.4f", (d > 0 ? d : 0) }')"
}

# --- a real level: the autoplayer's clicks at their times ----------------------
# The level's sea is dealt from the time of day when the boat fact is
# clicked away, so that click must reach the machine in the autoplayer's
# hundredth of a second: a start whose click missed it is made again, the
# clicks given earlier or later by what it missed by.
play_attempt() {   # lag_ns: from xdotool's start to the machine taking a click
    local lag_ns=$1
    rm -f "$work/window.txt" "$work/auto/auto.txt"
    start_game
    for _ in $(seq 100); do
        grep -q '^date ' "$work/window.txt" 2>/dev/null && break
        sleep 0.05
    done
    clock=$(awk '$1 == "clock" { print $2 }' "$work/window.txt" 2>/dev/null)
    day=$(awk '$1 == "date" { split($2, d, "-"); print d[3] "-" d[1] "-" d[2] }' "$work/window.txt" 2>/dev/null)
    [[ -n "$clock" && -n "$day" ]] || fail "the window's recording has no clock line"
    # The machine's zero on the wall clock: the time of day it names, and
    # half a hundredth (it is rounded down).
    zero_ns=$(($(date -d "$day ${clock%.*}" +%s) * 1000000000 + 10#${clock#*.} * 10000000 + 5000000))
    (cd "$work/auto" && "$data/autoplay" --runner "$data/kelpar-headless" --clock "$clock" \
        --log auto.txt --limit 70 >autoplay.out 2>&1) || true
    level_seconds=$(awk '/^level 1:/ { for (i = 1; i < NF; ++i) if ($i == "seconds") print $(i + 1) }' \
        "$work/auto/autoplay.out")
    # The clicks: the first closes the boat fact, the rest are the level's.
    awk '$1 == "at" && $3 == "click" { print $2, $4, $5, ($6 == "right" ? 3 : 1) }' \
        "$work/auto/auto.txt" >"$work/clicks.txt"
    [[ -s "$work/clicks.txt" && -n "$level_seconds" ]] || fail "the autoplayer played no level: $(cat "$work/auto/autoplay.out")"
    facts_closed=$(awk 'NR == 1 { print $1 }' "$work/clicks.txt")
    awk -v l="$level_seconds" -v s="$seconds" 'BEGIN { exit !(l >= 10 + s + 2) }' ||
        fail "the autoplayer's level lasts $level_seconds s, too short for 10 s and $seconds measured"
    window=$(xdotool search --sync --name KELPAR | head -n 1)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # Page pixels to the window's: the picture at 4:3, centred.
    local shown_w shown_h
    shown_w=$(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN { print (w * 3 > h * 4) ? int(h * 4 / 3) : w }')
    shown_h=$((shown_w * 3 / 4))
    # Each click is given so that the machine takes it 4 ms into the
    # autoplayer's hundredth of a second; the clicks that follow one another
    # closely go to one xdotool, with its pauses between them.
    awk -v z="$zero_ns" -v lag="$lag_ns" -v W="$WIDTH" -v H="$HEIGHT" -v w="$shown_w" -v h="$shown_h" \
        -v win="$window" '{
        at = z + ($1 + 0.004) * 1e9 - lag
        x = int((W - w) / 2 + ($2 + 0.5) * w / 640); y = int((H - h) / 2 + ($3 + 0.5) * h / 350)
        move = "mousemove --window " win " " x " " y " click " $4
        if (NR > 1 && $1 - last < 1) { line = line " sleep " sprintf("%.3f", $1 - last) " " move }
        else { if (NR > 1) print line; line = sprintf("%.0f", at) " " move }
        last = $1
    } END { print line }' "$work/clicks.txt" >"$work/clicks.xdo"
    (
        while read -r at commands; do
            sleep_until "$at"
            # shellcheck disable=SC2086
            xdotool $commands
        done <"$work/clicks.xdo"
    ) >/dev/null 2>&1 &
    feeder_pid=$!
    # When the machine took the first click, against the autoplayer's.
    taken=""
    for _ in $(seq 100); do
        taken=$(awk '$1 == "at" && $3 == "click" { print $2; exit }' "$work/window.txt")
        [[ -n "$taken" ]] && break
        sleep 0.05
    done
    [[ -n "$taken" ]] || fail "the window took no click"
    missed_ns=$(awk -v t="$taken" -v a="$facts_closed" 'BEGIN { printf "%.0f", (t - a - 0.004) * 1e9 }')
    awk -v t="$taken" -v a="$facts_closed" 'BEGIN { exit !(int(t * 100 + 1e-6) == int(a * 100 + 1e-6)) }'
}

measure_from_ns=""
if [[ "$screen" == play ]]; then
    lag_ns=20000000
    played=""
    for attempt in 1 2 3 4 5 6 7 8; do
        if play_attempt "$lag_ns"; then
            played=yes
            break
        fi
        echo "cpu_idle: start $attempt: the boat fact was clicked away at $taken s, the autoplayer's at $facts_closed s; again" >&2
        for pid in "$feeder_pid" "$game_pid"; do
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        done
        feeder_pid="" game_pid=""
        lag_ns=$((lag_ns + missed_ns))
    done
    [[ -n "$played" ]] || fail "the boat fact's click never reached the machine in the autoplayer's hundredth of a second"
    measure_from_ns=$(awk -v z="$zero_ns" -v t="$facts_closed" 'BEGIN { printf "%.0f", z + (t + 10) * 1e9 }')
else
    start_game
fi

# The floors, in the same run and over the same seconds: a program that
# only sleeps in 4 ms steps (paced like the game's passes) and one that
# sleeps a second at a time (bench/sleeper.c).
cc -O2 -o "$work/sleeper" "$root/bench/sleeper.c"
"$work/sleeper" 4 &
sleeper4_pid=$!
"$work/sleeper" 1000 &
sleeper1000_pid=$!
sleeper_pids=("$sleeper4_pid" "$sleeper1000_pid")

if [[ -n "$measure_from_ns" ]]; then
    wait_s=$(awk -v a="$measure_from_ns" -v n="$(date +%s%N)" 'BEGIN { d = (a - n) / 1e9; printf "%.3f", (d > 0 ? d : 0) }')
    sleep "$wait_s"
else
    sleep "$settle"
    sleep 1
fi
if ! kill -0 "$game_pid" 2>/dev/null; then
    cat "$work/game.log" >&2
    fail "the game ended early"
fi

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
[[ -n "$sound_pid" ]] && pids+=("$sound_pid")
streams_before=""
[[ -n "$sound_pid" ]] && streams_before=$(kelpar_sound_streams)
# The game's threads one by one, by name (the audio device's, SDL's sound
# system's, the keeper's, the game's own).
thread_wakeups() {
    local file
    for file in /proc/"$game_pid"/task/*/status; do
        awk '/^Name:/ { name = $2 } /^Pid:/ { pid = $2 } /^voluntary_ctxt_switches/ { n = $2 }
             END { if (pid) print pid, name, n }' "$file" 2>/dev/null || true
    done
}
thread_wakeups >"$work/threads.before"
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
thread_wakeups >"$work/threads.after"
streams_after=""
[[ -n "$sound_pid" ]] && streams_after=$(kelpar_sound_streams)
if [[ -n "$mover_pid" ]]; then kill "$mover_pid" 2>/dev/null || true; wait "$mover_pid" 2>/dev/null || true; mover_pid=""; fi
peak_kib=$(awk '/VmHWM/ {print $2}' "/proc/$game_pid/status")
threads=$(awk '/^Threads/ {print $2}' "/proc/$game_pid/status")

report() {   # name cpu-ns wake-ups
    awk -v name="$1" -v cpu="$2" -v wake="$3" -v ns="$((end_ns - start_ns))" 'BEGIN {
        printf "cpu_idle: %-28s %6.3f %% of one core, %6.1f wake-ups a second\n", name, 100 * cpu / ns, wake / (ns / 1e9)
    }'
}
cpu_of() { echo $((cpu_after[$1] - cpu_before[$1])); }
wake_of() { echo $((wake_after[$1] - wake_before[$1])); }
awk -v ns="$((end_ns - start_ns))" -v screen="$screen" -v sound="$sound" 'BEGIN {
    printf "cpu_idle: %.1f s on the %s screen, %s (whole processes, side by side)\n", ns / 1e9, screen,
           sound == "pulse" ? "with a sound server (PulseAudio, null sink)" : "with no sound system"
}'
report "the game" "$(cpu_of "$game_pid")" "$(wake_of "$game_pid")"
if [[ -n "$sound_pid" ]]; then
    report "the sound server" "$(cpu_of "$sound_pid")" "$(wake_of "$sound_pid")"
    report "the game and the server" "$(($(cpu_of "$game_pid") + $(cpu_of "$sound_pid")))" \
        "$(($(wake_of "$game_pid") + $(wake_of "$sound_pid")))"
    echo "cpu_idle: the game's streams in the sound server: $streams_before at the start, $streams_after at the end"
fi
awk -v ns="$((end_ns - start_ns))" 'NR == FNR { before[$1] = $3; next }
    { printf "cpu_idle:   its thread %-16s %6.1f wake-ups a second\n", $2, ($3 - before[$1]) / (ns / 1e9) }' \
    "$work/threads.before" "$work/threads.after"
report "sleeper, 4 ms steps" "$(cpu_of "$sleeper4_pid")" "$(wake_of "$sleeper4_pid")"
report "sleeper, 1 s steps" "$(cpu_of "$sleeper1000_pid")" "$(wake_of "$sleeper1000_pid")"
g=$(cpu_of "$game_pid") gw=$(wake_of "$game_pid")
if [[ -n "$sound_pid" ]]; then g=$((g + $(cpu_of "$sound_pid"))) gw=$((gw + $(wake_of "$sound_pid"))); fi
awk -v g="$g" -v f="$(cpu_of "$sleeper4_pid")" -v gw="$gw" -v fw="$(wake_of "$sleeper4_pid")" \
    -v who="$([[ -n "$sound_pid" ]] && echo "the game and the server are" || echo "the game is")" 'BEGIN {
    if (f > 0) printf "cpu_idle: %s %.2f x the 4 ms sleeper in CPU", who, g / f
    if (fw > 0) printf ", %.2f x in wake-ups", gw / fw
    printf "\n"
}'
awk -v kib="$peak_kib" -v threads="$threads" 'BEGIN {
    printf "cpu_idle: peak resident memory %.1f MiB, %d threads\n", kib / 1024, threads
}'

# End it: a played level by closing the window (its recording then ends),
# the other screens as a player would, with a key.
if [[ "$screen" == play ]]; then
    kill "$feeder_pid" 2>/dev/null || true
    wait "$feeder_pid" 2>/dev/null || true
    feeder_pid=""
    kill -TERM "$game_pid" 2>/dev/null || true   # the window closed
elif command -v xdotool >/dev/null; then
    xdotool key space >/dev/null 2>&1 || true
fi
for _ in $(seq 50); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$game_pid" 2>/dev/null; then
    kill "$game_pid"
fi
wait "$game_pid" 2>/dev/null || true
game_pid=""

# --- did the window play the autoplayer's level to the end? -----------------------
if [[ "$screen" == play ]]; then
    end_t=$(awk -v z="$zero_ns" -v e="$end_ns" 'BEGIN { printf "%.3f", (e - z) / 1e9 }')
    { echo "clock $clock"; grep -v ' dump ' "$work/auto/auto.txt"; } >"$work/auto/play.txt"
    (cd "$work/auto" && rm -f KELPAR.SCR.lock && "$data/kelpar-headless" --script play.txt \
        --tones "$work/auto-tones.txt" --limit "$end_t" >/dev/null 2>&1) || true
    (cd "$work/game" && "$data/kelpar-headless" --script ../window.txt --tones "$work/window-tones.txt" \
        --limit "$end_t" >/dev/null 2>&1) || true
    # The same tones in the same order (their times differ by the
    # milliseconds the clicks came late), up to the end of the measured
    # seconds; the last a step of the boat a moment before that end.
    awk '{ print $2, $3 }' "$work/auto-tones.txt" >"$work/auto-tones.cut"
    awk '{ print $2, $3 }' "$work/window-tones.txt" >"$work/window-tones.cut"
    steps=$(wc -l <"$work/window-tones.cut")
    if ! cmp -s "$work/auto-tones.cut" "$work/window-tones.cut"; then
        diff "$work/auto-tones.cut" "$work/window-tones.cut" | head -n 8 >&2 || true
        fail "the window's level is not the one the autoplayer played (another board, or a click that came too late)"
    fi
    last=$(awk 'END { print $1 + 0 }' "$work/window-tones.txt")
    awk -v l="$last" -v e="$end_t" 'BEGIN { exit !(e - l <= 1.5) }' ||
        fail "the boat was not sailing at the end of the measured seconds (its last tone at $last s, the end at $end_t s)"
    echo "cpu_idle: the boat sailed the autoplayer's level to the end of the measured seconds ($steps tones, the last at $last s of $end_t s)"
fi
