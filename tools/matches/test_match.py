"""Where a resumed match starts in its openings file."""
import unittest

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


if __name__ == "__main__":
    unittest.main()
