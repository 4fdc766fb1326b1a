"""The match report's arithmetic against figures worked out by hand, and the
PGN reader on the texts xboard writes (a set-up comment, a comment after
every move, the closing comment)."""
import math
import unittest

import matchstats

PGN = """[Event "Computer Chess Game"]
[White "A"]
[Black "B"]
[Result "0-1"]
[FEN "r1bqkbnr/pp1p2pp/2n1pp2/2p1P3/5P2/5N2/PPPP2PP/RNBQKB1R w KQkq - 0 1"]
[SetUp "1"]

{--------------
white to play
--------------}
1. b3 {+0.06/4} d6 {+0.10/4 0.1} 2. Qe2 {-1000.01/28} Qh4#
{-1000.01/28}
{Xboard adjudication: Checkmate} 0-1

[White "B"]
[Black "A"]
[Result "1-0"]

1. e4 {+0.10/8 0.2} e5 {-0.12/9 0.3}
{White wins on time} 1-0

[White "A"]
[Black "B"]
[Result "1-0"]

1. e4 e5 {Xboard: Forfeit due to illegal move: Ke3 (e8e3)} 1-0

[White "B"]
[Black "A"]
[Result "1/2-1/2"]

1. d4 {+0.00/6} d5 {+0.00/6 0.1}
{Draw by repetition} 1/2-1/2

[White "A"]
[Black "B"]
[Result "*"]

1. d4 d5 *
"""


class PgnTest(unittest.TestCase):
    def test_results_endings_and_faults(self):
        games = matchstats.read_pgn(PGN)
        self.assertEqual([g.result for g in games], ["0-1", "1-0", "1-0", "1/2-1/2", "*"])
        self.assertEqual(games[0].ending, "Xboard adjudication: Checkmate")
        self.assertEqual([g.fault() for g in games],
                         [None, "loss on time", "illegal move", None, None])
        t = matchstats.tally(games, "A")
        self.assertEqual((t.wins, t.draws, t.losses, t.unfinished), (1, 1, 2, 1))
        self.assertEqual(t.faults, {("A", "loss on time"): 1, ("B", "illegal move"): 1,
                                    ("?", "unfinished"): 1})


class StatisticsTest(unittest.TestCase):
    def test_elo_and_interval(self):
        self.assertAlmostEqual(matchstats.elo_of(0.75), 400 * math.log10(3))
        self.assertEqual(matchstats.elo_of(1.0), math.inf)
        # 30 wins, 20 draws, 10 losses: share 2/3 (odds 2:1, 120.4 Elo), and a
        # variance of one game's points of 25/180.
        low, elo, high = matchstats.elo_interval(30, 20, 10)
        self.assertAlmostEqual(elo, 400 * math.log10(2))
        margin = 1.959963984540054 * math.sqrt(25 / 180 / 60)
        self.assertAlmostEqual(low, matchstats.elo_of(2 / 3 - margin))
        self.assertAlmostEqual(high, matchstats.elo_of(2 / 3 + margin))
        low, elo, high = matchstats.elo_interval(10, 5, 10)
        self.assertAlmostEqual(elo, 0.0)
        self.assertAlmostEqual(low, -high)

    def test_sprt(self):
        lower, upper = matchstats.sprt_bounds(0.05, 0.05)
        self.assertAlmostEqual(lower, math.log(0.05 / 0.95))
        self.assertAlmostEqual(upper, -lower)
        # 60 wins, 20 draws, 20 losses: share 0.7, variance 0.16; elo0 0 and
        # elo1 10 are shares 0.5 and 0.5143871841659987.
        llr = matchstats.sprt_llr(60, 20, 20, 0, 10)
        s1 = 0.5143871841659987
        self.assertAlmostEqual(llr, 100 * (s1 - 0.5) * (1.4 - 0.5 - s1) / 0.32)
        self.assertEqual(matchstats.sprt_verdict(llr, 0.05, 0.05), "continue")
        self.assertEqual(matchstats.sprt_verdict(matchstats.sprt_llr(600, 200, 200, 0, 10),
                                                 0.05, 0.05), "accept H1")
        self.assertEqual(matchstats.sprt_verdict(matchstats.sprt_llr(200, 200, 600, 0, 10),
                                                 0.05, 0.05), "accept H0")
        self.assertEqual(matchstats.sprt_llr(0, 10, 0, 0, 10), 0.0)


if __name__ == "__main__":
    unittest.main()
