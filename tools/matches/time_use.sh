#!/usr/bin/env bash
# How Osprey used its clock in an xboard match: reads xboard's debug log
# (tools/matches/xboard_match.sh writes it) and, for every move the engine
# ("first") made, compares the time it thought with the time it had left.
#   tools/matches/time_use.sh build/matches/debug.txt
set -euo pipefail
awk '
  / >first : time / { left = $5 * 10 }
  / >first : (usermove|go)/ { asked = $1 }
  / <first : move / && asked != "" {
    used = $1 - asked; moves++; total += used
    if (used > most) most = used
    if (left > 0) { share = used / left; if (share > worst) { worst = share; worstUsed = used; worstLeft = left } }
    if (left > 0 && used >= left) losses++
    asked = ""
  }
  END {
    if (moves == 0) { print "no engine moves in the log"; exit 1 }
    printf "engine moves: %d\n", moves
    printf "mean think time: %.0f ms, longest: %d ms\n", total / moves, most
    printf "largest share of the clock for one move: %.1f%% (%d ms of %d ms left)\n", 100 * worst, worstUsed, worstLeft
    printf "moves that used all the time left: %d\n", losses + 0
  }' "${1:-build/matches/debug.txt}"
