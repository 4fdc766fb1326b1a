"""Where a resumed match starts in its openings file, and a stuck referee
stopped."""
import argparse
import os
import subprocess
import tempfile
import time
import unittest
from unittest import mock

import match


class OpeningsFrom(unittest.TestCase):
    def test_resumes_at_the_pair_after_the_saved_games(self):
        lines = ["a\n", "b\n", "c\n"]
        for done, first in [(0, "a"), (2, "b"), (3, "c"), (4, "c"), (6, "a"), (9, "c")]:
            with self.subTest(done=done):
                resumed = match.openings_from(lines, done)
                self.assertEqual(resumed[0], first + "\n")
                self.assertEqual(sorted(resumed), lines)  # all kept, for the rewind

    def test_an_empty_file_stays_empty(self):
        self.assertEqual(match.openings_from([], 5), [])


class Slots(unittest.TestCase):
    def test_the_slots_share_the_openings_and_games_of_one_referee(self):
        with tempfile.TemporaryDirectory() as out:
            openings = os.path.join(out, "book.fen")
            with open(openings, "w") as f:
                f.writelines(f"fen {i}\n" for i in range(7))
            for games, concurrency, shares in [(10, 2, [6, 4]), (9, 2, [6, 3]), (4, 3, [2, 2, 0])]:
                with self.subTest(games=games, concurrency=concurrency):
                    args = match.parse_args(["a", "b", "-n", str(games), "--openings", openings,
                                             "--out", out, "--concurrency", str(concurrency)])
                    parts = match.slots(args)
                    self.assertEqual([s.games for s in parts], shares)
                    played = []
                    for slot in parts:
                        lines = match.read_positions(slot.openings)
                        played += lines[:(slot.games + 1) // 2]
                    self.assertEqual(sorted(played),
                                     sorted(f"fen {i}\n" for i in range((games + 1) // 2)))


    def test_games_of_a_single_referee_are_not_written_over(self):
        with tempfile.TemporaryDirectory() as out:
            pgn = os.path.join(out, "games.pgn")
            with open(pgn, "w") as f:
                f.write("[Result \"1-0\"]\n\n1. e4 1-0\n")
            args = match.parse_args(["a", "b", "-n", "4", "--out", out, "--resume", "--concurrency", "2"])
            match.play_concurrently(args)
            self.assertFalse(os.path.exists(os.path.join(out, "slot-1")))
            with open(pgn) as f:
                self.assertIn("1. e4", f.read())


class UciEngine(unittest.TestCase):
    def test_xboard_is_told_to_wait_before_polyglot_starts(self):
        with tempfile.TemporaryDirectory() as out:
            fake = os.path.join(out, "polyglot")
            with open(fake, "w") as f:
                f.write('#!/bin/sh\necho "polyglot $*"\n')
            os.chmod(fake, 0o755)
            args = match.parse_args(["osprey", "stockfish", "--second-uci", "--out", out])
            args.done = 0
            cmd = match.xboard_command(args, os.path.join(out, "games.pgn"), "a", "b")
            self.assertNotIn("-sUCI", cmd)
            script = cmd[cmd.index("-scp") + 1]
            run = subprocess.run([script], capture_output=True, text=True, cwd=out,
                                 env=dict(os.environ, PATH=out + os.pathsep + os.environ["PATH"]))
            self.assertEqual(run.stdout.splitlines(),
                             ["feature done=0", "polyglot -noini -ec stockfish -ed ."])
            self.assertEqual(cmd[cmd.index("-fcp") + 1], "osprey")


class StuckReferee(unittest.TestCase):
    def test_a_referee_that_saves_no_game_is_stopped_with_all_it_started(self):
        with tempfile.TemporaryDirectory() as out:
            args = argparse.Namespace(out=out)
            pgn = os.path.join(out, "games.pgn")
            marker = os.path.join(out, "child-lived")
            # A referee whose child would outlive it if only the referee died.
            cmd = ["sh", "-c", f"(sleep 8; touch {marker}) & sleep 60"]
            start = time.monotonic()
            with open(os.path.join(out, "xboard.out"), "w+") as log, \
                    mock.patch.object(match, "stall_seconds", return_value=1.0):
                match.run_watched(cmd, args, pgn, dict(os.environ), log)
                log.seek(0)
                self.assertIn("fault: no game saved", log.read())
            self.assertLess(time.monotonic() - start, 20)
            time.sleep(9)
            self.assertFalse(os.path.exists(marker))

    def test_the_patience_grows_with_the_clock(self):
        quick = match.parse_args(["a", "b", "--tc", "0:10", "--inc", "0.1"])
        slow = match.parse_args(["a", "b", "--tc", "5:00", "--inc", "1"])
        self.assertEqual(match.stall_seconds(quick), 300)
        self.assertGreater(match.stall_seconds(slow), 3 * 2 * 300)


if __name__ == "__main__":
    unittest.main()
