#!/usr/bin/env python3
"""Makes a suite of tactical positions with one winning move each.

Games are played forward from set-up openings by a quick engine at a small,
randomly drawn depth (so that it blunders now and then). Every position of
those games is screened by Stockfish at a low depth with two lines (MultiPV
2); one whose best move wins by WIN centipawns or more (or mates) while the
second best does not is checked again at depth 20, and kept when the same
holds there. Plain recaptures (the best move takes back on the square of the
opponent's capture) are left out, at most two positions are taken from one
game, and a game stops once one side is clearly winning (then every move
wins).

  nice -n 10 tools/tactics/make_suite.py --count 150 --seed 1 \\
      > tools/tactics/suite.epd

The EPD lines carry bm (SAN), id, c0 (the move in long algebraic notation)
and c1 (Stockfish's depth and the two lines' scores). Deterministic for a
given seed, openings file and engine versions. One thread throughout.
"""
import argparse
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import engines  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OPENINGS = os.path.join(ROOT, "openings", "book-8ply.fen")


def parse_args(argv):
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--count", type=int, default=150, help="positions to find")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--openings", default=OPENINGS)
    p.add_argument("--player", default=engines.GAMES + "/toga2",
                   help="the UCI engine that plays the games forward")
    p.add_argument("--player-depths", default="1,2,3", help="depths drawn for each move")
    p.add_argument("--plies", type=int, default=50, help="plies played a game at most")
    p.add_argument("--screen-depth", type=int, default=10)
    p.add_argument("--depth", type=int, default=20)
    p.add_argument("--win", type=int, default=150, help="centipawns that count as a win")
    p.add_argument("--min-legal", type=int, default=4,
                   help="skip positions with fewer legal moves")
    p.add_argument("--per-game", type=int, default=2)
    p.add_argument("--keep-recaptures", action="store_true")
    return p.parse_args(argv)


def one_winner(lines, win):
    """True when the best line wins by win or more and the second does not."""
    return len(lines) == 2 and lines[0][1] >= win and lines[1][1] < win


def wanted(lines, captured_on, args):
    """One winning move, and not a plain recapture on captured_on."""
    recapture = lines and lines[0][0][2:4] == captured_on
    return one_winner(lines, args.win) and (args.keep_recaptures or not recapture)


def describe_score(score):
    if score >= engines.MATE // 2:
        return f"mate {engines.MATE - score}"
    if score <= -engines.MATE // 2:
        return f"mate {-engines.MATE - score}"
    return f"{score:+d}"


def main(argv):
    args = parse_args(argv)
    rng = random.Random(args.seed)
    with open(args.openings) as f:
        openings = [line.strip() for line in f if line.strip() and not line.startswith("#")]
    rng.shuffle(openings)
    depths = [int(d) for d in args.player_depths.split(",")]
    player = engines.UciEngine(args.player, {"Hash": "16"})
    sf = engines.Stockfish()
    found, seen, screened = 0, set(), 0
    for game, opening in enumerate(openings):
        if found >= args.count:
            break
        fen, taken, last_taken, captured_on = opening, 0, -10, None
        for ply in range(args.plies):
            fen, _, legal = sf.describe(fen)
            key = " ".join(fen.split()[:4])
            if not legal or key in seen:
                break
            seen.add(key)
            lines = sf.analyse(fen, args.screen_depth)
            screened += 1
            if lines and abs(lines[0][1]) >= 3 * args.win and lines[0][1] > -engines.MATE // 2:
                break  # decided: one side wins whatever it plays (a mated side plays on)
            if (len(legal) >= args.min_legal and ply - last_taken >= 4
                    and wanted(lines, captured_on, args)):
                deep = sf.analyse(fen, args.depth)
                if wanted(deep, captured_on, args):
                    found += 1
                    taken += 1
                    last_taken = ply
                    move = deep[0][0]
                    print(f'{key} bm {sf.san(fen, move)}; id "tactics.{found:03d}"; '
                          f'c0 "{move}"; c1 "stockfish depth {args.depth}: '
                          f'{describe_score(deep[0][1])}, second {describe_score(deep[1][1])}";',
                          flush=True)
                    print(f"game {game + 1}: {found}/{args.count} found, {screened} screened",
                          file=sys.stderr, flush=True)
                    if taken >= args.per_game or found >= args.count:
                        break
            player.send("ucinewgame")
            player.send(f"position fen {fen}")
            player.send(f"go depth {rng.choice(depths)}")
            reply = player.wait_for(lambda line: line.startswith("bestmove"), 60).split()[1]
            if reply not in legal:
                break
            captured_on = reply[2:4] if reply[2:4] in engines.board_of(fen) else None
            fen = sf.describe(fen, [reply])[0]
    print(f"{found} positions from {screened} screened", file=sys.stderr)
    player.close()
    sf.close()
    return 0 if found >= args.count else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
