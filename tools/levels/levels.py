#!/usr/bin/env python3
"""Measures Osprey's strength levels against rungs of known rating, and fits
every level's rating by maximum likelihood with the rungs held fixed.

Each anchor (a UCI_Elo value) plays the rungs nearest its label: Stockfish's
Skill Level N (Threads 1, Hash 16), and above them Phalanx XXV and Glaurung
2.2 at full strength. Below the lowest rung an anchor also plays the anchor
above it, so the chain of anchors carries the scale downward. The games go
through tools/matches/match.py (xboard as referee) in batches, each pairing
in its own folder under --out (OUT/Osprey-L1600_vs_SF-skill2/games.pgn): a
batch resumes the pairing's match where its file stops, openings included,
across sessions, and a run can be repeated after any change to the engine
(use a new folder, named for the commit, to start afresh).

  tools/levels/levels.py [--anchors 1000,1200,...] [-n GAMES] [--batch 10] [--concurrency K]
      [--tc 0:10 --inc 0.1] [--out build/levels] [--fit-only] [--propose]
      [--check SF-skill8:Phalanx-XXV,...] [--free Phalanx-XXV,...]

--check plays rungs against each other or against engines of known
strength (Fairy-Max, HoiChess) in the same folder, to check the rungs'
ratings; --free lets the fit rate the named rungs from their games (the
checks' and the anchors') instead of holding them: a rung whose rating does
not hold at the time control played.

Prints each anchor's fitted rating with its 95% interval (from the whole
information matrix, so a rating carried through a chain carries the chain's
uncertainty), the free rungs' ratings, and each pairing's games. With --propose it also prints a new anchor table for
strong/level.cpp: for each label every 200 points, the parameters that the
current table gives at the point where the measured ratings (interpolated
between the anchors measured) reach that label. Standard library only.
"""
import argparse
import bisect
import glob
import math
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "matches"))
import matchstats  # noqa: E402

# Stockfish Skill Level N as rated in 2023 against engines of the CCRL list
# (each about +-30): an assumption for Debian's 15.1, to be checked against
# Fairy-Max, HoiChess and Phalanx.
SKILL_RATINGS = [1320, 1468, 1608, 1742, 1923, 2204, 2363, 2500, 2596, 2703]


def rungs():
    """name -> (command, uci, options, rating). Engines without a rating
    only check the rungs (--check); the fit rates them."""
    out = {}
    for level, rating in enumerate(SKILL_RATINGS):
        out[f"SF-skill{level}"] = ("stockfish", True, f"Skill Level={level},Threads=1,Hash=16", rating)
    out["Phalanx-XXV"] = ("phalanx -l-", False, "", 2625)
    out["Glaurung-2.2"] = ("glaurung", True, "Threads=1,Hash=16", 2910)
    out["Fairy-Max"] = ("fairymax", False, "", None)
    out["HoiChess"] = ("hoichess", False, "", None)
    return out


ANCHORS = list(range(1000, 2801, 200))
ANCHORS_EVERY_200 = list(range(600, 3001, 200))  # the labels --propose may give
LOWEST_RUNG = min(SKILL_RATINGS)


def opponents(anchor, anchors, rung_table, count=3):
    """The rungs nearest the anchor's label; below the lowest rung, the
    anchor above it (and the nearest rung) instead."""
    rated = [name for name in rung_table if rung_table[name][3] is not None]
    by_distance = sorted(rated, key=lambda name: abs(rung_table[name][3] - anchor))
    if anchor >= LOWEST_RUNG:
        return by_distance[:count]
    above = [a for a in anchors if a > anchor]
    return ([anchor_name(min(above))] if above else []) + by_distance[:1]


def anchor_name(elo):
    return f"Osprey-L{elo}"


def pairing_folder(out, first, second):
    return os.path.join(out, f"{first}_vs_{second}")


def pgn_path(out, first, second):
    return os.path.join(pairing_folder(out, first, second), "games.pgn")


def read_games(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", errors="replace") as f:
        return matchstats.read_pgn(f.read())


def player(args, name, rung_table):
    """(command, uci, options) of a rung or of one of Osprey's anchors."""
    if name in rung_table:
        return rung_table[name][:3]
    return (os.path.join(ROOT, args.engine), False,
            f"UCI_LimitStrength=1,UCI_Elo={name.split('L')[-1]},Threads=1,Hash=16")


def play_batch(args, first, second, games, have, rung_table):
    players = {"first": player(args, first, rung_table), "second": player(args, second, rung_table)}
    cmd = [sys.executable, os.path.join(ROOT, "tools", "matches", "match.py")]
    cmd += [players["first"][0], players["second"][0]]
    cmd += ["-n", str(have + games), "--resume", "--out", pairing_folder(args.out, first, second),
            "--tc", args.tc, "--inc", str(args.inc), "--first-name", first, "--second-name", second,
            "--concurrency", str(args.concurrency)]
    for side, (_, uci, options) in players.items():
        if uci:
            cmd.append(f"--{side}-uci")
        if options:
            cmd += [f"--{side}-options", options]
    if args.debug:
        cmd.append("--debug")
    subprocess.run(["nice", "-n", "10"] + cmd, check=False, stdout=subprocess.DEVNULL)


def play_pairing(args, first, second, rung_table):
    """Plays the pairing up to --games, a batch at a time."""
    for name in (first, second):
        command = rung_table[name][0].split()[0] if name in rung_table else None
        if command and not shutil.which(command) and not os.path.exists("/usr/games/" + command):
            print(f"skipped {first} vs {second}: {command} is not installed")
            return
    while True:
        have = len(read_games(pgn_path(args.out, first, second)))
        if have >= args.games:
            return
        print(f"{first} vs {second}: {have} games, playing {min(args.batch, args.games - have)}", flush=True)
        play_batch(args, first, second, min(args.batch, args.games - have), have, rung_table)
        if len(read_games(pgn_path(args.out, first, second))) == have:
            print("  no game came back: see tools/matches/match.py's output", flush=True)
            return


def results(out):
    """(player, opponent, score) for every game without a fault, from the
    first player's side (an anchor's, or a checked rung's), and the games
    and faults per first player. A game lost to a fault (on time, a crash)
    says nothing of the players' strength: it is counted, not fitted."""
    found, counts = [], {}
    for path in sorted(glob.glob(os.path.join(out, "*_vs_*", "games.pgn"))):
        base = os.path.basename(os.path.dirname(path))
        first, opponent = base.split("_vs_")
        for game in read_games(path):
            if game.result not in ("1-0", "0-1", "1/2-1/2"):
                continue
            white_is_first = game.white.startswith(first) or (game.white.startswith("Osprey")
                                                              and not game.black.startswith(first))
            points = {"1-0": 1.0, "0-1": 0.0, "1/2-1/2": 0.5}[game.result]
            if not game.fault():
                found.append((first, opponent, points if white_is_first else 1.0 - points))
            games, faults = counts.get(first, (0, 0))
            counts[first] = (games + 1, faults + (1 if game.fault() else 0))
    return found, counts


def pairing_scores(games):
    """(anchor, opponent) -> [wins, draws, losses] from the anchor's side,
    over the fitted games."""
    scores = {}
    for first, opponent, points in games:
        wdl = scores.setdefault((first, opponent), [0, 0, 0])
        wdl[0 if points == 1.0 else 1 if points == 0.5 else 2] += 1
    return scores


def fit(games, fixed):
    """Ratings by maximum likelihood (logistic, a draw as half a point), the
    fixed ones held; Newton's method on the free ones. Returns ratings and
    standard errors, from the whole information matrix: an anchor rated
    through another (a chain below the lowest rung, a rung rated by a check)
    carries that one's uncertainty too."""
    players = sorted({p for g in games for p in g[:2]} - set(fixed))
    index = {p: i for i, p in enumerate(players)}
    rating = {p: 1500.0 for p in players}
    rating.update(fixed)
    scale = math.log(10) / 400
    n = len(players)
    for _ in range(100):
        grad = [0.0] * n
        hess = [[1e-9 if i == j else 0.0 for j in range(n)] for i in range(n)]
        for a, b, s in games:
            e = 1 / (1 + 10 ** ((rating[b] - rating[a]) / 400))
            w = scale * scale * e * (1 - e)
            i, j = index.get(a), index.get(b)
            if i is not None:
                grad[i] += scale * (s - e)
                hess[i][i] += w
            if j is not None:
                grad[j] -= scale * (s - e)
                hess[j][j] += w
            if i is not None and j is not None:
                hess[i][j] -= w
                hess[j][i] -= w
        step = solve(hess, grad)
        for p in players:
            rating[p] += max(-200.0, min(200.0, step[index[p]]))
        if max((abs(x) for x in step), default=0) < 0.01:
            break
    inverse = invert(hess)
    errors = {p: math.sqrt(inverse[index[p]][index[p]]) if 0 < inverse[index[p]][index[p]] < 1e12
              else float("inf") for p in players}
    return rating, errors


def invert(matrix):
    """The inverse of a symmetric positive (semi)definite matrix by Gauss-
    Jordan elimination; a player tied to no fixed rating gets an infinite
    variance."""
    n = len(matrix)
    a = [row[:] + [1.0 if i == j else 0.0 for j in range(n)] for i, row in enumerate(matrix)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda r: abs(a[r][col]))
        a[col], a[pivot] = a[pivot], a[col]
        if abs(a[col][col]) < 1e-12:
            a[col][col] = 1e-12
        div = a[col][col]
        a[col] = [x / div for x in a[col]]
        for r in range(n):
            if r != col and a[r][col] != 0.0:
                f = a[r][col]
                a[r] = [x - f * y for x, y in zip(a[r], a[col])]
    return [row[n:] for row in a]


def solve(matrix, vector):
    inverse = invert(matrix)
    return [sum(m * v for m, v in zip(row, vector)) for row in inverse]


LEVEL_SOURCE = os.path.join(ROOT, "strong", "level.cpp")


def anchor_table(path=LEVEL_SOURCE):
    """The anchors of strong/level.cpp: (elo, nodes, depth, lines, margin, noise, guard)."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    body = text[text.index("Anchors[] = {"):]
    body = body[:body.index("};")]
    return [tuple(int(v) for v in m) for m in re.findall(
        r"\{(\d+), (\d+), (\d+), (\d+), (\d+), (\d+), (\d+)\}", body)]


def level_at(table, elo):
    """The level the table gives at a label, as the engine interpolates it:
    the node budgets (the search's and the guard's) geometrically, the rest
    linearly, rounded."""
    elos = [row[0] for row in table]
    elo = min(max(elo, elos[0]), elos[-1])
    i = max(1, bisect.bisect_left(elos, elo))
    low, high = table[i - 1], table[i]
    t = (elo - low[0]) / (high[0] - low[0])
    def rounded(x):  # halves away from zero, as std::lround
        return int(math.floor(x + 0.5))
    nodes = rounded(low[1] * (high[1] / low[1]) ** t)
    rest = [rounded(a + (b - a) * t) for a, b in zip(low[2:6], high[2:6])]
    guard = rounded(low[6] * (high[6] / low[6]) ** t)
    return (elo, nodes, *rest, guard)


def propose(table, measured, labels):
    """New anchors: for each label, the table's level at the old label whose
    measured rating (piecewise linear between measured anchors) is the label.
    Labels outside the measured range are left out."""
    points = sorted(measured.items())
    out = []
    for label in labels:
        for (x0, r0), (x1, r1) in zip(points, points[1:]):
            if min(r0, r1) <= label <= max(r0, r1) and r0 != r1:
                old = x0 + (label - r0) * (x1 - x0) / (r1 - r0)
                out.append((label, *level_at(table, old)[1:]))
                break
    return out


def main(argv):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--anchors", default=",".join(map(str, ANCHORS)))
    p.add_argument("-n", "--games", type=int, default=40, help="games per pairing, in all sessions together")
    p.add_argument("--batch", type=int, default=10,
                   help="games per xboard run (made even, so that each opening is played with both colours)")
    p.add_argument("--tc", default="0:10")
    p.add_argument("--inc", type=float, default=0.1)
    p.add_argument("--engine", default=os.path.join("build", "release", "osprey"))
    p.add_argument("--out", default=os.path.join(ROOT, "build", "levels"))
    p.add_argument("--only", help="comma-separated opponents to play, rungs or anchors (Osprey-L1400), "
                   "in place of the nearest rungs: for a survey of levels whose labels are still far off")
    p.add_argument("--concurrency", type=int, default=1,
                   help="games at once (match.py's); a pairing keeps the value it started with")
    p.add_argument("--debug", action="store_true",
                   help="keep xboard's debug log of every referee run (match.py's)")
    p.add_argument("--check", default="",
                   help="comma-separated pairs of rungs or engines to play against each other (SF-skill8:Phalanx-XXV), "
                   "to check the rungs' ratings")
    p.add_argument("--free", default="",
                   help="comma-separated rungs whose ratings the fit finds from their games, not holds")
    p.add_argument("--fit-only", action="store_true")
    p.add_argument("--propose", action="store_true",
                   help="print a relabelled anchor table from the fitted ratings")
    args = p.parse_args(argv)
    args.batch = max(2, args.batch + args.batch % 2)
    os.makedirs(args.out, exist_ok=True)
    anchors = [int(a) for a in args.anchors.split(",") if a]
    table = rungs()
    checks = [pair.split(":") for pair in args.check.split(",") if pair]
    free = [name for name in args.free.split(",") if name]
    unknown = [name for name in free + [n for pair in checks for n in pair] if name not in table]
    if unknown or any(len(pair) != 2 for pair in checks):
        p.error(f"unknown rungs or malformed pairs: {', '.join(unknown) or args.check}")
    if not args.fit_only:
        for anchor in anchors:
            chosen = args.only.split(",") if args.only else opponents(anchor, ANCHORS, table)
            unknown = [o for o in chosen if o not in table and not o.startswith("Osprey-L")]
            if unknown:
                p.error(f"unknown opponents: {', '.join(unknown)}")
            for opponent in chosen:
                play_pairing(args, anchor_name(anchor), opponent, table)
        for first, second in checks:
            play_pairing(args, first, second, table)
    games, counts = results(args.out)
    fixed = {name: float(r[3]) for name, r in table.items() if r[3] is not None and name not in free}
    rating, errors = fit(games, fixed)
    print(f"{'anchor':>7} {'rating':>7} {'95% interval':>15} {'games':>6} {'faults':>6}")
    for anchor in sorted(int(n.split("L")[-1]) for n in counts if n.startswith("Osprey-L")):
        name = anchor_name(anchor)
        r, e = rating.get(name, float("nan")), errors.get(name, float("inf"))
        low, high = r - matchstats.Z95 * e, r + matchstats.Z95 * e
        inside = "" if low <= anchor <= high else "  label outside"
        print(f"{anchor:>7} {r:>7.0f} {low:>7.0f}..{high:<7.0f} {counts[name][0]:>6} {counts[name][1]:>6}{inside}")
    for name in sorted(set(rating) - set(fixed)):
        if not name.startswith("Osprey-L"):
            low, high = rating[name] - matchstats.Z95 * errors[name], rating[name] + matchstats.Z95 * errors[name]
            print(f"{name} rated {rating[name]:.0f} ({low:.0f}..{high:.0f})")
    for (first, opponent), (w, d, l) in sorted(pairing_scores(games).items()):
        print(f"  {first} vs {opponent}: +{w} ={d} -{l}")
    if args.propose:
        measured = {int(n.split("L")[-1]): rating[n] for n in counts
                    if n.startswith("Osprey-L") and math.isfinite(errors.get(n, math.inf))}
        print("constexpr Level Anchors[] = {")
        for row in propose(anchor_table(), measured, ANCHORS_EVERY_200):
            print("    {%d, %d, %d, %d, %d, %d, %d}," % row)
        print("};")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
