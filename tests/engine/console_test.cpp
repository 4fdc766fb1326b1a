// End-to-end tests of the console: the real engine binary is fed scripted
// input and what it prints is compared with the exact protocol texts. Only
// replies that do not depend on the engine's choice of move are checked here.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/console.h"
#include "support/run_engine.h"
#include "support/named_case.h"

namespace osprey {
namespace {

using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::runEngineWith;

const std::string Banner =
    "# Osprey chess engine\n"
    "# This application should be run from winboard.\n"
    "# To move use the following notation: e2e4\n"
    "# To disable iterative deepenening type: id=off\n"
    "# To disable mtd(f) type: mtdf=off\n"
    "# to disable null move forward pruning type: null=off\n"
    "# To set search depth type eg.: depth=6\n"
    "# To restart, type: new\n"
    "#\n";

const std::string OptionReport =
    "# Iterative Deepening Enabled\n"
    "# Null Move FP Enabled\n"
    "# Strength=3\n";

const std::string StartPicture =
    "#    a  b  c  d  e  f  g  h  \n"
    "# \n"
    "# 8  BC BN BB BQ BK BB BN BC \n"
    "# 7  BP BP BP BP BP BP BP BP \n"
    "# 6  .. .. .. .. .. .. .. .. \n"
    "# 5  .. .. .. .. .. .. .. .. \n"
    "# 4  .. .. .. .. .. .. .. .. \n"
    "# 3  .. .. .. .. .. .. .. .. \n"
    "# 2  WP WP WP WP WP WP WP WP \n"
    "# 1  WC WN WB WQ WK WB WN WC \n"
    "#\n";

const std::string StartUp = Banner + OptionReport + StartPicture + "# Human is white\n\n";

// The time line counts real milliseconds; everything else is exact.
std::string maskTime(const std::string& text) {
    // Every line that begins with the label is replaced whole, so "# Last Time Taken=17\n" and "#
    // Last Time Taken=1234\n" both become "# Last Time Taken=N\n". A final time line without a
    // line end also gains one.
    const std::string label = "# Last Time Taken=";
    std::string masked;
    // The loop walks the text one line at a time. Each line runs up to and including its newline,
    // or up to the end of the text when the last line has none, so no character is lost or
    // doubled.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t newline = text.find('\n', start);
        const std::size_t end = newline == std::string::npos ? text.size() : newline + 1;
        const std::string_view line(text.data() + start, end - start);
        if (line.starts_with(label))
            masked += label + "N\n";
        else
            masked += line;
        start = end;
    }
    return masked;
}

// What the engine prints after its start-up for the given input; the run
// must end by itself with status 0.
std::string replyTo(const std::string& input, RunOptions options = {}) {
    // Default options close the engine's input after the script, so end of input is what stops the
    // run.
    const RunResult run = runEngineWith(input, options);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    // A differing start-up is reported here, and the raw output is returned unmasked. The caller's
    // comparison then fails as well and shows the whole run.
    if (run.output.compare(0, StartUp.size(), StartUp) != 0) {
        ADD_FAILURE() << "start-up differs:\n" << run.output;
        return run.output;
    }
    // Only what follows the start-up is returned, with its time line masked.
    return maskTime(run.output.substr(StartUp.size()));
}

TEST(ConsoleStartUp, PrintsBannerOptionsAndStartPosition) {
    // Empty input gives the start-up alone, since end of input ends the engine at once.
    const RunResult run = runEngineWith("");
    EXPECT_EQ(run.output, StartUp);
    EXPECT_EQ(run.exitStatus, 0);
}

TEST(ConsoleStartUp, QuitEndsTheEngineWhileInputStaysOpen) {
    // With input held open, only "quit" can end the run. Otherwise replyTo's timed-out check
    // fails.
    RunOptions keepOpen;
    keepOpen.closeInput = false;
    EXPECT_EQ(replyTo("quit\n", keepOpen), "");
    // The line after "quit" must go unanswered: "xboard" would print "Chess".
    EXPECT_EQ(replyTo("quit\nxboard\n", keepOpen), "");
}

TEST(ConsoleStartUp, EndOfInputEndsTheEngine) {
    EXPECT_EQ(replyTo(""), "");
    // A command followed by end of input is still carried out before the engine stops.
    EXPECT_EQ(replyTo("id=off\n"), "# Iterative deepening disabled\n");
    // A last line without a line end still counts.
    EXPECT_EQ(replyTo("xboard"), "Chess\nfeature done=1\n");
}

// The name becomes the test's suffix through exchangeName. It must therefore be unique within its
// instantiation and made only of letters, digits and underscores.
struct Exchange {
    const char* name;
    std::string input;
    std::string reply;
};

std::string exchangeName(const ::testing::TestParamInfo<Exchange>& exchange) {
    return exchange.param.name;
}

class ConsoleReplies : public ::testing::TestWithParam<Exchange> {};

// The whole reply after start-up is compared, so any extra or missing line fails.
TEST_P(ConsoleReplies, AnswerExactly) { EXPECT_EQ(replyTo(GetParam().input), GetParam().reply); }

// One text serves every rejected depth: too high, too low, missing, or not a number.
const std::string DepthError = "# Depth must be between 3 and 8 inclusive.\n";

// "depth=7x" is taken as 7, since the trailing characters are ignored. "time" lines print nothing
// whatever their value, even numbers far past any integer range, and the run must still end with
// status 0.
INSTANTIATE_TEST_SUITE_P(
    Commands, ConsoleReplies,
    ::testing::Values(
        Exchange{"xboard", "xboard\n", "Chess\nfeature done=1\n"},
        Exchange{"idOff", "id=off\n", "# Iterative deepening disabled\n"},
        Exchange{"idOn", "id=on\n", "# Iterative deepening enabled\n"},
        Exchange{"mtdfOnOff", "mtdf=on\nmtdf=off\n", "# Mtd(f) enabled\n# Mtd(f) disabled\n"},
        Exchange{"nullOff", "null=off\n", "# Null move forward pruning disabled\n"},
        Exchange{"nullOn", "null=on\n", "# Null move forward pruning enabled\n"},
        Exchange{"depth8", "depth=8\n", "# New search depth is 8\n"},
        Exchange{"depth3", "depth=3\n", "# New search depth is 3\n"},
        Exchange{"depth9", "depth=9\n", DepthError},
        Exchange{"depth2", "depth=2\n", DepthError},
        Exchange{"depthMissing", "depth=\n", DepthError},
        Exchange{"depthLetter", "depth=a\n", DepthError},
        Exchange{"depthTrailing", "depth=7x\n", "# New search depth is 7\n"},
        Exchange{"newGame", "new\n", StartPicture + "# Human is white\n\n"},
        Exchange{"timeIsSilent", "time 3000\ntime \ntime -12\n", ""},
        Exchange{"timeSaturates", "time 99999999999999999999\ntime -99999999999999999999\n", ""}),
    exchangeName);

// Lines that are not commands get no reply at all.
INSTANTIATE_TEST_SUITE_P(
    IgnoredLines, ConsoleReplies,
    ::testing::Values(
        Exchange{"trailingBlank", "e2e4 \n", ""},
        Exchange{"upperCase", "E2E4\n", ""},
        Exchange{"offBoardRank", "e2e9\n", ""},
        Exchange{"randomText", "hello, engine\n", ""},
        Exchange{"emptyLine", "\n\n", ""},
        Exchange{"commandWithBlank", "xboard \nquit \n", ""},
        Exchange{"commandCase", "Quit\nNEW\n", ""},
        Exchange{"embeddedNul", std::string("xboard\0\nnew\0\n", 13), ""},
        Exchange{"promotionOfEnginePawn", "e7e8q\n", ""},
        Exchange{"promotionLetterNotOnLastRow", "e2e4q\n", ""},
        Exchange{"unknownPieceLetter", "e2e4k\n", ""}),
    exchangeName);

// Each of CR LF and a lone CR ends a line. Lines are cut at 79 characters: "depth=4" plus 72
// dashes is 79 characters and forms one line, and the remaining 21 ("depth=5" plus 14 dashes) form
// the next.
INSTANTIATE_TEST_SUITE_P(
    LineReading, ConsoleReplies,
    ::testing::Values(
        Exchange{"carriageReturnNewline", "xboard\r\nid=off\r\n",
                 "Chess\nfeature done=1\n# Iterative deepening disabled\n"},
        Exchange{"loneCarriageReturn", "id=off\rid=on\r",
                 "# Iterative deepening disabled\n# Iterative deepening enabled\n"},
        // 100 characters: the first 79 are one line, the other 21 the next.
        Exchange{"longLineIsCut",
                 "depth=4" + std::string(72, '-') + "depth=5" + std::string(14, '-') + "\n",
                 "# New search depth is 4\n# New search depth is 5\n"},
        Exchange{"remainderIsAWholeLine", std::string(79, 'x') + "id=off\n",
                 "# Iterative deepening disabled\n"}),
    exchangeName);

// An illegal move changes nothing: the same picture, the announcement and
// the statistics of the last search (none yet).
const std::string IllegalReply = StartPicture +
                                 "# Illegal Move\n"
                                 "# Human is white\n"
                                 "\n"
                                 "# Last Search Depth=0\n"
                                 "# Last Alpha Returned=0\n"
                                 "# Last Time Taken=N\n";

TEST(ConsoleMoves, IllegalMoveIsAnsweredWithUnchangedPicture) {
    // e2e5 is no pawn move, and e7e5 moves the engine's pawn. Both are refused, and with null move
    // pruning on by default the statistics end with its line.
    EXPECT_EQ(replyTo("e2e5\n"), IllegalReply + "# Used Null Move FP\n");
    EXPECT_EQ(replyTo("e7e5\n"), IllegalReply + "# Used Null Move FP\n");
}

TEST(ConsoleMoves, StatisticsFollowTheNullMoveSwitch) {
    // With pruning switched off, the last statistics line is gone and the rest is unchanged.
    EXPECT_EQ(replyTo("null=off\ne2e5\n"), "# Null move forward pruning disabled\n" + IllegalReply);
}

// The engine opens as white; whatever it plays, an illegal reply of the
// human leaves the picture as it was, and "new" gives the human white again.
TEST(ConsoleMoves, WhiteLetsTheEngineOpen) {
    const std::string reply = replyTo("white\ne2e5\nnew\n");
    // After "white" the engine moves first, so the reply opens with its move line.
    ASSERT_EQ(reply.compare(0, 5, "move "), 0) << reply;
    // The picture starts after the move line. It ends where the orientation line for the human on
    // black begins.
    const std::size_t pictureStart = reply.find('\n') + 1;
    const std::string blackTail = "# Human is black\n\n";
    const std::size_t pictureEnd = reply.find(blackTail);
    ASSERT_NE(pictureEnd, std::string::npos) << reply;
    const std::string picture = reply.substr(pictureStart, pictureEnd - pictureStart);
    // Only the first 30 characters are compared, which is the column header line. The squares
    // below depend on the engine's move.
    EXPECT_EQ(picture.compare(0, 30, StartPicture, 0, 30), 0) << picture;

    const std::string rest = reply.substr(pictureEnd + blackTail.size());
    const std::string illegal = picture + "# Illegal Move\n" + blackTail;
    // The refused move must reprint the very same picture, then the announcement and the black
    // orientation.
    ASSERT_EQ(rest.compare(0, illegal.size(), illegal), 0) << rest;
    // "new" must end in the start picture with the human on white again.
    EXPECT_TRUE(rest.ends_with(StartPicture + "# Human is white\n\n")) << rest;
}

}  // namespace
}  // namespace osprey
