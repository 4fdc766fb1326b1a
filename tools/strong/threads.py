#!/usr/bin/env python3
"""Time to depth and nodes a second for thread counts, side by side.

Runs the engine under UCI in Strong mode on the strong bench's middlegame
positions: for each thread count, each position is searched to a fixed depth
from a cleared table, and the time and nodes of the last info line are kept.
Prints each position's figures, the totals, nodes a second and the time-to-
depth speed-up against the first thread count (geometric mean of the ratios).

  tools/strong/threads.py build/release/osprey --depth 20 --threads 1 2
"""
import argparse
import math
import subprocess

POSITIONS = [
    "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1BBPPP/R2QK2R w KQ - 0 9",
    "4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19",
    "r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15",
    "2r3k1/pp3ppp/2n1b3/3p4/3P4/2P1BN2/P4PPP/R5K1 b - - 0 20",
]


def search(proc, fen, depth):
    proc.stdin.write(f"ucinewgame\nposition fen {fen}\ngo depth {depth}\n")
    proc.stdin.flush()
    ms = nodes = 0
    for line in proc.stdout:
        words = line.split()
        if words[:1] == ["info"] and "time" in words and "nodes" in words:
            ms = int(words[words.index("time") + 1])
            nodes = int(words[words.index("nodes") + 1])
        if words[:1] == ["bestmove"]:
            return max(ms, 1), nodes
    raise SystemExit("the engine stopped")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("engine")
    parser.add_argument("--depth", type=int, default=20)
    parser.add_argument("--threads", type=int, nargs="+", default=[1, 2])
    parser.add_argument("--hash", type=int, default=64)
    args = parser.parse_args()
    results = {}
    for threads in args.threads:
        proc = subprocess.Popen([args.engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        proc.stdin.write(f"uci\nsetoption name Mode value Strong\nsetoption name OwnBook value false\n"
                         f"setoption name Hash value {args.hash}\n"
                         f"setoption name Threads value {threads}\nisready\n")
        proc.stdin.flush()
        for line in proc.stdout:
            if line.startswith("readyok"):
                break
        results[threads] = [search(proc, fen, args.depth) for fen in POSITIONS]
        proc.stdin.write("quit\n")
        proc.stdin.flush()
        proc.wait()
    base = args.threads[0]
    print(f"depth {args.depth}, {len(POSITIONS)} positions, hash {args.hash} MB")
    print("position " + "".join(f"{f'{t}T ms':>10}{f'{t}T knodes':>12}" for t in args.threads))
    for i in range(len(POSITIONS)):
        print(f"{i + 1:8} " + "".join(f"{results[t][i][0]:>10}{results[t][i][1] // 1000:>12}" for t in args.threads))
    for t in args.threads:
        ms = sum(r[0] for r in results[t])
        nodes = sum(r[1] for r in results[t])
        ratios = [results[base][i][0] / results[t][i][0] for i in range(len(POSITIONS))]
        speedup = math.exp(sum(math.log(r) for r in ratios) / len(ratios))
        print(f"{t} thread(s): {ms} ms, {nodes} nodes, {nodes * 1000 // ms} nodes/s, "
              f"time-to-depth speed-up {speedup:.2f} (geometric mean; range {min(ratios):.2f} to {max(ratios):.2f})")


if __name__ == "__main__":
    main()
