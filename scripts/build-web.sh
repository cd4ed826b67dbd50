#!/usr/bin/env bash
# Builds the game for the browser into build-web/ (make web): the character
# set and the data files with the host's tools in build/, then every game
# library and the page with Debian's emscripten.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# Debian's emscripten finds its optimizer's parser (node-acorn) here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target kelpar_data kelpar_charset
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DKELPAR_HOST_BUILD="$PWD/build" >/dev/null
cmake --build build-web -j "$jobs"
ls -l build-web/index.html build-web/kelpar-page.js build-web/kelpar.js build-web/kelpar.wasm \
      build-web/kelpar.data | awk '{ printf "%9d  %s\n", $5, $9 }'
