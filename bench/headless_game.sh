#!/usr/bin/env bash
# Virtual seconds a real second of the headless runner over a whole game:
# the autoplayer plays one game through the runner (build/autoplay, all 30
# levels), its lines without the dumps are replayed RUNS times (default
# 10) from a first start, and the game's virtual seconds are divided by a
# replay's mean wall time (and by its CPU time: the wall time also holds the
# wait for the disk when the table is saved, which a busy disk stretches).
#
#   bench/headless_game.sh [path/to/build]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
runs=${RUNS:-10}
for tool in kelpar-headless autoplay; do
    if [[ ! -x "$build/$tool" ]]; then
        echo "headless_game: no $build/$tool (build it first: make build)" >&2
        exit 1
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build"/KELPAR.OV? "$build/KELPAR.JFT" "$work/"
(cd "$work" && "$build/autoplay" --runner "$build/kelpar-headless" --log game.txt >autoplay.txt 2>&1)
grep -v dump "$work/game.txt" >"$work/play.txt"
# Wall, user and system seconds of each replay (the shell's own timer).
TIMEFORMAT='%R %U %S'
: >"$work/times.txt"
for _ in $(seq "$runs"); do
    rm -f "$work/KELPAR.SCR"
    { time (cd "$work" && "$build/kelpar-headless" --script play.txt >ended.txt); } 2>>"$work/times.txt"
done
virtual=$(awk '/^ended/ { print $2 }' "$work/ended.txt")
levels=$(awk '/^level [0-9]+:/ { n = $2 + 0 } END { print n + 0 }' "$work/autoplay.txt")
awk -v v="$virtual" -v runs="$runs" -v levels="$levels" '
    { wall += $1; cpu += $2 + $3 }
    END {
        wall /= runs; cpu /= runs
        printf "headless_game: a game to level %d, %.2f virtual seconds, replayed in %.1f ms (%.1f ms of CPU): %.0f virtual seconds a second (%.0f a CPU second), %d runs\n", levels, v, 1000 * wall, 1000 * cpu, v / wall, v / cpu, runs
    }' "$work/times.txt"
