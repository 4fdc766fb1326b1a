#!/usr/bin/env bash
# Plays Osprey against another engine under a real xboard, without a window:
#   tools/matches/xboard_match.sh [opponent] [games] [time control] [increment]
# Games start in turn from tools/matches/positions.fen (set-up positions, so
# xboard sends setboard). The PGN and xboard's debug log go to the folder in
# $OUT (default build/matches); the summary counts results and forfeits.
# Needs xboard, xvfb and the opponent (Debian: xboard xvfb fairymax).
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
opponent="${1:-/usr/games/fairymax}"
games="${2:-8}"
tc="${3:-0:20}"
inc="${4:-0.5}"
out="${OUT:-$root/build/matches}"
engine="${OSPREY:-$root/build/release/osprey}"
mkdir -p "$out"
cd "$out"
rm -f games.pgn debug.txt

xvfb-run -a /usr/games/xboard -noGUI -xexit -fcp "$engine" -scp "$opponent" \
  -mg "$games" -tc "$tc" -inc "$inc" -lpf "$root/tools/matches/positions.fen" -lpi -1 \
  -sgf games.pgn -debug -nameOfDebugFile debug.txt >xboard.log 2>&1 || true

echo "games: $(grep -c '^\[Result' games.pgn)"
grep '^\[Result' games.pgn | sort | uniq -c
echo "osprey illegal moves: $(grep -c 'Illegal move.*Osprey\|Osprey.*illegal' games.pgn || true)"
echo "time forfeits: $(grep -ci 'loses on time\|time forfeit' games.pgn || true)"
grep -o '{[^}]*}[^{]*$' games.pgn | grep -v '^{[+-]' | sort | uniq -c || true
