// The opening book end to end: the real engine answers its first moves from
// the book, for either colour, after its pause of three seconds and without a
// search.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "support/run_engine.h"

namespace osprey {
namespace {

using testsupport::RunResult;
using testsupport::runEngineWith;

constexpr auto BookPause = std::chrono::milliseconds(3000);

std::vector<std::string> moveLines(const std::string& output) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < output.size();) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        if (line.starts_with("move ")) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

struct Timed {
    RunResult run;
    std::chrono::milliseconds elapsed;
};

Timed timedRun(const std::string& input) {
    const auto start = std::chrono::steady_clock::now();
    RunResult run = runEngineWith(input);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    return {run, elapsed};
}

struct E2eCase {
    const char* name;
    const char* input;
    std::set<std::string> answers;
    // Text the statistics must hold, or nullptr where none are printed.
    const char* statistics;
};

// The book move is held back until three seconds have passed since the engine
// took it, so a run with one book move cannot end sooner; this is a lower
// bound on the pause, not a speed measure.
TEST(BookEndToEnd, FirstMovesComeFromTheBookAfterThePause) {
    const E2eCase cases[] = {
        {"engine plays White", "white\nquit\n", {"move d2d4", "move e2e4", "move g1f3"}, nullptr},
        // No search ran before the book move: the statistics still show the
        // values of the start of the program.
        {"engine plays Black", "e2e4\nquit\n", {"move e7e5", "move d7d6"},
         "# Last Search Depth=0\n# Last Alpha Returned=0\n"},
    };
    for (const E2eCase& c : cases) {
        const Timed t = timedRun(c.input);
        ASSERT_FALSE(t.run.timedOut) << c.name;
        EXPECT_EQ(t.run.exitStatus, 0) << c.name;
        const std::vector<std::string> moves = moveLines(t.run.output);
        ASSERT_EQ(moves.size(), 1u) << c.name << "\n" << t.run.output;
        EXPECT_EQ(c.answers.count(moves[0]), 1u) << c.name << ": " << moves[0];
        EXPECT_GE(t.elapsed, BookPause) << c.name;
        if (c.statistics != nullptr) {
            EXPECT_NE(t.run.output.find(c.statistics), std::string::npos)
                << c.name << "\n" << t.run.output;
        }
    }
}

}  // namespace
}  // namespace osprey
