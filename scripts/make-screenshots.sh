#!/usr/bin/env bash
# Makes the README's and the AppStream metadata's pictures: plays
# docs/screenshots.script in kelpar-headless from a first run and scales
# each 640 x 350 shot to the 1280 x 960 that F12 saves, into docs/screenshots/.
#
#   scripts/make-screenshots.sh [BUILD_DIR]     (default build/, `make build`)
set -euo pipefail

source=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$source/build}" && pwd)
scratch=$(mktemp -d /tmp/kelpar-shots.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

cp "$build"/KELPAR.OV? "$build"/KELPAR.JFT "$scratch/"
(cd "$scratch" && HOME="$scratch" XDG_DATA_HOME="$scratch/data" \
   "$build/kelpar-headless" --script "$source/docs/screenshots.script" --limit 600 >/dev/null)
mkdir -p "$source/docs/screenshots"
for shot in $(awk '$1 == "at" && $3 == "shot" { print $4 }' "$source/docs/screenshots.script"); do
  "$build/kelpar-shotscale" "$scratch/$shot" "$source/docs/screenshots/$shot"
  echo "docs/screenshots/$shot"
done
