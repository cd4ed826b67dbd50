#!/usr/bin/env bash
# make clean: removes the build trees, but never a player's top-ten table.
# `make run` plays in build/, so its KELPAR.SCR lives there; a tree that
# holds one keeps it (and says so) and loses everything else.
set -euo pipefail
cd "$(dirname "$0")/.."
for tree in build build-asan build-bench build-fuzz build-web build-wasm; do
  [ -e "$tree" ] || [ -L "$tree" ] || continue
  if [ -d "$tree" ] && [ ! -L "$tree" ] && [ -e "$tree/KELPAR.SCR" ]; then
    find "$tree" -mindepth 1 -maxdepth 1 ! -name KELPAR.SCR -exec rm -rf {} +
    echo "make clean: kept $tree/KELPAR.SCR, the top-ten table of the game played there"
  else
    rm -rf "$tree"
  fi
done
