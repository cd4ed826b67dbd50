#!/usr/bin/env bash
# Replays a second of the shared table's server, beside the runner's own
# speed on the same game: the autoplayer plays one whole game (build/autoplay,
# all 30 levels), which becomes a recording (its made-by, clock, date and
# table lines, then its inputs); the runner replays it RUNS times (default
# 10) and kelpar-scores, on a scratch SQLite file, is sent RUNS copies of it
# (each another recording by a comment) one after another with one replay at
# a time (one core), then RUNS copies a core from as many clients at once
# with a replay a core.
#
#   bench/score_server.sh [path/to/build]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
runs=${RUNS:-10}
cores=${CORES:-$(nproc)}
for tool in kelpar-headless kelpar-scores autoplay; do
    if [[ ! -x "$build/$tool" ]]; then
        echo "score_server: no $build/$tool (build it first: make build)" >&2
        exit 1
    fi
done
command -v curl >/dev/null || { echo "score_server: curl is missing" >&2; exit 1; }
work=$(mktemp -d)
server=
trap '[[ -n "$server" ]] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
export HOME=$work XDG_DATA_HOME=$work/.local/share
cp "$build"/KELPAR.OV? "$build/KELPAR.JFT" "$work/"
(cd "$work" && "$build/autoplay" --runner "$build/kelpar-headless" --log game.txt >autoplay.txt 2>&1)
grep -v dump "$work/game.txt" >"$work/play.txt"
version=$("$build/kelpar-scores" --version | awk '{ print $2 }')
{ printf 'made-by kelpar %s\nclock 10:00:00.00\ndate 01-15-1991\ntable none\n' "$version"
  cat "$work/play.txt"; } >"$work/recording.txt"
levels=$(awk '/^level [0-9]+:/ { n = $2 + 0 } END { print n + 0 }' "$work/autoplay.txt")

now() { date +%s.%N; }
# a / b, to the decimals awk gives.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }
# The runner: a whole replay from a first start, process and all.
start=$(now)
for _ in $(seq "$runs"); do
    (cd "$work" && "$build/kelpar-headless" --script recording.txt >/dev/null)
done
runner=$(ratio "$runs" "$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }')")

# The server, given REPLAYS replays at once.
serve() {
    "$build/kelpar-scores" --listen 127.0.0.1:0 --database "sqlite:$work/scores-$1.db" \
        --rate 0 --replays "$1" --queue $((4 * $1)) >"$work/listen.txt" 2>"$work/server.log" &
    server=$!
    for _ in $(seq 100); do grep -q listening "$work/listen.txt" 2>/dev/null && break; sleep 0.1; done
    port=$(sed -n 's/.*:\([0-9]*\)$/\1/p' "$work/listen.txt")
}
# One client sending copies FIRST..LAST, each answered 201 or the run fails.
client() {
    for n in $(seq "$1" "$2"); do
        code=$( (cat "$work/recording.txt"; echo "# copy $n") |
               curl -s -o /dev/null -w '%{http_code}' --data-binary @- "http://127.0.0.1:$port/api/games")
        [[ "$code" = 201 ]] || { echo "score_server: copy $n answered $code" >&2; exit 1; }
    done
}
serve 1
start=$(now)
client 1 "$runs"
one=$(ratio "$runs" "$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }')")
kill "$server"; wait "$server" 2>/dev/null || true; server=

serve "$cores"
start=$(now)
pids=()
for c in $(seq "$cores"); do client $(( (c - 1) * runs + 1 )) $(( c * runs )) & pids+=($!); done
for pid in "${pids[@]}"; do wait "$pid"; done
all=$(ratio $((cores * runs)) "$(awk -v a="$(now)" -v b="$start" 'BEGIN { print a - b }')")
kill "$server"; wait "$server" 2>/dev/null || true; server=

printf 'score_server: a game to level %d (%d bytes); the runner replays it %.1f times a second;\n' \
    "$levels" "$(wc -c <"$work/recording.txt")" "$runner"
printf 'score_server: the server keeps %.1f a second with one replay at a time, %.1f a second with %d at once (%.1f a core)\n' \
    "$one" "$all" "$cores" "$(ratio "$all" "$cores")"
