#!/usr/bin/env bash
# Perft speed of the strong engine's move generator (osprey's `go perft`,
# which counts with the strong engine's rules in either mode) against
# Stockfish's (both count the last ply in bulk), position by position, run
# side by side in one go: tools/strong/perft_speed.sh [osprey binary]
# DEPTH_CUT=N searches each position N plies less (a quick check).
set -euo pipefail
engine="${1:-build/release/osprey}"
stockfish="${STOCKFISH:-/usr/games/stockfish}"
positions=(
  "startpos|6"
  "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1|5"
  "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1|7"
  "fen r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1|5"
  "fen rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8|5"
  "fen r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10|5"
)
run() {  # binary position depth -> "nodes milliseconds"
  local start end nodes
  start=$(date +%s%N)
  nodes=$(printf 'uci\nposition %s\ngo perft %s\nquit\n' "$2" "$3" | "$1" | sed -n 's/^Nodes searched: //p')
  end=$(date +%s%N)
  echo "$nodes $(( (end - start) / 1000000 ))"
}
total_ours=0; total_theirs=0
for entry in "${positions[@]}"; do
  position="${entry%|*}"; depth=$(( ${entry##*|} - ${DEPTH_CUT:-0} ))
  read -r ours ours_ms < <(run "$engine" "$position" "$depth")
  read -r theirs theirs_ms < <(run "$stockfish" "$position" "$depth")
  [[ "$ours" == "$theirs" ]] || echo "COUNTS DIFFER: $ours vs $theirs"
  echo "${position:0:40}... d$depth: $ours nodes; strong ${ours_ms} ms, stockfish ${theirs_ms} ms"
  total_ours=$((total_ours + ours_ms)); total_theirs=$((total_theirs + theirs_ms))
done
echo "total: strong ${total_ours} ms, stockfish ${total_theirs} ms, speed ratio $(awk "BEGIN{printf \"%.2f\", $total_theirs/$total_ours}")"
