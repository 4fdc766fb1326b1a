"""Engines driven over their own protocols, for the tactical tools: a UCI
engine and an xboard (protocol 2) engine that both answer "best move in this
position at this time", and Stockfish as a position checker (FEN after
moves, legal moves, checks, MultiPV analysis to a fixed depth, SAN).
Standard library only.
"""
import os
import queue
import re
import subprocess
import threading

MATE = 100000  # a mate in n scores MATE - n (n > 0) or -MATE - n (n < 0)
GAMES = "/usr/games"


def _command(cmd):
    if isinstance(cmd, str):
        cmd = cmd.split()
    return cmd


class Engine:
    def __init__(self, cmd, stderr=subprocess.DEVNULL):
        env = dict(os.environ, PATH=os.environ.get("PATH", "") + ":" + GAMES)
        self.p = subprocess.Popen(_command(cmd), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=stderr, text=True, bufsize=1, env=env)
        # One reader thread feeds a queue, so that a wait can time out
        # without losing the line that arrives after it.
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.p.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def readline(self, timeout=None):
        """The next line without its end, or None when the engine fell silent
        for timeout seconds (None: wait for ever) or exited."""
        try:
            return self.lines.get(timeout=timeout)
        except queue.Empty:
            return None

    def wait_for(self, predicate, timeout=None):
        while True:
            line = self.readline(timeout)
            if line is None:
                raise RuntimeError(f"engine {self.p.args[0]} stopped answering")
            if predicate(line):
                return line

    def close(self):
        try:
            self.send("quit")
            self.p.wait(timeout=2)
        except (OSError, subprocess.TimeoutExpired):
            self.p.kill()
            self.p.wait()


class UciEngine(Engine):
    def __init__(self, cmd, options=None):
        super().__init__(cmd)
        self.send("uci")
        names = []
        self.name = _command(cmd)[0]
        while True:
            line = self.wait_for(lambda _: True, 30)
            if line.startswith("id name "):
                self.name = line[8:]
            found = re.match(r"option name (.*?) type ", line)
            if found:
                names.append(found.group(1).lower())
            if line == "uciok":
                break
        # One thread, and no book: the position is the engine's to solve.
        wanted = {"Threads": "1", "OwnBook": "false"}
        wanted.update(options or {})
        for name, value in wanted.items():
            if name.lower() in names:
                self.send(f"setoption name {name} value {value}")
        self.ready()

    def ready(self):
        self.send("isready")
        self.wait_for(lambda line: line == "readyok", 60)

    def best_move(self, fen, seconds):
        self.send("ucinewgame")
        self.ready()
        self.send(f"position fen {fen}")
        self.send(f"go movetime {int(seconds * 1000)}")
        line = self.wait_for(lambda line: line.startswith("bestmove"), seconds + 30)
        return line.split()[1]


class XboardEngine(Engine):
    def __init__(self, cmd):
        super().__init__(cmd)
        self.name = _command(cmd)[0]
        self.setboard = False  # protocol 1's default: positions are set in edit mode
        self.send("xboard")
        self.send("protover 2")
        while True:  # protocol 1 engines never send done=1: give up after 2 s
            line = self.readline(2)
            if line is None:
                break
            found = re.search(r'myname="([^"]*)"', line)
            if found:
                self.name = found.group(1)
            found = re.search(r"\bsetboard=([01])", line)
            if found:
                self.setboard = found.group(1) == "1"
            if "done=1" in line:
                break

    def set_up(self, fen):
        if self.setboard:
            self.send(f"setboard {fen}")
            return
        # Edit mode keeps the side to move: a first move gives Black the move.
        if fen.split()[1] == "b":
            self.send("a2a3")
        self.send("edit")
        self.send("#")
        board = board_of(fen)
        for square, letter in board.items():
            if letter.isupper():
                self.send(letter + square)
        self.send("c")
        for square, letter in board.items():
            if letter.islower():
                self.send(letter.upper() + square)
        self.send(".")

    def best_move(self, fen, seconds):
        self.send("new")
        self.send("force")
        self.send("easy")
        self.set_up(fen)
        self.send(f"st {max(1, round(seconds))}")
        self.send("go")
        line = self.wait_for(lambda line: line.startswith("move ") or " ... " in line,
                             seconds + 30)
        move = line.split()[-1]
        self.send("force")
        return move


def parse_score(words):
    """The score of an info line's words, from the side to move's view."""
    i = words.index("score")
    if words[i + 1] == "mate":
        n = int(words[i + 2])
        return MATE - n if n > 0 else -MATE - n
    return int(words[i + 2])


class Stockfish(UciEngine):
    """Stockfish with one thread, used to describe and check positions."""

    def __init__(self, cmd=GAMES + "/stockfish", hash_mb=64):
        super().__init__(cmd, {"Hash": str(hash_mb)})

    def _lines_until(self, end):
        lines = []
        while True:
            line = self.wait_for(lambda _: True, 600)
            if line.startswith(end):
                return lines
            lines.append(line)

    def describe(self, fen, moves=()):
        """The FEN, the checkers and the legal moves of a position."""
        self.send(f"position fen {fen}" + (" moves " + " ".join(moves) if moves else ""))
        self.send("d")
        self.send("go perft 1")
        lines = self._lines_until("Nodes searched")
        found = next(l for l in lines if l.startswith("Fen: "))[5:]
        checkers = next(l for l in lines if l.startswith("Checkers:"))[9:].split()
        legal = [l.split(":")[0] for l in lines if re.match(r"^[a-h][1-8][a-h][1-8][qrbn]?: ", l)]
        return found, checkers, legal

    def analyse(self, fen, depth, multipv=2):
        """[(move, score)] of the best multipv lines at depth, best first."""
        self.send("ucinewgame")
        self.send(f"setoption name MultiPV value {multipv}")
        self.ready()
        self.send(f"position fen {fen}")
        self.send(f"go depth {depth}")
        best = {}
        for line in self._lines_until("bestmove"):
            words = line.split()
            if (not words or words[0] != "info" or "multipv" not in words or "pv" not in words
                    or "lowerbound" in words or "upperbound" in words):
                continue
            if int(words[words.index("depth") + 1]) != depth:
                continue
            rank = int(words[words.index("multipv") + 1])
            best[rank] = (words[words.index("pv") + 1], parse_score(words))
        return [best[k] for k in sorted(best)]

    def san(self, fen, move):
        """The move in standard algebraic notation."""
        board = board_of(fen)
        _, _, legal = self.describe(fen)
        frm, to = move[:2], move[2:4]
        piece = board.get(frm, "").upper()
        if piece == "K" and abs(ord(frm[0]) - ord(to[0])) == 2:
            text = "O-O" if to[0] == "g" else "O-O-O"
        elif piece == "P":
            capture = frm[0] != to[0]
            text = (frm[0] + "x" if capture else "") + to
            if len(move) == 5:
                text += "=" + move[4].upper()
        else:
            rivals = [m for m in legal if m[2:4] == to and m[:2] != frm
                      and board.get(m[:2], "").upper() == piece]
            prefix = ""
            if rivals:
                if all(m[0] != frm[0] for m in rivals):
                    prefix = frm[0]
                elif all(m[1] != frm[1] for m in rivals):
                    prefix = frm[1]
                else:
                    prefix = frm
            text = piece + prefix + ("x" if to in board else "") + to
        _, checkers, replies = self.describe(fen, [move])
        if checkers:
            text += "#" if not replies else "+"
        return text


def board_of(fen):
    """{square: FEN letter} of a FEN's placement."""
    board = {}
    for r, row in enumerate(fen.split()[0].split("/")):
        f = 0
        for c in row:
            if c.isdigit():
                f += int(c)
            else:
                board["abcdefgh"[f] + str(8 - r)] = c
                f += 1
    return board
