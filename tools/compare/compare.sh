#!/usr/bin/env bash
# Runs the engine of a base commit and the engine of the working tree side by
# side on the same work and checks that they give the same answers:
#   (a) the bench (every move and node count, and the total);
#   (b) fixed-depth games through the osprey binary, with scripted input.
# All output must be identical except the "# Last Time Taken=" lines. Prints
# each side's time and the speed ratio (base time / working-tree time);
# exits 1 on any difference.
#
# usage: tools/compare/compare.sh [BASE]   (default 09cc749, the engine
# before its speed work)
set -euo pipefail

ROOT=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
BASE=${1:-09cc749}
BASE_COMMIT=$(git -C "$ROOT" rev-parse --verify "$BASE^{commit}")
WORK="$ROOT/build/compare-base"      # base sources, base build, shim, outputs
BASE_SRC="$WORK/src"
BASE_BUILD="$WORK/build"
HEAD_BUILD="$ROOT/build/release"
JOBS=$(nproc 2>/dev/null || echo 2)
mkdir -p "$WORK"

# The base commit as a plain snapshot of its files: no checkout, no worktree.
if [ "$(cat "$WORK/src.commit" 2>/dev/null)" != "$BASE_COMMIT" ]; then
  rm -rf "$BASE_SRC" "$BASE_BUILD"
  mkdir -p "$BASE_SRC"
  git -C "$ROOT" archive "$BASE_COMMIT" | tar -x -C "$BASE_SRC"
  echo "$BASE_COMMIT" >"$WORK/src.commit"
fi

build() {  # source dir, build dir
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$2" -j "$JOBS" --target osprey bench >/dev/null
}
echo "building base $BASE (${BASE_COMMIT:0:7}) and the working tree"
build "$BASE_SRC" "$BASE_BUILD"
build "$ROOT" "$HEAD_BUILD"

# The engine seeds its keys from the clock; the shim fixes the seed.
SHIM="$WORK/fixed_seed.so"
cc -shared -fPIC -O2 -o "$SHIM" "$ROOT/tools/compare/fixed_seed.c" -ldl

# One game session per option set. Every session plays a game as white
# (a2a3 and b1c3 leave the book at once); some also let the engine open as
# white and answer out of book, which costs one book move (three seconds,
# not counted: only search time is).
HUMAN_WHITE="new a2a3 b1c3 g1f3 e2e3 h2h3 f1d3 e1g1 d2d4 c1d2 a1c1"
HUMAN_BLACK="white a7a6 b8c6 g8f6 e7e6 h7h6 f8d6 e8g8 d7d5 c8d7 a8c8"
SESSIONS=(
  "depth=6 null=on mtdf=off|$HUMAN_WHITE|$HUMAN_BLACK"
  "depth=6 null=off mtdf=off|$HUMAN_WHITE"
  "depth=6 null=on mtdf=on|$HUMAN_WHITE"
  "depth=6 null=off mtdf=on|$HUMAN_WHITE"
  "depth=7 null=on mtdf=off|$HUMAN_WHITE"
  "depth=7 null=off mtdf=off|$HUMAN_WHITE"
  "depth=7 null=on mtdf=on|$HUMAN_WHITE|$HUMAN_BLACK"
  "depth=7 null=off mtdf=on|$HUMAN_WHITE"
)

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Runs one side's engine on everything; writes its outputs under $WORK/$1
# and prints "<bench ms> <games search ms> <wall ms>".
run_side() {
  local name=$1 bin=$2 out="$WORK/$1" start wall i
  mkdir -p "$out"
  start=$(now_ms)
  # The bench's positions alone: later benches also run the search driver,
  # which older ones do not.
  "$bin/bench" 7 positions >"$out/bench.txt" 2>/dev/null || "$bin/bench" >"$out/bench.txt"
  i=0
  for session in "${SESSIONS[@]}"; do
    i=$((i + 1))
    # id=off first: a fixed-depth search, whatever the clock says.
    printf '%s\n' id=off ${session//|/ } quit |
      LD_PRELOAD="$SHIM" "$bin/osprey" >"$out/game$i.txt"
  done
  wall=$(($(now_ms) - start))
  local bench_ms games_ms
  bench_ms=$(awk '/ nodes .* ms .* nps$/ {print $3}' "$out/bench.txt")
  # An illegal move repeats the last search's lines: count each search once,
  # by the first time line after an engine move.
  games_ms=$(cat "$out"/game*.txt |
    awk -F= '/^move / {fresh = 1} /^# Last Time Taken=/ && fresh {s += $2; fresh = 0} END {print s + 0}')
  echo "$bench_ms $games_ms $wall"
}

echo "running base"
read -r base_bench base_games base_wall < <(run_side base "$BASE_BUILD")
echo "running working tree"
read -r head_bench head_games head_wall < <(run_side head "$HEAD_BUILD")

status=0
for f in "$WORK"/base/*.txt; do
  name=$(basename "$f")
  if ! diff <(sed '/^# Last Time Taken=/d; s/ [0-9]* ms [0-9]* nps$//' "$f") \
            <(sed '/^# Last Time Taken=/d; s/ [0-9]* ms [0-9]* nps$//' "$WORK/head/$name") >/dev/null; then
    echo "DIFFERENT: $name (see $WORK/base/$name and $WORK/head/$name)"
    status=1
  fi
done
searches=$(cat "$WORK"/base/game*.txt | grep -c '^move ')
echo "bench: $(tail -n 1 "$WORK/base/bench.txt" | awk '{print $1}') nodes (base); games: $searches engine moves"
[ "$status" -eq 0 ] && echo "answers: identical (bench moves and nodes; game moves, scores, depths, boards)"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "inf"}'; }
printf '%-14s %10s %10s %10s\n' "" base head ratio
printf '%-14s %10s %10s %10s\n' "bench ms" "$base_bench" "$head_bench" "$(ratio "$base_bench" "$head_bench")"
printf '%-14s %10s %10s %10s\n' "games ms" "$base_games" "$head_games" "$(ratio "$base_games" "$head_games")"
base_total=$((base_bench + base_games))
head_total=$((head_bench + head_games))
printf '%-14s %10s %10s %10s\n' "search ms" "$base_total" "$head_total" "$(ratio "$base_total" "$head_total")"
printf '%-14s %10s %10s %10s\n' "wall ms" "$base_wall" "$head_wall" "$(ratio "$base_wall" "$head_wall")"
echo "speed ratio: $(ratio "$base_total" "$head_total")"
exit "$status"
