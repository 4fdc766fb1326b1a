#!/usr/bin/env python3
"""Drives the engine the way a careless GUI, a buggy script or a hostile
peer would: grammar-shaped random lines in one mode (uci, xboard or
console), with positions valid and broken, illegal moves spliced into move
lists, every go and time form with huge, negative and missing numbers,
stop, ping and isready at random moments, and long lines.

It checks that each isready or ping is answered in its turn within two
seconds of when it is due, that every move and principal variation the
engine prints is legal in the game tracked here, that no line carries a
control character, and that the engine leaves with status 0.

    fuzz.py --engine build/sanitize/osprey --mode uci --lines 2000 --seed 1
    fuzz.py --engine build/sanitize/osprey --mode console --seconds 600

Exit status 0 when nothing was found; each finding is printed with the
seed and the last lines sent, so that a run can be repeated."""

import argparse
import os
import queue
import random
import re
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chess  # noqa: E402

DUE = 2.0  # seconds an answer may take once it is due
BOUNDED = 20.0  # seconds a search with a small limit may take (sanitizer build)

FENS = [
    chess.START,
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/P7/8/8/8/8/7p/K6k w - - 0 1",
    "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "4k3/8/8/8/8/8/8/4K2R w K - 0 1",
    "8/8/4k3/8/8/3K4/8/8 w - - 0 1",
]

HUGE = ["99999999999999999999", "18446744073709551615", "9223372036854775808", "2147483648", "300000000"]


class Finding(Exception):
    pass


class Engine:
    """The engine as a child process; its output lines are read by a thread
    and handed over with the time they arrived."""

    def __init__(self, path):
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, bufsize=0)
        self.lines = queue.Queue()
        self.errors = []
        self.sent = []
        self.count = 0  # lines sent
        self.received = []  # the last lines read, for a finding's report
        threading.Thread(target=self._read, args=(self.proc.stdout, self.lines), daemon=True).start()
        threading.Thread(target=self._drain, daemon=True).start()

    def _read(self, stream, out):
        buf = b""
        while True:
            chunk = stream.read(65536)
            if not chunk:
                break
            buf += chunk
            while b"\n" in buf:
                line, buf = buf.split(b"\n", 1)
                out.put((time.monotonic(), line.decode("latin-1")))
                self.received.append(line[:200].decode("latin-1"))
                del self.received[:-40]
        if buf:
            out.put((time.monotonic(), buf.decode("latin-1")))
        out.put((time.monotonic(), None))

    def _drain(self):
        for line in self.proc.stderr:
            self.errors.append(line.decode("latin-1"))

    def send(self, text):
        self.count += text.count("\n") + 1
        self.sent.append(text if len(text) < 200 else text[:200] + "...(%d)" % len(text))
        del self.sent[:-40]
        try:
            self.proc.stdin.write(text.encode("latin-1") + b"\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            raise Finding("the engine closed its input")

    def next(self, deadline):
        """(time, line) or None when the deadline passes; line None at the end."""
        wait = deadline - time.monotonic()
        if wait <= 0:
            try:
                return self.lines.get_nowait()
            except queue.Empty:
                return None
        try:
            return self.lines.get(timeout=wait)
        except queue.Empty:
            return None

    def until(self, take, predicate, seconds, what):
        """Hands each line to take until one meets predicate; a Finding when
        none does within seconds."""
        deadline = time.monotonic() + seconds
        while True:
            got = self.next(deadline)
            if got is None:
                raise Finding("no %s within %.1f s" % (what, seconds))
            if got[1] is None:
                raise Finding("the engine ended while waiting for %s" % what)
            take(got[1])
            if predicate(got[1]):
                return got[1]

    def finish(self, close_input=True, seconds=30.0):
        if close_input:
            try:
                self.proc.stdin.close()
            except OSError:
                pass
        try:
            status = self.proc.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise Finding("the engine did not leave within %.0f s of the end of its input" % seconds)
        if status != 0:
            raise Finding("exit status %d\n%s" % (status, "".join(self.errors[-30:])))


def check_clean(line):
    for c in line:
        if ord(c) < 32 or ord(c) > 126:
            raise Finding("control character %r in output line %r" % (c, line))


def check_line_of_moves(position, moves, what):
    p = position
    for i, move in enumerate(moves):
        m = chess.find(p, move)
        if m is None or chess.text(m) != move and not (len(move) == 4 and m[2] == "q"):
            raise Finding("%s: %s is not legal after %s in %s" % (what, move, " ".join(moves[:i]) or "nothing",
                                                                   position.fen()))
        p = chess.play(p, m)
    return p


# ---------------------------------------------------------------------------
# Lines that every mode sends now and then

def noise(rng):
    kind = rng.randrange(6)
    if kind == 0:
        return "".join(chr(rng.randrange(32, 127)) for _ in range(rng.randrange(1, 40)))
    if kind == 1:  # control characters that must not come back
        return "foo\rbestmove a1a1\x1b[2J" + chr(rng.randrange(1, 32)) + "bar"
    if kind == 2:
        return "x" * rng.choice([100, 4000, 4096, 5000, 70000])
    if kind == 3:
        return ""
    if kind == 4:
        return rng.choice(["\t  ", "  ", "\x7f", "\x01\x02"])
    return "".join(chr(rng.randrange(128, 256)) for _ in range(rng.randrange(1, 20)))


def number(rng, small):
    r = rng.random()
    if r < 0.15:
        return rng.choice(HUGE)
    if r < 0.3:
        return rng.choice(["-1", "-2", "0", "-" + rng.choice(HUGE), "-100"])
    return str(rng.randrange(small))


def random_game(rng, position, length):
    """A list of legal move texts from position, and the position at its end."""
    moves = []
    p = position
    for _ in range(length):
        legal = chess.legal_moves(p)
        if not legal:
            break
        m = rng.choice(legal)
        t = chess.text(m)
        if m[2] == "q" and rng.random() < 0.5:
            t = t[:4]
        moves.append(t)
        p = chess.play(p, m)
    return moves, p


def illegal_move(rng, p):
    legal = {chess.text(m)[:4] for m in chess.legal_moves(p)}
    while True:
        t = chess.name(rng.randrange(64)) + chess.name(rng.randrange(64))
        if t not in legal:
            return t


def broken_fen(rng):
    fen = rng.choice(FENS)
    kind = rng.randrange(5)
    if kind == 0:
        return fen.replace("k", "", 1) if "k" in fen else fen + " x"
    if kind == 1:
        return fen.replace("/", "/9", 1)
    if kind == 2:
        return fen[:rng.randrange(len(fen))]
    if kind == 3:
        return fen.replace(" w ", " x ").replace(" b ", " y ")
    return "8/8/8/8/8/8/8/8 w - - 0 1"


# ---------------------------------------------------------------------------
# UCI

class Uci:
    """Positions are set while the engine is idle and confirmed by isready;
    during a search it gets isready, stop, ponderhit and noise."""

    PREFIXES = ("id name ", "id author ", "option name ", "uciok", "readyok", "info ", "bestmove ")

    def __init__(self, engine, rng):
        self.e, self.rng = engine, rng
        self.position = chess.parse_fen(chess.START)
        self.search_position = None
        self.bestmoves = 0
        self.readyoks = 0

    def take(self, line):
        check_clean(line)
        if not line.startswith(self.PREFIXES):
            if "id name " in line or line.startswith("#") or line == "" or self.readyoks == 0 and not self.bestmoves:
                return  # the console's start-up before "uci"
            raise Finding("not a UCI line: %r" % line)
        if line == "readyok":
            self.readyoks += 1
        if line.startswith("info ") and " pv " in line and self.search_position is not None:
            check_line_of_moves(self.search_position, line.split(" pv ", 1)[1].split(), "pv")
        if line.startswith("bestmove "):
            self.bestmoves += 1
            words = line.split()
            if self.search_position is not None:
                if words[1] == "(none)":
                    if chess.legal_moves(self.search_position):
                        raise Finding("bestmove (none) with legal moves in %s" % self.search_position.fen())
                else:
                    after = check_line_of_moves(self.search_position, [words[1]], "bestmove")
                    if len(words) == 4:
                        check_line_of_moves(after, [words[3]], "ponder")
            self.search_position = None

    def until(self, predicate, seconds, what):
        return self.e.until(self.take, predicate, seconds, what)

    def ready(self):
        self.e.send("isready")
        self.until(lambda l: l == "readyok", DUE, "readyok")

    def start(self):
        self.e.send("uci")
        self.until(lambda l: l == "uciok", DUE, "uciok")
        self.e.send("setoption name OwnBook value false")

    def set_position(self):
        rng = self.rng
        broken = rng.random() < 0.25
        fen = rng.choice(FENS)
        start = chess.parse_fen(fen)
        moves, end = random_game(rng, start, rng.randrange(0, 12))
        if broken and rng.random() < 0.5:
            text = "position fen " + broken_fen(rng)
            after = None
        else:
            if broken and moves:
                at = rng.randrange(len(moves))
                before = check_line_of_moves(start, moves[:at], "setup")
                moves = moves[:at] + [illegal_move(rng, before)] + moves[at:]
            head = "position startpos" if fen == chess.START and rng.random() < 0.5 else "position fen " + fen
            text = head + (" moves " + " ".join(moves) if moves or rng.random() < 0.1 else "")
            after = None if broken else end
        self.e.send(text)
        # The refusal (if any) comes before readyok.
        refused = []
        self.e.send("isready")
        refusals = ("info string bad FEN", "info string illegal move", "info string position needs")
        self.until(lambda l: (refused.append(l) if l.startswith(refusals) else None) or l == "readyok",
                   DUE, "readyok after position")
        if refused and after is not None:
            raise Finding("legal position refused: %s -> %s" % (text, refused))
        if not refused:
            if after is None:
                parsed = chess.parse_fen(text.split("fen ", 1)[1]) if "fen " in text else None
                if parsed is None or " moves " in text:
                    self.position = None  # accepted, but not understood here: not tracked
                else:
                    self.position = parsed
            else:
                self.position = after

    def go(self):
        rng = self.rng
        words = []
        bounded = False
        for _ in range(rng.randrange(0, 4)):
            words += [rng.choice(["wtime", "btime", "winc", "binc", "movestogo", "nodes", "movetime", "depth",
                                  "mate"]), number(rng, 5000)]
            if rng.random() < 0.1:
                words.pop()  # a missing number
        r = rng.random()
        if r < 0.3:
            words += ["depth", str(rng.randrange(-2, 5))]
            bounded = True
        elif r < 0.45:
            words += ["movetime", str(rng.randrange(-2, 300))]
            bounded = True
        elif r < 0.55:
            words += ["nodes", str(rng.randrange(-2, 30000))]
            bounded = True
        elif r < 0.65:
            words += ["mate", str(rng.randrange(-2, 2))]
            bounded = True
        elif r < 0.8:
            words += ["infinite"]
        elif r < 0.9:
            words = ["ponder"] + words
        if rng.random() < 0.1 and self.position is not None:
            legal = chess.legal_moves(self.position)
            picks = [chess.text(m) for m in rng.sample(legal, min(len(legal), 3))]
            words += ["searchmoves"] + picks + [illegal_move(rng, self.position)]
        # Limits read later override earlier ones: bounded only if the bound is last of its kind.
        self.search_position = self.position
        answered = self.bestmoves
        self.e.send("go " + " ".join(words))
        if bounded and "infinite" not in words and "ponder" not in words and \
                not any(w in ("depth", "movetime", "nodes", "mate") for w in words[:-2]):
            limit = BOUNDED
        else:
            limit = None
        started = time.monotonic()
        stop_at = started + rng.uniform(0.0, 0.5)
        stopped = False
        while True:
            now = time.monotonic()
            if limit is None and not stopped and now >= stop_at:
                self.e.send(rng.choice(["stop", "stop", "ponderhit\nstop"]))
                stopped = True
                stopped_at = now
            elif rng.random() < 0.3:
                kind = rng.randrange(4)
                if kind == 0:
                    self.ready()
                    if self.bestmoves > answered:
                        return
                    continue
                if kind == 1:
                    self.e.send(noise(rng))
                elif kind == 2:
                    self.e.send(rng.choice(["ponderhit", "debug on", "setoption name Hash value 1"]))
                else:
                    self.e.send("stop")
                    stopped = True
                    stopped_at = now
            deadline = (stopped_at + DUE) if stopped else (started + limit if limit else stop_at)
            got = self.e.next(min(deadline, time.monotonic() + 0.05))
            if got is None:
                if time.monotonic() >= deadline and (stopped or limit):
                    raise Finding("no bestmove within %.1f s of %s" % (deadline - started,
                                                                      "stop" if stopped else "go"))
                continue
            if got[1] is None:
                raise Finding("the engine ended during a search")
            self.take(got[1])
            if self.bestmoves > answered:
                return

    def step(self):
        r = self.rng.random()
        if r < 0.3:
            self.set_position()
        elif r < 0.6:
            self.go()
        elif r < 0.7:
            self.ready()
        elif r < 0.8:
            self.e.send(self.rng.choice(["ucinewgame", "setoption name MTDf value true",
                                         "setoption name MTDf value false", "setoption name NullMove value false",
                                         "setoption name Move Overhead value " + number(self.rng, 200),
                                         "setoption name IterativeDeepening value " +
                                         self.rng.choice(["true", "false", "maybe"]),
                                         "stop", "ponderhit", "uci"]))
            if self.e.sent[-1] == "ucinewgame":
                self.position = chess.parse_fen(chess.START)
            self.ready()
        else:
            self.e.send(noise(self.rng))
            self.ready()

    def end(self):
        if self.rng.random() < 0.5:
            self.e.send("quit")


# ---------------------------------------------------------------------------
# xboard

THINKING = re.compile(r"^(\d+) (-?\d+) (-?\d+) (\d+)((?: \S+)*)$")
XBOARD_LINE = re.compile(r"^(#.*|move \S+|pong .*|feature .*|Chess|Illegal move: .*|tellusererror .*|"
                         r"1-0 \{.*\}|0-1 \{.*\}|1/2-1/2 \{.*\}|)$")


class Xboard:
    """Each command is followed by a ping; what comes before its pong is the
    command's answer, read in order against the game tracked here. Pings,
    "?" and noise also go out at random between them."""

    def __init__(self, engine, rng):
        self.e, self.rng = engine, rng
        self.history = []
        self.position = chess.parse_fen(chess.START)
        self.ping = 0
        self.pending = []  # pings sent and not yet answered
        self.last_move = 0.0
        self.question = 0.0  # when "?" was last sent
        self.answer = []  # the lines read since the last sync began

    def take(self, when, line):
        check_clean(line)
        self.answer.append(line)
        m = THINKING.match(line)
        if m:
            if self.position is not None and m.group(5):
                check_line_of_moves(self.position, m.group(5).split(), "thinking line")
            return
        if not XBOARD_LINE.match(line):
            raise Finding("not an xboard line: %r" % line)
        if line.startswith("move "):
            self.last_move = when
            if self.position is not None:
                move = line[5:]
                after = check_line_of_moves(self.position, [move], "engine move")
                found = chess.find(self.position, move)
                if len(move) == 4 and found[2]:
                    raise Finding("promotion without its letter: %s" % line)
                self.history.append(self.position)
                self.position = after
        if line.startswith("pong "):
            if not self.pending or line != "pong %d" % self.pending[0][0]:
                raise Finding("%r out of turn (waiting for %s)" % (line, self.pending[:1]))
            number, sent = self.pending.pop(0)
            due = max(sent, self.last_move, self.question)
            if when - due > DUE:
                raise Finding("pong %d came %.1f s after it was due" % (number, when - due))

    def send_ping(self):
        self.ping += 1
        self.pending.append((self.ping, time.monotonic()))
        self.e.send("ping %d" % self.ping)

    def sync(self):
        """Pings and waits for every pong; a think that goes on for a few
        seconds is cut short with "?"."""
        self.answer = []
        self.send_ping()
        start = time.monotonic()
        asked = False
        while self.pending:
            now = time.monotonic()
            if not asked and now - start > 3.0:
                self.e.send("?")
                self.question = now
                asked = True
            due = max(self.pending[0][1], self.last_move, self.question)
            deadline = due + DUE if asked or now - start > 3.0 else start + 3.0
            got = self.e.next(min(deadline, now + 0.1))
            if got is None:
                if time.monotonic() > due + DUE and asked:
                    raise Finding("no pong %d within %.1f s of when it was due" % (self.pending[0][0], DUE))
                continue
            if got[1] is None:
                raise Finding("the engine ended while pongs were due")
            self.take(got[0], got[1])

    def start(self):
        self.e.send("xboard")
        self.e.send("protover 2")
        self.new_game()

    def new_game(self):
        self.e.send("new")
        self.e.send("sd %d" % self.rng.randrange(2, 5))
        self.position = chess.parse_fen(chess.START)
        self.history = []
        self.first_move()

    def first_move(self):
        # Out of the book at once: a2a3 starts no book line.
        self.e.send("usermove a2a3")
        self.position = chess.play(self.position, chess.find(self.position, "a2a3"))
        self.history = [chess.parse_fen(chess.START)]
        self.sync()

    def step(self):
        rng = self.rng
        r = rng.random()
        p = self.position
        if r < 0.3 and p is not None and chess.legal_moves(p):
            m = rng.choice(chess.legal_moves(p))
            t = chess.text(m)
            self.e.send(("usermove " if rng.random() < 0.7 else "") + t)
            self.history.append(p)
            self.position = chess.play(p, m)
            self.sync()
            if "Illegal move: " + t in self.answer:
                raise Finding("legal move %s refused in %s" % (t, p.fen()))
        elif r < 0.35 and p is not None:
            t = illegal_move(rng, p)
            self.e.send("usermove " + t)
            self.sync()
            if "Illegal move: " + t not in self.answer:
                raise Finding("illegal move %s played in %s" % (t, p.fen()))
        elif r < 0.42:
            self.e.send(rng.choice(["force", "go", "playother"]))
        elif r < 0.47:
            count = rng.choice([1, 2])
            self.e.send("undo" if count == 1 else "remove")
            if len(self.history) >= count:
                self.position = self.history[-count]
                del self.history[-count:]
        elif r < 0.53:
            if rng.random() < 0.3:
                fen = broken_fen(rng)
                self.e.send("setboard " + fen)
                self.sync()
                if "tellusererror Illegal position" not in self.answer:
                    self.position = chess.parse_fen(fen)  # taken: tracked if understood here
                    self.history = []
            else:
                fen = rng.choice(FENS)
                moves, end = random_game(rng, chess.parse_fen(fen), rng.randrange(0, 6))
                self.e.send("setboard " + end.fen())
                self.position = end
                self.history = []
        elif r < 0.62:
            self.e.send(rng.choice(["sd " + number(rng, 5), "st " + number(rng, 2),
                                    "level %s %s %s" % (number(rng, 40), rng.choice([number(rng, 2), "0:05", "1:30"]),
                                                        rng.choice([number(rng, 2), "0.5", "2147483.999"])),
                                    "time " + number(rng, 3000), "otim " + number(rng, 3000)]))
            self.e.send("sd %d" % rng.randrange(1, 5))
        elif r < 0.66:
            self.new_game()
        elif r < 0.7:
            self.e.send(rng.choice(["post", "nopost", "hard", "easy", "random", "computer", "draw",
                                    "result 1-0 {fuzz}", "accepted setboard", "hint", "bk", "variant normal"]))
            if "result" in self.e.sent[-1]:
                self.new_game()
        elif r < 0.73:
            self.e.send("analyze")
            self.sync()
            self.e.send("exit")
            self.sync()
        elif r < 0.85:
            self.e.send("?" if rng.random() < 0.5 else "ping %d" % (self.ping + 1))
            if self.e.sent[-1].startswith("ping"):
                self.ping += 1
                self.pending.append((self.ping, time.monotonic()))
        else:
            self.e.send(noise(rng))
        if r < 0.42 and rng.random() < 0.3:
            # While the engine may be thinking: pings wait for its move, "?" hurries it.
            for _ in range(rng.randrange(1, 25)):
                if rng.random() < 0.1:
                    self.e.send("?")
                    self.question = time.monotonic()
                else:
                    self.ping += 1
                    self.pending.append((self.ping, time.monotonic()))
                    self.e.send("ping %d" % self.ping)
        if r < 0.7 or rng.random() < 0.5:
            self.sync()  # the game may have changed: its answer is read before the next command

    def end(self):
        self.sync()
        if self.rng.random() < 0.5:
            self.e.send("quit")


# ---------------------------------------------------------------------------
# The console

class Console:
    """The console: the human's moves, options and depths 3 to 5, and clock
    readings that keep the level low; each move waits for its answer."""

    def __init__(self, engine, rng):
        self.e, self.rng = engine, rng

    def take(self, line):
        check_clean(line)
        if line.startswith("move ") and self.position is not None:
            self.position = check_line_of_moves(self.position, [line[5:]], "engine move")
        if line.startswith(("1-0", "0-1", "1/2-1/2")):
            self.over = True

    def until(self, predicate, seconds, what):
        return self.e.until(self.take, predicate, seconds, what)

    def start(self):
        self.position = chess.parse_fen(chess.START)
        self.over = False
        self.until(lambda l: l == "# Human is white", BOUNDED, "the start-up picture")
        self.e.send("depth=%d" % self.rng.randrange(3, 6))
        self.new_game()

    def new_game(self):
        self.e.send("new")
        self.until(lambda l: l == "# Human is white", DUE * 5, "the picture after new")
        self.position = chess.parse_fen(chess.START)
        self.over = False
        self.move("a2a3")  # out of the book at once

    def move(self, text):
        """Sends the human's move; the engine's reply is played on the
        tracked game as it comes."""
        before = self.position
        m = chess.find(before, text) if before is not None else None
        if m is not None:
            self.position = chess.play(before, m)
        self.e.send(text)
        answer = []
        self.until(lambda l: answer.append(l) or l.startswith("# Last Time Taken="), BOUNDED, "the answer to " + text)
        refused = "# Illegal Move" in answer
        if m is not None and (len(text) == 4 or text[4] == "q") and refused:
            raise Finding("legal move %s refused in %s" % (text, before.fen()))
        if m is None and before is not None and not refused:
            raise Finding("illegal move %s played in %s" % (text, before.fen()))
        if refused:
            self.position = before

    def step(self):
        rng = self.rng
        if self.over:
            self.new_game()
            return
        r = rng.random()
        p = self.position
        legal = chess.legal_moves(p) if p is not None else []
        if r < 0.5 and legal:
            m = rng.choice(legal)
            t = chess.text(m)
            if m[2] and m[2] != "q":
                t = t[:4] + rng.choice(["", "q"])
            self.move(t)
        elif r < 0.6 and p is not None:
            self.move(illegal_move(rng, p))
        elif r < 0.7:
            self.e.send(rng.choice(["id=off", "id=on", "mtdf=on", "mtdf=off", "null=off", "null=on",
                                    "depth=%d" % rng.randrange(3, 6), "depth=9", "depth=x", "xboard"]))
        elif r < 0.8:
            # Level 4 or lower: at most 12 seconds, or a reading that new clears.
            self.e.send("time " + rng.choice(["-1", "-2", "0", "1000", "1200", "-" + rng.choice(HUGE),
                                              "12x", "", "+5"]))
        elif r < 0.83:
            self.new_game()
        else:
            self.e.send(noise(rng).replace("\n", " "))

    def end(self):
        if self.rng.random() < 0.3:
            self.e.send("quit")


MODES = {"uci": Uci, "xboard": Xboard, "console": Console}


def run(args):
    rng = random.Random(args.seed)
    engine = Engine(args.engine)
    mode = MODES[args.mode](engine, rng)
    started = time.monotonic()
    steps = 0
    try:
        mode.start()
        while True:
            steps += 1
            if args.lines and engine.count >= args.lines:
                break
            if args.seconds and time.monotonic() - started >= args.seconds:
                break
            mode.step()
        mode.end()
        engine.finish()
    except Finding as finding:
        print("FOUND (%s, seed %d, after %d lines): %s" % (args.mode, args.seed, engine.count, finding))
        print("last lines sent:")
        for line in engine.sent[-int(os.environ.get("FUZZ_CONTEXT", "15")):]:
            print("  " + repr(line))
        print("last lines received (comments left out):")
        for line in [l for l in engine.received if not l.startswith("#")][-int(os.environ.get("FUZZ_CONTEXT", "15")):]:
            print("  " + repr(line))
        if engine.errors:
            print("engine's errors:\n" + "".join(engine.errors[-40:]))
        engine.proc.kill()
        return 1
    print("%s: seed %d, %d lines, %d steps, %.1f s, nothing found" % (args.mode, args.seed, engine.count, steps,
                                                                      time.monotonic() - started))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--engine", required=True)
    parser.add_argument("--mode", choices=sorted(MODES), required=True)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--lines", type=int, default=0, help="stop after this many lines sent")
    parser.add_argument("--seconds", type=float, default=0, help="stop after this long")
    args = parser.parse_args()
    if not args.lines and not args.seconds:
        args.lines = 1000
    sys.exit(run(args))


if __name__ == "__main__":
    main()
