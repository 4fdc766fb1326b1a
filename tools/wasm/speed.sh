#!/bin/sh
# Nodes per second of the WebAssembly build against the native one, side by
# side: each bench (classic, strong with the network, strong hand-crafted) runs natively
# then under Node, ROUNDS times (default 3), and the best figure of each is
# printed. Run it on an otherwise idle machine, after `make build wasm`.
#   tools/wasm/speed.sh [NATIVE_BUILD [WASM_BUILD [ROUNDS]]]
set -eu
native=${1:-build/release}
wasm=${2:-build/wasm}
rounds=${3:-3}
cd "$(dirname "$0")/../.."

# The nps of one run: the classic bench's last line says it, the strong
# one's second last ("N ms N nps").
nps() {
  "$@" </dev/null | tail -n 2 | sed -n 's/.* \([0-9][0-9]*\) nps$/\1/p'
}

printf '%-22s %12s %12s %7s\n' bench native wasm ratio
for args in "" "--strong" "--strong 13 handcrafted"; do
  best_native=0
  best_wasm=0
  i=0
  while [ "$i" -lt "$rounds" ]; do
    # shellcheck disable=SC2086  # the arguments split on purpose
    n=$(nps "$native/bench" $args)
    # shellcheck disable=SC2086
    w=$(nps node web/engine/run-node.mjs "$wasm/bench.wasm" $args)
    [ "$n" -gt "$best_native" ] && best_native=$n
    [ "$w" -gt "$best_wasm" ] && best_wasm=$w
    i=$((i + 1))
  done
  printf '%-22s %12s %12s %7s\n' "bench ${args:-(classic)}" "$best_native" "$best_wasm" \
    "$(awk "BEGIN { printf \"%.2f\", $best_wasm / $best_native }")"
done
