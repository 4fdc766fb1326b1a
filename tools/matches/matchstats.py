"""What a match's PGN says: each game's result from the first engine's side,
the faults that xboard wrote in the closing comment, and the statistics of
the whole: score, Elo difference with its 95% interval, and the sequential
probability ratio test (the usual normal approximation of the generalised
SPRT over win/draw/loss results, with logistic Elo).

Standard library only, so that match.py runs anywhere xboard does.
"""
import math
import re
from dataclasses import dataclass, field

Z95 = 1.959963984540054  # the two-sided 95% quantile of the normal law

# Closing comments that xboard writes when a side breaks the rules or dies,
# matched in this order; the side at fault is the game's loser.
FAULT_KINDS = [
    ("loss on time", re.compile(r"on time|time forfeit|flag", re.I)),
    ("illegal move", re.compile(r"illegal|invalid move", re.I)),
    ("false claim", re.compile(r"false .*claim", re.I)),
    ("crash", re.compile(r"exit|crash|connection|stall|died|unexpected|killed|terminat", re.I)),
]

RESULTS = ("1-0", "0-1", "1/2-1/2", "*")


@dataclass
class Game:
    white: str
    black: str
    result: str  # one of RESULTS
    ending: str  # the closing comment, "" when there is none
    tags: dict = field(default_factory=dict)

    def fault(self):
        """The kind of fault in the closing comment, or None."""
        for kind, pattern in FAULT_KINDS:
            if pattern.search(self.ending):
                return kind
        return None

    def loser(self):
        return {"1-0": self.black, "0-1": self.white}.get(self.result)


_TAG = re.compile(r'^\[(\w+)\s+"(.*)"\]\s*$')
_COMMENT = re.compile(r"\{([^}]*)\}")
_RESULT_AT_END = re.compile(r"(1-0|0-1|1/2-1/2|\*)\s*$")
# xboard's comment after each move: score/depth and time, e.g. {+0.12/8 0.3}.
_MOVE_COMMENT = re.compile(r"^\s*[-+]?\d+(\.\d+)?/\d+(\s+[\d.]+)?\s*$")


def _game_from(tags, movetext):
    text = " ".join(movetext)
    found = _RESULT_AT_END.search(text)
    result = found.group(1) if found else tags.get("Result", "*")
    comments = _COMMENT.findall(text[: found.start()] if found else text)
    ending = ""
    if comments:
        last = comments[-1].strip()
        if not _MOVE_COMMENT.match(last) and not last.startswith("---"):
            ending = last
    return Game(tags.get("White", "?"), tags.get("Black", "?"), result, ending, tags)


def read_pgn(text):
    """The games of a PGN text, in order."""
    games, tags, movetext = [], {}, []
    for line in text.splitlines():
        tag = _TAG.match(line)
        if tag:
            if movetext:
                games.append(_game_from(tags, movetext))
                tags, movetext = {}, []
            tags[tag.group(1)] = tag.group(2)
        elif line.strip():
            movetext.append(line.strip())
    if tags or movetext:
        games.append(_game_from(tags, movetext))
    return games


@dataclass
class Tally:
    wins: int = 0
    draws: int = 0
    losses: int = 0
    unfinished: int = 0
    faults: dict = field(default_factory=dict)  # (engine, kind) -> count

    @property
    def games(self):
        return self.wins + self.draws + self.losses


def tally(games, first):
    """Wins, draws and losses of the engine named first, and every fault."""
    t = Tally()
    for g in games:
        kind = g.fault()
        if g.result == "*":
            t.unfinished += 1
            kind = kind or "unfinished"
        elif g.result == "1/2-1/2":
            t.draws += 1
        elif (g.result == "1-0") == (g.white == first):
            t.wins += 1
        else:
            t.losses += 1
        if kind:
            key = (g.loser() or "?", kind)
            t.faults[key] = t.faults.get(key, 0) + 1
    return t


def score(wins, draws, losses):
    """The points' share, 0..1."""
    n = wins + draws + losses
    return (wins + 0.5 * draws) / n


def elo_of(share):
    """The logistic Elo difference of an expected score; +-inf at 1 and 0."""
    if share <= 0.0:
        return -math.inf
    if share >= 1.0:
        return math.inf
    return -400.0 * math.log10(1.0 / share - 1.0)


def share_of(elo):
    return 1.0 / (1.0 + 10.0 ** (-elo / 400.0))


def _variance(wins, draws, losses):
    """The variance of one game's points (1, 1/2, 0) around the mean."""
    n = wins + draws + losses
    s = score(wins, draws, losses)
    return (wins * (1 - s) ** 2 + draws * (0.5 - s) ** 2 + losses * s**2) / n


def elo_interval(wins, draws, losses):
    """The Elo difference and its 95% interval (low, elo, high)."""
    n = wins + draws + losses
    s = score(wins, draws, losses)
    margin = Z95 * math.sqrt(_variance(wins, draws, losses) / n)
    return elo_of(s - margin), elo_of(s), elo_of(s + margin)


def sprt_bounds(alpha, beta):
    """The log-likelihood ratio below which H0 and above which H1 is accepted."""
    return math.log(beta / (1 - alpha)), math.log((1 - beta) / alpha)


def sprt_llr(wins, draws, losses, elo0, elo1):
    """The log-likelihood ratio of H1 (elo1) against H0 (elo0), in the normal
    approximation: N (s1 - s0) (2 s - s0 - s1) / (2 var)."""
    n = wins + draws + losses
    var = _variance(wins, draws, losses) if n else 0.0
    if var == 0.0:
        return 0.0
    s0, s1 = share_of(elo0), share_of(elo1)
    return n * (s1 - s0) * (2 * score(wins, draws, losses) - s0 - s1) / (2 * var)


def sprt_verdict(llr, alpha, beta):
    lower, upper = sprt_bounds(alpha, beta)
    if llr >= upper:
        return "accept H1"
    if llr <= lower:
        return "accept H0"
    return "continue"


def _signed(value):
    if math.isinf(value):
        return "+inf" if value > 0 else "-inf"
    return f"{value + 0.0:+.1f}" if round(value, 1) != 0 else "0.0"


def summary(games, first, second, elo0, elo1, alpha, beta):
    """The report's lines for the games of first against second."""
    t = tally(games, first)
    lines = [f"{first} against {second}: {len(games)} games"]
    lines.append(f"wins {t.wins}, draws {t.draws}, losses {t.losses} (for {first})"
                 + (f", unfinished {t.unfinished}" if t.unfinished else ""))
    if t.games == 0:
        lines.append("no finished game")
        return lines
    points = t.wins + 0.5 * t.draws
    lines.append(f"score {points:g}/{t.games} = {100 * score(t.wins, t.draws, t.losses):.1f}%")
    low, elo, high = elo_interval(t.wins, t.draws, t.losses)
    lines.append(f"Elo {_signed(elo)} (95%: {_signed(low)} to {_signed(high)})")
    if t.faults:
        for (engine, kind), count in sorted(t.faults.items()):
            lines.append(f"fault: {engine}: {kind} x{count}")
    else:
        lines.append("faults: none")
    llr = sprt_llr(t.wins, t.draws, t.losses, elo0, elo1)
    lower, upper = sprt_bounds(alpha, beta)
    lines.append(f"SPRT elo0 {elo0:g} elo1 {elo1:g} alpha {alpha:g} beta {beta:g}: "
                 f"LLR {llr:.2f} ({lower:.2f}, {upper:.2f}) {sprt_verdict(llr, alpha, beta)}")
    return lines
