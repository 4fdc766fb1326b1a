"""The calibration runner's arithmetic: the rating fit with rungs held, and
the relabelled table it proposes."""
import contextlib
import io
import math
import os
import tempfile
import unittest

import levels

TABLE = [(1000, 1000, 2, 8, 300, 150, 1000), (1200, 4000, 4, 6, 200, 100, 4000),
         (1400, 16000, 6, 4, 100, 50, 64000)]


class Fit(unittest.TestCase):
    def test_an_even_score_against_a_rung_lands_on_its_rating(self):
        games = [("A", "R", 1.0), ("A", "R", 0.0)] * 20
        rating, errors = levels.fit(games, {"R": 1600.0})
        self.assertAlmostEqual(rating["A"], 1600.0, delta=1)
        self.assertTrue(50 < errors["A"] < 150)

    def test_three_in_four_is_about_191_points(self):
        games = [("A", "R", 1.0)] * 30 + [("A", "R", 0.0)] * 10
        rating, _ = levels.fit(games, {"R": 1600.0})
        self.assertAlmostEqual(rating["A"], 1600 + 400 * math.log10(3), delta=1)

    def test_a_chained_player_carries_the_uncertainty_of_the_link(self):
        # B is rated only through A, as the lowest anchors are (and a rung
        # rated by a check): its variance is A's plus that of its own games.
        even = [("A", "R", 1.0), ("A", "R", 0.0)] * 20
        chained = [("B", "A", 1.0), ("B", "A", 0.0)] * 20
        rating, errors = levels.fit(even + chained, {"R": 1600.0})
        self.assertAlmostEqual(rating["B"], 1600.0, delta=1)
        self.assertAlmostEqual(errors["B"], math.sqrt(2) * errors["A"], delta=1)
        _, alone = levels.fit(even, {"R": 1600.0})
        self.assertAlmostEqual(errors["A"], alone["A"], delta=1)


class Results(unittest.TestCase):
    def test_a_game_lost_to_a_fault_is_counted_not_fitted(self):
        game = ('[White "{w}"]\n[Black "{b}"]\n[Result "{r}"]\n\n1. e4 e5 {{{end}}} {r}\n\n')
        with tempfile.TemporaryDirectory() as out:
            folder = os.path.join(out, "Osprey-L1200_vs_SF-skill0")
            os.makedirs(folder)
            with open(os.path.join(folder, "games.pgn"), "w") as f:
                f.write(game.format(w="Osprey-L1200", b="SF-skill0", r="1-0", end="White mates"))
                f.write(game.format(w="SF-skill0", b="Osprey-L1200", r="0-1", end="Black wins on time"))
            found, counts = levels.results(out)
        self.assertEqual(found, [("Osprey-L1200", "SF-skill0", 1.0)])
        self.assertEqual(counts, {"Osprey-L1200": (2, 1)})

    def test_each_pairing_is_scored_from_the_anchors_side(self):
        games = [("Osprey-L1200", "SF-skill0", 1.0), ("Osprey-L1200", "SF-skill0", 0.5),
                 ("Osprey-L1200", "Osprey-L1400", 0.0), ("Osprey-L1200", "SF-skill0", 1.0)]
        self.assertEqual(levels.pairing_scores(games), {("Osprey-L1200", "SF-skill0"): [2, 1, 0],
                                                        ("Osprey-L1200", "Osprey-L1400"): [0, 0, 1]})


class Report(unittest.TestCase):
    GAME = '[White "{w}"]\n[Black "{b}"]\n[Result "{r}"]\n\n1. e4 e5 {r}\n\n'

    def write(self, out, first, second, wins, losses):
        folder = os.path.join(out, f"{first}_vs_{second}")
        os.makedirs(folder)
        with open(os.path.join(folder, "games.pgn"), "w") as f:
            f.write(self.GAME.format(w=first, b=second, r="1-0") * wins)
            f.write(self.GAME.format(w=first, b=second, r="0-1") * losses)

    def report(self, out, *args):
        buffer = io.StringIO()
        with contextlib.redirect_stdout(buffer):
            levels.main(["--out", out, "--fit-only", *args])
        return buffer.getvalue()

    def test_a_free_rung_is_rated_by_its_check_and_rates_the_anchor(self):
        with tempfile.TemporaryDirectory() as out:
            self.write(out, "SF-skill8", "Phalanx-XXV", 30, 10)  # Phalanx 191 below 2596
            self.write(out, "Osprey-L2400", "Phalanx-XXV", 20, 20)
            held = self.report(out)
            freed = self.report(out, "--free", "Phalanx-XXV")
        self.assertIn("   2400    2625", held)
        self.assertIn("   2400    2405", freed)
        self.assertIn("Phalanx-XXV rated 2405", freed)
        self.assertIn("  SF-skill8 vs Phalanx-XXV: +30 =0 -10", freed)


class Propose(unittest.TestCase):
    def test_the_table_interpolates_as_the_engine_does(self):
        self.assertEqual(levels.level_at(TABLE, 1200), TABLE[1])
        # Budgets geometrically (1000 to 4000: 2000 halfway), the rest
        # linearly with halves rounded away from zero.
        self.assertEqual(levels.level_at(TABLE, 1100), (1100, 2000, 3, 7, 250, 125, 2000))
        self.assertEqual(levels.level_at(TABLE, 1300), (1300, 8000, 5, 5, 150, 75, 16000))
        self.assertEqual(levels.level_at(TABLE, 1050), (1050, 1414, 3, 8, 275, 138, 1414))
        self.assertEqual(levels.level_at(TABLE, 900), (1000, *TABLE[0][1:]))

    def test_a_table_measured_200_low_moves_up_by_200(self):
        measured = {elo: elo - 200.0 for elo, *_ in TABLE}
        proposed = levels.propose(TABLE, measured, [800, 1000, 1200, 1400])
        # 1200 and 1400 lie beyond what was measured (up to 1200).
        self.assertEqual([row[0] for row in proposed], [800, 1000, 1200])
        self.assertEqual(proposed[0], (800, *TABLE[0][1:]))
        self.assertEqual(proposed[1], (1000, *TABLE[1][1:]))
        self.assertEqual(proposed[2], (1200, *TABLE[2][1:]))

    def test_the_engine_table_reads_back(self):
        table = levels.anchor_table()
        self.assertGreaterEqual(len(table), 2)
        self.assertEqual([row[0] for row in table], sorted(row[0] for row in table))


if __name__ == "__main__":
    unittest.main()
