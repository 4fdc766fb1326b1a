#!/usr/bin/env python3
"""Runs an engine over a tactical suite at a fixed time a position and counts
the positions where it plays the suite's move (the c0 field, in long
algebraic notation, as make_suite.py writes it).

  tools/tactics/solve.py [--time 1] [--xboard] [--option Name=Value]... \\
      ENGINE [SUITE]
  e.g. tools/tactics/solve.py gnuchessu
       tools/tactics/solve.py --xboard fairymax
       tools/tactics/solve.py --option Mode=Strong build/release/osprey

UCI engines get "go movetime", xboard engines "st". Each engine runs with
one thread and no book where it offers those options. Run it alone, at a
low priority (nice -n 10) on a shared machine: the count depends on the
time the engine really gets.
"""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import engines  # noqa: E402

SUITE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "suite.epd")


def read_suite(path):
    """[(id, FEN, move)] of an EPD file whose lines carry id and c0."""
    positions = []
    with open(path) as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split()
            fen = " ".join(fields[:4]) + " 0 1"
            ident = re.search(r'\bid "([^"]*)"', line)
            move = re.search(r'\bc0 "([^"]*)"', line)
            positions.append((ident.group(1) if ident else str(len(positions) + 1), fen,
                              move.group(1).lower()))
    return positions


def main(argv):
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("engine", help="the engine's command")
    p.add_argument("suite", nargs="?", default=SUITE)
    p.add_argument("--time", type=float, default=1.0, help="seconds a position")
    p.add_argument("--xboard", action="store_true", help="the engine speaks xboard")
    p.add_argument("--option", action="append", default=[], help="Name=Value (UCI)")
    p.add_argument("-v", "--verbose", action="store_true", help="one line a position")
    args = p.parse_args(argv)
    positions = read_suite(args.suite)
    if args.xboard:
        engine = engines.XboardEngine(args.engine)
    else:
        options = dict(o.split("=", 1) for o in args.option)
        engine = engines.UciEngine(args.engine, options)
    missed = []
    for ident, fen, move in positions:
        played = engine.best_move(fen, args.time).lower()
        if played != move:
            missed.append(ident)
        if args.verbose:
            print(f"{ident}: {'solved' if played == move else 'missed'} "
                  f"({played}, wanted {move})", flush=True)
    engine.close()
    solved = len(positions) - len(missed)
    print(f"{engine.name}: solved {solved} of {len(positions)} at {args.time:g} s a position")
    if missed:
        print("missed: " + " ".join(missed))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
