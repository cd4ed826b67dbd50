#!/bin/sh
# tools/autoplay/sweep.sh [BUILD] [JOBS]
#
# Plays one game with the autoplayer from each of a set of start times (the
# default 10:00:00.00 and others spread over the day), several at a time,
# each in a scratch folder with the data files, and prints the level each
# reached.  The logs of each game (its output, and its trace with
# TRACE=on) stay in sweep-out/ under the build folder.
set -u
build=${1:-build}
jobs=${2:-6}
trace=${TRACE:-off}
clocks=${CLOCKS:-"10:00:00.00 00:13:27.31 01:22:51.07 02:40:10.93 03:05:44.48 04:51:02.76
05:33:38.15 06:18:19.62 07:47:55.84 08:09:13.29 09:26:41.50 11:38:06.02 12:00:00.00
13:14:52.67 14:59:30.44 15:21:17.88 16:45:49.13 17:45:05.60 19:02:36.71 20:30:00.05
21:17:23.36 22:44:58.99 23:59:40.20"}
out=$build/sweep-out
rm -rf "$out"
mkdir -p "$out"
build=$(cd "$build" && pwd)
out=$(cd "$out" && pwd)
# The games in a scratch home: no table of the user's is read or written.
. "$(dirname "$0")/../../tests/support/scratch_home.sh"
trap kelpar_remove_scratch_home EXIT
for clock in $clocks; do
    dir=$out/$(echo "$clock" | tr ':.' '__')
    mkdir -p "$dir"
    for f in KELPAR.OV1 KELPAR.OV2 KELPAR.OV4 KELPAR.OV5 KELPAR.OV7 KELPAR.JFT; do
        cp "$build/$f" "$dir/"
    done
    echo "$clock $dir"
done | xargs -P "$jobs" -n 2 sh -c '
    cd "$2" && start=$(date +%s.%N) &&
    "'"$build"'/autoplay" --runner "'"$build"'/kelpar-headless" --clock "$1" --trace '"$trace"' \
        >out.txt 2>trace.txt
    end=$(date +%s.%N)
    echo "$end - $start" | bc > seconds.txt' sh
printf "%-12s %5s %-9s %6s %8s\n" clock level game score seconds
for clock in $clocks; do
    dir=$out/$(echo "$clock" | tr ':.' '__')
    last=$(grep '^level ' "$dir/out.txt" | tail -1 | sed 's/^level \([0-9]*\).*/\1/')
    score=$(grep '^game 1:' "$dir/out.txt" | sed 's/.*score //')
    game=$(grep -q '^game 1: completed' "$dir/out.txt" && echo completed || echo ended)
    printf '%-12s %5s %-9s %6s %8.1f\n' "$clock" "${last:-0}" "$game" "${score:-?}" \
        "$(cat "$dir/seconds.txt")"
done
