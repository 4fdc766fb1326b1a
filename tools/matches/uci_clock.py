#!/usr/bin/env python3
"""Fast games of the engine against itself over UCI, with this script as the
GUI and its clocks: how much of the time each move was allowed it used, and
whether a side ever ran out of time. A benchmark, not a test: the figures
depend on the machine and its load.

Usage: tools/matches/uci_clock.py [engine] [games] [base ms] [increment ms] [movetime ms]
Clock games first (base + increment, each side), then the same number of
games at a fixed time a move ("go movetime").
"""
import subprocess
import sys
import time

MAX_PLIES = 160


class Engine:
    def __init__(self, path):
        self.p = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.send("uci")
        self.wait("uciok")

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def wait(self, start):
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError("engine died")
            if line.startswith(start):
                return line.split()

    def quit(self):
        self.send("quit")
        self.p.wait(timeout=5)


def play(engines, go_line, clock):
    """One game; returns (plies, per-move [(used ms, allowed ms)], loser on time or None)."""
    moves, record = [], []
    for e in engines:
        e.send("ucinewgame")
        e.send("isready")
        e.wait("readyok")
    left = [clock[0], clock[0]] if clock else None
    for ply in range(MAX_PLIES):
        side = ply % 2
        e = engines[side]
        e.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
        line = go_line(left)
        allowed = left[side] if clock else int(line.split()[-1])
        start = time.monotonic()
        e.send(line)
        best = e.wait("bestmove")
        used = (time.monotonic() - start) * 1000
        record.append((used, allowed))
        if clock:
            left[side] -= used
            if left[side] < 0:
                return ply, record, side
            left[side] += clock[1]
        if best[1] == "(none)":
            break
        moves.append(best[1])
    return len(moves), record, None


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "build/release/osprey"
    games = int(sys.argv[2]) if len(sys.argv) > 2 else 4
    base = int(sys.argv[3]) if len(sys.argv) > 3 else 3000
    inc = int(sys.argv[4]) if len(sys.argv) > 4 else 50
    movetime = int(sys.argv[5]) if len(sys.argv) > 5 else 50
    engines = [Engine(path), Engine(path)]
    for e in engines:
        e.send("setoption name OwnBook value false")  # every move searched

    clock_line = lambda left: f"go wtime {int(left[0])} btime {int(left[1])} winc {inc} binc {inc}"
    movetime_line = lambda left: f"go movetime {movetime}"
    for name, line, clock in (("clock", clock_line, (base, inc)), ("movetime", movetime_line, None)):
        all_moves, losses, plies = [], 0, 0
        for _ in range(games):
            n, record, loser = play(engines, line, clock)
            plies += n
            all_moves += record
            losses += loser is not None
        used = [u for u, _ in all_moves]
        share = [u / a for u, a in all_moves if a > 0]
        print(f"{name}: {games} games, {plies} plies, losses on time: {losses}")
        if clock:
            print(f"  base {base} ms + {inc} ms a move; time used a move: mean {sum(used) / len(used):.0f} ms, "
                  f"max {max(used):.0f} ms; share of the time left used: mean {100 * sum(share) / len(share):.1f}%, "
                  f"max {100 * max(share):.1f}%")
        else:
            over = sum(1 for u in used if u > movetime + 20)
            print(f"  movetime {movetime} ms; time used a move: mean {sum(used) / len(used):.1f} ms, "
                  f"max {max(used):.1f} ms; moves over {movetime + 20} ms: {over}")
    for e in engines:
        e.quit()


if __name__ == "__main__":
    main()
