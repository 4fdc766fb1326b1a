// Move Overhead reaches the time plan under both protocols and in both
// modes: an overhead larger than the clock leaves the engine nothing to
// spend, so it moves at once.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/run_engine.h"

namespace osprey {
namespace {

using testsupport::Hold;
using testsupport::RunOptions;
using testsupport::runEngineWith;

constexpr const char* Middlegame = "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 1 5";
// Far above what a move with nothing to spend takes (its first iteration, a
// few milliseconds), below what a 4 s clock gives without the overhead (an
// aim of about 120 ms, which the searches reach or pass).
constexpr int AtOnceMs = 60;

std::string run(const std::string& input, const std::string& waitFor) {
    RunOptions options;
    options.holds.push_back(Hold{waitFor, input.size()});
    const auto result = runEngineWith(input + "quit\n", options);
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    return result.output;
}

class Overhead : public ::testing::TestWithParam<const char*> {};

TEST_P(Overhead, LargerThanTheClockMovesAtOnceUnderUci) {
    const std::string out = run(std::string("uci\nsetoption name Mode value ") + GetParam() +
                                    "\nsetoption name Move Overhead value 5000\nposition fen " + Middlegame +
                                    "\ngo wtime 4000 btime 4000\n",
                                "bestmove");
    const std::size_t last = out.rfind("info nodes ");
    ASSERT_NE(last, std::string::npos) << out;
    std::istringstream line(out.substr(last));
    std::string word;
    int ms = -1;
    while (line >> word && word != "time") {}
    line >> ms;
    EXPECT_GE(ms, 0);
    EXPECT_LT(ms, AtOnceMs) << out;
}

TEST_P(Overhead, LargerThanTheClockMovesAtOnceUnderXboard) {
    const std::string out = run(std::string("xboard\nprotover 2\noption Mode=") + GetParam() +
                                    "\noption Move Overhead=5000\nnew\nforce\nsetboard " + Middlegame +
                                    "\nlevel 0 1 0\npost\ntime 400\notim 400\ngo\n",
                                "\nmove ");
    // The last thinking line before the move: "PLY SCORE CENTISECONDS NODES PV".
    const std::size_t move = out.find("\nmove ");
    ASSERT_NE(move, std::string::npos) << out;
    std::istringstream all(out.substr(0, move));
    int centiseconds = -1;
    for (std::string line; std::getline(all, line);) {
        std::istringstream words(line);
        int ply = 0, score = 0, cs = 0;
        if (words >> ply >> score >> cs) centiseconds = cs;
    }
    EXPECT_GE(centiseconds, 0) << out;
    EXPECT_LT(centiseconds * 10, AtOnceMs) << out;
}

INSTANTIATE_TEST_SUITE_P(Modes, Overhead, ::testing::Values("Classic", "Strong"));

}  // namespace
}  // namespace osprey
