#!/usr/bin/env python3
"""Plays a match between two engines with xboard as the referee (no window,
under xvfb-run), then reads the PGN and reports the first engine's wins,
draws and losses, its score, the Elo difference with its 95% interval, the
faults xboard recorded, and the SPRT's log-likelihood ratio and verdict.

Each opening of the file is played twice, colours reversed. xboard alternates
the colours game by game and moves to the next position every two games.

  tools/matches/match.py FIRST SECOND [-n GAMES] [--tc 0:10 --inc 0.1]
      [--st SECONDS | --depth PLIES | --nodes N] [--openings FILE]
      [--first-uci] [--second-uci] [--first-options "Mode=Strong"] ...
  tools/matches/match.py --pgn games.pgn --first NAME --second NAME

With --resume, -n is the match's whole length: the games already in the
output folder's games.pgn count, only the rest are played, appended to it,
from the opening where the saved games stopped, and the report covers them
all. A match that outlasts a session goes on in the next one this way. (A
pair cut in half keeps its one game; the next pair starts afresh.)

With --concurrency K, K referees play at once (for one-thread engines, one
a core), each a share of the openings in a folder slot-<i> of its own; their
games are gathered into the match's games.pgn when all have finished, and
--resume goes on in each slot.

Engines are commands (with arguments, e.g. "gnuchess --xboard"); UCI ones
run through polyglot. --nodes N gives each move N nodes of virtual time
(xboard's nps mode: st 1 and nps N): only for engines that honour the
protocol's nps command (Fairy-Max 5.0b loses on time in it).
Needs xboard, xvfb and polyglot for UCI engines (Debian packages).
"""
import argparse
import os
import shlex
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import matchstats  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_OPENINGS = os.path.join(ROOT, "openings", "book-8ply.fen")


def engine_name(command, given, other=None):
    name = given or os.path.basename(command.split()[0])
    return name + " (2)" if name == other else name


def read_positions(path):
    """The set-up lines of an openings file (blank lines and # comments left out)."""
    with open(path, encoding="utf-8") as f:
        return [line for line in f if line.strip() and not line.startswith("#")]


def absolute_command(command):
    """The command with its program made absolute when it names a file by a
    relative path: xboard starts the engines in the output folder."""
    program, _, rest = command.partition(" ")
    if os.sep in program and os.path.exists(program):
        program = os.path.abspath(program)
    return program + (" " + rest if rest else "")


def openings_from(lines, done):
    """The openings in the order a resumed match plays them: from the pair
    after the `done` games saved (a lone game counts as a whole pair), the
    ones before it after the end, as xboard rewinds."""
    start = (done + 1) // 2 % len(lines) if lines else 0
    return lines[start:] + lines[:start]


def engine_command(args, command, uci, which):
    return uci_command(args.out, command, which) if uci else absolute_command(command)


def uci_command(out, command, which):
    """A UCI engine's command for xboard: polyglot, as xboard's -fUCI would
    start it, behind a script that first tells xboard to wait for the
    features (feature done=0). Polyglot sends its own only once the engine
    has answered, and xboard gives a silent engine two seconds before it
    takes it for an old one and sets up the game in a way polyglot does not
    follow: on a loaded machine Stockfish took 2.6 s to answer and then lost
    on time without a move."""
    path = os.path.join(out, f"{which}-uci.sh")
    with open(path, "w", encoding="utf-8") as f:
        f.write("#!/bin/sh\n"
                "echo 'feature done=0'\n"
                f"exec polyglot -noini -ec {shlex.quote(absolute_command(command))} -ed .\n")
    os.chmod(path, 0o755)
    return path


def xboard_command(args, pgn, first, second):
    xboard = shutil.which("xboard") or "/usr/games/xboard"
    cmd = ["xvfb-run", "-a", xboard, "-noGUI", "-xexit", "-xponder", "-quietPlay", "true",
           "-saveSettingsOnExit", "false", "-autoCallFlag", "true", "-testClaims", "true",
           # A threefold repetition ends the game at once: polyglot may claim
           # one a move late, which xboard rules a false claim and a loss.
           "-repeatsToDraw", "3",
           # No tablebase paths from xboard's settings: the engines play on
           # their own (and Debian's Ethereal exits when given a Syzygy path).
           "-egtFormats", "",
           "-fcp", engine_command(args, args.first, args.first_uci, "first"),
           "-scp", engine_command(args, args.second, args.second_uci, "second"), "-fn", first, "-sn", second,
           "-mg", str(args.games - args.done), "-sgf", pgn]
    if args.first_options:
        cmd += ["-firstOptions", args.first_options]
    if args.second_options:
        cmd += ["-secondOptions", args.second_options]
    if args.nodes:
        cmd += ["-st", "0:01", "-firstNPS", str(args.nodes), "-secondNPS", str(args.nodes)]
    elif args.st:
        cmd += ["-st", args.st]
    else:
        cmd += ["-tc", args.tc, "-inc", str(args.inc)]
    if args.first_time_odds:
        cmd += ["-firstTimeOdds", str(args.first_time_odds)]
    if args.depth:
        cmd += ["-depth", str(args.depth)]
    if args.openings:
        positions = len(read_positions(args.openings))
        # -lpi -2: the next position every two games, so each is played twice
        # with the engines' colours reversed; rewound after the last one.
        cmd += ["-lpf", os.path.abspath(args.openings), "-lpi", "-2",
                "-rewindIndex", str(positions)]
    if args.debug:
        # One file a referee run, named for the games saved before it, so a
        # resumed match keeps the log of the run that went wrong.
        cmd += ["-debug", "-nameOfDebugFile", os.path.join(args.out, f"xboard-{args.done}.debug")]
    return cmd


def parse_args(argv):
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("first", nargs="?", help="the first engine's command")
    p.add_argument("second", nargs="?", help="the second engine's command")
    p.add_argument("-n", "--games", type=int, default=10)
    p.add_argument("--tc", default="0:10", help="xboard's time control, minutes:seconds")
    p.add_argument("--inc", type=float, default=0.1, help="increment in seconds")
    p.add_argument("--st", help="a fixed time a move (minutes:seconds) instead of a clock")
    p.add_argument("--depth", type=int, help="cut each search at this depth")
    p.add_argument("--first-time-odds", type=int,
                   help="the first engine's clock and increment divided by this (a time-odds match)")
    p.add_argument("--nodes", type=int, help="a fixed node budget a move (xboard's nps mode)")
    p.add_argument("--openings", default=DEFAULT_OPENINGS,
                   help="FEN/EPD file of set-up positions; '' for the start position")
    p.add_argument("--first-uci", action="store_true")
    p.add_argument("--second-uci", action="store_true")
    p.add_argument("--first-options", help='e.g. "Mode=Strong" (comma-separated name=value)')
    p.add_argument("--second-options")
    p.add_argument("--first-name", help="the name in the PGN (default: the command's)")
    p.add_argument("--second-name")
    p.add_argument("--out", default=os.path.join(ROOT, "build", "matches"),
                   help="folder for games.pgn and xboard's output")
    p.add_argument("--debug", action="store_true", help="keep xboard's debug log")
    p.add_argument("--resume", action="store_true",
                   help="keep the games in the output folder and play only the rest of -n")
    p.add_argument("--pgn", help="only read this PGN (no games played)")
    p.add_argument("--elo0", type=float, default=0.0)
    p.add_argument("--elo1", type=float, default=10.0)
    p.add_argument("--alpha", type=float, default=0.05)
    p.add_argument("--beta", type=float, default=0.05)
    p.add_argument("--concurrency", type=int, default=1,
                   help="games played at once, each by its own referee (one a core)")
    args = p.parse_args(argv)
    if not args.pgn and not (args.first and args.second):
        p.error("two engine commands, or --pgn, are needed")
    return args


def stall_seconds(args):
    """How long xboard may go without saving a game before it is taken as
    stuck (an engine that died can leave it spinning): three long games."""
    if args.st:
        minutes, _, seconds = args.st.rpartition(":")
        game = 2 * 200 * (60 * float(minutes or 0) + float(seconds))
    else:
        minutes, _, seconds = args.tc.rpartition(":")
        game = 2 * (60 * float(minutes or 0) + float(seconds) + 200 * args.inc)
    return max(300.0, 3 * game)


def run_watched(cmd, args, pgn, env, log):
    """Runs xboard until it exits, or kills it (and all it started) once the
    PGN has not grown for stall_seconds."""
    process = subprocess.Popen(cmd, cwd=args.out, env=env, stdout=log, stderr=subprocess.STDOUT,
                               stdin=subprocess.DEVNULL, start_new_session=True)
    limit = stall_seconds(args)
    size, since = -1, time.monotonic()
    while process.poll() is None:
        time.sleep(2)
        now_size = os.path.getsize(pgn) if os.path.exists(pgn) else 0
        if now_size != size:
            size, since = now_size, time.monotonic()
        elif time.monotonic() - since > limit:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            message = f"fault: no game saved for {limit:.0f} s: xboard and its engines were stopped"
            log.write(message + "\n")
            print(message, flush=True)


def slots(args):
    """The match split for --concurrency K: slot i plays the openings i, i+K,
    i+2K, ... (both colours each), in a folder of its own, so the slots
    together play the openings a single referee would, and each resumes
    from its own PGN. Each slot's arguments, and its share of the games."""
    lines = read_positions(args.openings)
    pairs = (args.games + 1) // 2
    result = []
    for i in range(args.concurrency):
        share = pairs // args.concurrency + (1 if i < pairs % args.concurrency else 0)
        slot = argparse.Namespace(**vars(args))
        slot.out = os.path.join(args.out, f"slot-{i + 1}")
        slot.games = min(2 * share, args.games - sum(s.games for s in result))
        os.makedirs(slot.out, exist_ok=True)
        slot.openings = os.path.join(slot.out, "openings.fen")
        with open(slot.openings, "w", encoding="utf-8") as f:
            f.writelines(lines[i::args.concurrency])
        result.append(slot)
    return result


def play_concurrently(args):
    """Plays the slots at once (a referee each, started a few seconds apart
    so that xvfb-run's displays do not collide) and gathers their games into
    the match's games.pgn, in the slots' order."""
    import threading
    args.out = os.path.abspath(args.out)
    os.makedirs(args.out, exist_ok=True)
    pgn = os.path.join(args.out, "games.pgn")
    first = engine_name(args.first, args.first_name)
    second = engine_name(args.second, args.second_name, first)
    if args.resume and os.path.exists(pgn) and not os.path.isdir(os.path.join(args.out, "slot-1")):
        # Games of a single referee: the slots would write over them.
        print(f"fault: {pgn} was played without --concurrency; go on without it")
        return pgn, first, second
    parts = slots(args)
    threads = []
    for slot in parts:
        threads.append(threading.Thread(target=play, args=(slot,)))
        threads[-1].start()
        time.sleep(3)
    for thread in threads:
        thread.join()
    with open(pgn, "w", encoding="utf-8") as merged:
        for slot in parts:
            path = os.path.join(slot.out, "games.pgn")
            if os.path.exists(path):
                with open(path, encoding="utf-8", errors="replace") as f:
                    merged.write(f.read().rstrip("\n") + "\n\n")
    return pgn, first, second


def play(args):
    args.out = os.path.abspath(args.out)  # xboard runs in it: its paths must not be relative
    os.makedirs(args.out, exist_ok=True)
    pgn = os.path.join(args.out, "games.pgn")
    args.done = 0
    if os.path.exists(pgn) and args.resume:
        with open(pgn, encoding="utf-8", errors="replace") as f:
            args.done = len(matchstats.read_pgn(f.read()))
    elif os.path.exists(pgn):
        os.remove(pgn)
    first = engine_name(args.first, args.first_name)
    second = engine_name(args.second, args.second_name, first)
    if args.done >= args.games:
        print(f"{args.done} games saved already: none to play")
        return pgn, first, second
    if args.done and args.openings:
        lines = read_positions(args.openings)
        args.openings = os.path.join(args.out, "openings-resumed.fen")
        with open(args.openings, "w", encoding="utf-8") as f:
            f.writelines(openings_from(lines, args.done))
    cmd = xboard_command(args, pgn, first, second)
    env = dict(os.environ, PATH=os.environ.get("PATH", "") + ":/usr/games")
    with open(os.path.join(args.out, "xboard.out"), "a" if args.done else "w") as log:
        log.write(" ".join(cmd) + "\n")
        log.flush()
        run_watched(cmd, args, pgn, env, log)
    with open(os.path.join(args.out, "xboard.out")) as log:
        for line in log:
            if "final score" in line:
                print("xboard: " + line.strip().removeprefix("xboard: "))
    return pgn, first, second


def main(argv):
    args = parse_args(argv)
    if args.pgn:
        pgn, first, second = args.pgn, args.first_name, args.second_name
    elif args.concurrency > 1:
        pgn, first, second = play_concurrently(args)
    else:
        pgn, first, second = play(args)
    if not os.path.exists(pgn):
        print(f"no games: {pgn} was not written (see xboard.out in {args.out})")
        return 1
    with open(pgn, encoding="utf-8", errors="replace") as f:
        games = matchstats.read_pgn(f.read())
    if games and not first:
        first = games[0].white
    if games and not second:
        second = games[0].black if games[0].white == first else games[0].white
    for line in matchstats.summary(games, first, second, args.elo0, args.elo1, args.alpha,
                                   args.beta):
        print(line)
    if not args.pgn and len(games) < args.games:
        # xboard saves no game that ended before its first move (a loss on
        # time or a crash at once): its final score above still counts it.
        print(f"fault: {args.games - len(games)} of {args.games} games missing from the PGN")
    print(f"games in {pgn}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
