#!/usr/bin/env bash
# Osprey in Strong mode against an xboard engine, refereed by xboard without
# a window, from the balanced openings, each twice:
#   tools/strong/xboard_match.sh [osprey binary] [opponent] [games] [tc] [inc] [first opening]
# Osprey speaks xboard itself; xboard sets its options from $OPTIONS
# (default "Mode=Strong"; comma-separated name=value). Needs xboard and xvfb.
# Results and forfeits are read from the PGN.
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
engine="$(realpath "${1:-$root/build/release/osprey}")"
opponent="${2:-/usr/games/fairymax}"
games="${3:-10}"
tc="${4:-0:10}"
inc="${5:-0.1}"
first="${6:-1}"
options="${OPTIONS:-Mode=Strong}"
openings="$(realpath "${OPENINGS:-$root/openings/book-8ply.fen}")"
out="${OUT:-$root/build/strong-matches/$(basename "$opponent")}"
mkdir -p "$out"
cd "$out"
rm -f games.pgn debug.txt
# Openings from the first one asked for: xboard counts from the file's start.
tail -n +"$first" "$openings" > openings.fen

xvfb-run -a /usr/games/xboard -noGUI -xexit -fcp "$engine" -firstOptions "$options" -scp "$opponent" \
  -mg "$games" -tc "$tc" -inc "$inc" -lpf openings.fen -lpi -2 \
  -sgf games.pgn -debug -nameOfDebugFile debug.txt >xboard.log 2>&1 || true

summary() {
  local name="$1" wins=0 losses=0 draws=0
  while IFS= read -r line; do
    case "$line" in
      W:*) white="${line#W:}" ;;
      R:*) result="${line#R:}"
           case "$result" in
             1-0) if [[ "$white" == *"$name"* ]]; then wins=$((wins+1)); else losses=$((losses+1)); fi ;;
             0-1) if [[ "$white" == *"$name"* ]]; then losses=$((losses+1)); else wins=$((wins+1)); fi ;;
             1/2-1/2) draws=$((draws+1)) ;;
           esac ;;
    esac
  done < <(grep -E '^\[(White|Result) ' games.pgn | sed -E 's/^\[White "(.*)"\]/W:\1/; s/^\[Result "(.*)"\]/R:\1/')
  echo "strong: +$wins =$draws -$losses"
}
echo "games: $(grep -c '^\[Result' games.pgn || true)"
summary "Osprey"
echo "faults (illegal, time, crash):"
grep -o '{[^}]*}' games.pgn | grep -i -E 'illegal|time|crash|disconnect|stall' | sort | uniq -c || true
