#!/usr/bin/env bash
# Virtual seconds a real second of the headless runner over a whole game:
# the autoplayer plays one game through the runner (build/autoplay, all 30
# levels), its lines without the dumps are replayed RUNS times (default
# 10) from a first start, and the replays' whole wall time is divided into
# the game's virtual seconds.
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
start=$(date +%s%N)
for _ in $(seq "$runs"); do
    rm -f "$work/KELPAR.SCR"
    (cd "$work" && "$build/kelpar-headless" --script play.txt >ended.txt)
done
end=$(date +%s%N)
virtual=$(awk '/^ended/ { print $2 }' "$work/ended.txt")
levels=$(awk '/^level [0-9]+:/ { n = $2 + 0 } END { print n + 0 }' "$work/autoplay.txt")
awk -v v="$virtual" -v ns="$((end - start))" -v runs="$runs" -v levels="$levels" 'BEGIN {
    wall = ns / 1e9 / runs
    printf "headless_game: a game to level %d, %.2f virtual seconds, replayed in %.1f ms: %.0f virtual seconds a second (%d runs)\n", levels, v, 1000 * wall, v / wall, runs
}'
