#!/bin/sh
# Plays the engine through polyglot (its UCI side) under xboard against
# another engine, without a display, and sums up the games: results, and
# any illegal move or loss on time. Slow, and not part of the tests.
# Usage: tools/matches/uci_match.sh [games] [time control] [increment] [opponent]
#   e.g. tools/matches/uci_match.sh 10 0:30 1 fairymax
# Needs xboard, polyglot, xvfb-run and the opponent (Debian packages).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
games=${1:-4}
tc=${2:-0:30}
inc=${3:-1}
opponent=${4:-fairymax}
engine=$(realpath "${ENGINE:-$here/../../build/release/osprey}")
polyglot=$(command -v polyglot || echo /usr/games/polyglot)
out=${OUT:-$(mktemp -d)}
mkdir -p "$out"
sed "s|@ENGINE@|$engine|" "$here/polyglot.ini.in" | sed "s|^OwnBook = false|OwnBook = true|" > "$out/polyglot.ini"
cd "$out"
PATH="$PATH:/usr/games" xvfb-run -a xboard -noGUI -xexit -mg "$games" -tc "$tc" -inc "$inc" \
    -fcp "$polyglot $out/polyglot.ini" -fd "$out" -scp "$opponent" \
    -sgf "$out/games.pgn" -debug -nameOfDebugFile "$out/xboard.debug" >"$out/xboard.out" 2>&1 || true
echo "games in $out/games.pgn"
grep -c '^\[Result ' "$out/games.pgn" | sed 's/^/games: /'
grep '^\[Result ' "$out/games.pgn" | sort | uniq -c
grep 'final score' "$out/xboard.out" || true
echo "how the games ended:"
grep -o -E '\{[^}]*\} (1-0|0-1|1/2-1/2|\*)' "$out/games.pgn" | sort | uniq -c
echo "illegal moves or losses on time (none expected):"
grep -i -E 'illegal|forfeit|time' "$out/games.pgn" | grep -v '^\[TimeControl' || echo "  none"
