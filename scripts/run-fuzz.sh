#!/usr/bin/env bash
# Runs every fuzz target of the fuzz build for a bounded number of inputs,
# each from a small seed corpus and the corpus kept in fuzz/corpus/.  A
# finding (crash, sanitizer report, abort) fails the run.
# Usage: scripts/run-fuzz.sh [FUZZ_BUILD_DIR] [RUNNER]
#   FUZZ_BUILD_DIR  the `fuzz` preset's folder (build-fuzz)
#   RUNNER          a kelpar-headless to make the seed score file with
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build-fuzz}" && pwd)
runner=$(realpath "${2:-$build/kelpar-headless}")
corpus=$build/corpus
rm -rf "$corpus"
mkdir -p "$corpus"/{script,picture,font,scores,game}

# Seeds: a short script, the real data files (and the head of a picture, so
# that most inputs are small), and the score file a first start writes.
printf 'at 0.5 key 13 28\nat 1 click 300 200\nat 2 type abc\nat 3 shot a.png\n' \
  >"$corpus/script/seed"
cp "$build/KELPAR.OV2" "$corpus/picture/game"
head -c 3000 "$build/KELPAR.OV1" >"$corpus/picture/title-head"
cp "$build/KELPAR.JFT" "$corpus/font/kelpar"
seeddir=$(mktemp -d)
. "$here/tests/support/scratch_home.sh"
trap 'rm -rf "$seeddir"; kelpar_remove_scratch_home' EXIT
cp "$build"/KELPAR.OV? "$build/KELPAR.JFT" "$seeddir/"
printf 'at 0.5 close\n' >"$seeddir/s.txt"
(cd "$seeddir" && "$runner" --script s.txt >/dev/null)
cp "$seeddir/KELPAR.SCR" "$corpus/scores/default"
# A game seed: past the facts, a few clicks on the board, then waiting.
printf '\x00\x96\x05\x00\x10\x00\x0a\x00\x10\x01\x0b\x00\x10\x02\x0c\x00\xff\x07\x00\x00' \
  >"$corpus/game/seed"

run() {
  local name=$1 runs=$2
  shift 2
  [ -x "$build/fuzz_$name" ] || { echo "fuzz_$name is not built" >&2; exit 1; }
  echo "fuzz_$name: $runs inputs"
  # The corpus a long campaign grew (fuzz/corpus/NAME) is replayed too.
  local kept=()
  [ -d "$here/fuzz/corpus/$name" ] && kept=("$here/fuzz/corpus/$name")
  "$build/fuzz_$name" -runs="$runs" -seed=1 "$@" "$corpus/$name" "${kept[@]}" \
    >"$build/fuzz_$name.log" 2>&1 || { tail -50 "$build/fuzz_$name.log"; exit 1; }
}

run script 20000
run picture 3000 -max_len=65536
run font 20000 -max_len=8192
run scores 20000 -max_len=4096
run game 300 -max_len=512
echo "fuzz: no findings"
