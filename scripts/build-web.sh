#!/usr/bin/env bash
# Builds the game for the browser (make web): the character set, the data
# files, the icons and the page's facts (kelpar-facts.js, written from the
# machine's side) with the host's tools in build/, then every game
# library and the page with Debian's emscripten in the build tree
# build-wasm/, and last the folder to publish, build-web/: the page, its
# scripts, the game, its data, the icons, the web app manifest and the
# service worker, whose cache is named for a hash of the other files.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# Debian's emscripten finds its optimizer's parser (node-acorn) here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
tree=build-wasm
out=build-web
# Where emscripten cannot keep its cache beside itself it would use the home
# folder; the build keeps it in its own tree instead.
emroot=$(dirname "$(readlink -f "$(command -v emcc)")")
if [ -z "${EM_CACHE:-}" ] && [ ! -w "$emroot" ]; then
  export EM_CACHE=$PWD/$tree/emscripten-cache
fi

cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target kelpar_data kelpar_charset kelpar-assets \
  kelpar_page_facts
emcmake cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release -DKELPAR_HOST_BUILD="$PWD/build" >/dev/null
cmake --build "$tree" -j "$jobs"

files=(index.html kelpar-page.js kelpar-table.js kelpar-shared.js kelpar-pad.js kelpar-kept.js kelpar-audio.js manifest.webmanifest kelpar.js kelpar.wasm kelpar.data)
icons=(48 192 512)
stage=$(mktemp -d "$PWD/build-web-new.XXXXXX")
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/icons"
for file in "${files[@]}"; do cp "$tree/$file" "$stage/$file"; done
cp build/kelpar-facts.js "$stage/kelpar-facts.js"
# The shared table's address the page starts with (KELPAR_TABLE_URL; empty: none).
table_url=${KELPAR_TABLE_URL:-}
case "$table_url" in *'|'*|*'&'*|*'\'*|*"'"*) echo "KELPAR_TABLE_URL: not an address: $table_url" >&2; exit 2 ;; esac
sed -i "s|@KELPAR_TABLE_URL@|$table_url|" "$stage/kelpar-shared.js"
for size in "${icons[@]}"; do build/kelpar-assets --icon "$size:$stage/icons/kelpar-$size.png"; done
published=("${files[@]}" kelpar-facts.js)
for size in "${icons[@]}"; do published+=("icons/kelpar-$size.png"); done
version=$(cd "$stage" && cat "${published[@]}" | sha256sum | cut -c1-16)
list=$(printf "'%s', " "${published[@]}")
sed -e "s|@KELPAR_VERSION@|$version|" -e "s|@KELPAR_FILES@|${list%, }|" "$tree/sw.js" >"$stage/sw.js"
rm -rf "$out"
mv "$stage" "$out"
trap - EXIT
chmod 755 "$out"
# What the page costs to download, as built: each file's bytes and its
# bytes compressed with gzip, and the sums (kept beside the build tree, for
# the developers' guide, which quotes no figure by hand).
(cd "$out" && for file in "${published[@]}" sw.js; do
   printf '%9d %9d  %s\n' "$(stat -c %s "$file")" "$(gzip -9 -c "$file" | wc -c)" "$file"
 done | awk '{ print; raw += $1; packed += $2 }
             END { printf "%9d %9d  in all (bytes, and gzip-compressed)\n", raw, packed }') |
  tee "$tree/page-sizes.txt"
echo "build-web/ (version $version) is the page to publish"
