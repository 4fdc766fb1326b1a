#!/bin/sh
# Runs the engine under polyglot, a real UCI client, on a suite of positions
# whose best (mostly only) move is worked out by hand: each must be found.
# Usage: tools/matches/uci_epd.sh [engine] [suite.epd]
# Needs polyglot (Debian: apt-get install polyglot).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
engine=$(realpath "${1:-$here/../../build/release/osprey}")
suite=$(realpath "${2:-$here/forced.epd}")
polyglot=$(command -v polyglot || echo /usr/games/polyglot)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed "s|@ENGINE@|$engine|" "$here/polyglot.ini.in" > "$work/polyglot.ini"
cd "$work"
positions=$(grep -c . "$suite")
"$polyglot" "$work/polyglot.ini" epd-test -epd "$suite" -max-time 1 -max-depth 8 | tee "$work/out.txt"
grep -q "^score=$positions/$positions " "$work/out.txt"
