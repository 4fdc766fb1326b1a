#!/bin/sh
# Lays out the page in DIR (default build/web): the page itself, the npm
# packages it loads (from web/node_modules, see web/package.json) and the
# engine's worker and WebAssembly (osprey.wasm from make wasm, in WASM_DIR).
set -eu
cd "$(dirname "$0")/.."
out=${1:-build/web}
wasm=${WASM_DIR:-build/wasm}/osprey.wasm
if [ ! -f "$wasm" ]; then echo "No $wasm: run make wasm first" >&2; exit 1; fi
nm=web/node_modules
rm -rf "$out"
mkdir -p "$out/vendor/chess.js" "$out/vendor/cm-chessboard" "$out/engine"
cp -R web/page/. "$out/"
cp "$nm/chess.js/dist/esm/chess.js" "$nm/chess.js/LICENSE" "$out/vendor/chess.js/"
cp -R "$nm/cm-chessboard/src" "$nm/cm-chessboard/LICENSE" "$out/vendor/cm-chessboard/"
cp -R "$nm/cm-chessboard/assets" "$out/vendor/cm-chessboard/"
find "$out/vendor" \( -name '*.scss' -o -name '*.map' -o -name '*.md' \) -delete
cp web/engine/*.js "$out/engine/"
cp "$wasm" "$out/engine/osprey.wasm"
echo "Built the page in $out ($(du -sh "$out" | cut -f1))"
