// End-to-end tests of UCI through the real engine binary. Each case is a
// scripted exchange: lines sent, and where the script must wait, the text the
// engine has to print before the next lines go out. The positions are worked
// out by hand so that the answer is forced: a king that cannot move and a
// single legal pawn move prove that the engine holds the position the
// commands describe. Every run also checks that nothing but UCI lines follows
// "uci".
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "search/limits.h"
#include "support/run_engine.h"
#include "support/named_case.h"

namespace osprey {
namespace {

using testsupport::Hold;
using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::runEngineWith;

// Lines to send, then the text to wait for before the next step ("" for none).
struct Step {
    std::string send;
    std::string await;
};

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool isUciLine(const std::string& line) {
    constexpr std::string_view Starts[] = {"id name ", "id author ", "option name ", "uciok",
                                           "readyok", "info ", "bestmove "};
    for (std::string_view start : Starts) {
        if (std::string_view(line).starts_with(start)) return true;
    }
    return false;
}

// What the engine prints from its answer to "uci" on; checks that each of
// those lines is a UCI line and that the run ended by itself with status 0.
std::vector<std::string> uciLines(const RunResult& run) {
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    const std::size_t start = run.output.find("id name ");
    if (start == std::string::npos) {
        ADD_FAILURE() << "no answer to uci:\n" << run.output;
        return {};
    }
    const std::vector<std::string> lines = splitLines(run.output.substr(start));
    for (const std::string& line : lines) EXPECT_TRUE(isUciLine(line)) << "not a UCI line: " << line;
    return lines;
}

// The steps with the last one waiting for the engine's move ("quit" while
// the engine searches would end it without one).
std::vector<Step> awaitingTheMove(std::vector<Step> steps) {
    steps.back().await = "bestmove";
    return steps;
}

// Runs "uci", the steps and "quit"; the lines after "uciok".
std::vector<std::string> exchange(const std::vector<Step>& steps, RunOptions options = {}) {
    std::string input = "uci\n";
    options.holds.push_back(Hold{"uciok\n", input.size()});
    for (const Step& step : steps) {
        input += step.send;
        if (!step.await.empty()) options.holds.push_back(Hold{step.await, input.size()});
    }
    input += "quit\n";
    std::vector<std::string> lines = uciLines(runEngineWith(input, options));
    std::size_t ok = 0;
    while (ok < lines.size() && lines[ok] != "uciok") ++ok;
    return std::vector<std::string>(lines.begin() + static_cast<long>(ok < lines.size() ? ok + 1 : ok),
                                    lines.end());
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Index of the first line that starts with start, or -1.
int firstLine(const std::vector<std::string>& lines, std::string_view start) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (std::string_view(lines[i]).starts_with(start)) return static_cast<int>(i);
    }
    return -1;
}

int countLines(const std::vector<std::string>& lines, std::string_view start) {
    int count = 0;
    for (const std::string& line : lines) count += std::string_view(line).starts_with(start) ? 1 : 0;
    return count;
}

// The move of the (only) bestmove line: "e2e4", "(none)", or "" when missing.
std::string bestMove(const std::vector<std::string>& lines) {
    const int at = firstLine(lines, "bestmove ");
    if (at < 0) return "";
    const std::string rest = lines[static_cast<std::size_t>(at)].substr(9);
    return rest.substr(0, rest.find(' '));
}

// The number after word in line, or -1.
long long numberAfter(const std::string& line, const std::string& word) {
    const std::size_t at = line.find(" " + word + " ");
    if (at == std::string::npos) return -1;
    return std::stoll(line.substr(at + word.size() + 2));
}

template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// ---------------------------------------------------------------------------
// The handshake

TEST(UciHandshake, IdentifiesItselfAndOffersItsOptions) {
    const std::vector<std::string> lines = uciLines(runEngineWith("uci\n"));
    ASSERT_EQ(lines.size(), 23u) << joined(lines);
    EXPECT_GT(lines[0].size(), std::string("id name Osprey ").size());
    EXPECT_EQ(lines[0].substr(0, 15), "id name Osprey ");
    EXPECT_EQ(joined(std::vector<std::string>(lines.begin() + 1, lines.end())),
              "id author The Osprey developers\n"
              "option name IterativeDeepening type check default true\n"
              "option name MTDf type check default false\n"
              "option name NullMove type check default true\n"
              "option name OwnBook type check default true\n"
              "option name Ponder type check default false\n"
              "option name Move Overhead type spin default 100 min 0 max 5000\n"
              "option name Mode type combo default Classic var Classic var Strong\n"
              "option name Hash type spin default 16 min 1 max 65536\n"
              "option name Threads type spin default 1 min 1 max 256\n"
              "option name MultiPV type spin default 1 min 1 max 256\n"
              "option name Clear Hash type button\n"
              "option name BookFile type string default <empty>\n"
              "option name BookDepth type spin default 20 min 1 max 1000\n"
              "option name BookBestMove type check default false\n"
              "option name UCI_Chess960 type check default false\n"
              "option name UCI_AnalyseMode type check default false\n"
              "option name UCI_LimitStrength type check default false\n"
              "option name UCI_Elo type spin default 1500 min 1000 max 2800\n"
              "option name Evaluation type combo default Network var Network var Handcrafted\n"
              "option name EvalFile type string default <empty>\n"
              "uciok\n");
}

TEST(UciHandshake, IsAnsweredAgain) {
    const std::vector<std::string> lines = uciLines(runEngineWith("uci\nuci\n"));
    ASSERT_EQ(lines.size(), 46u) << joined(lines);
    EXPECT_EQ(joined(std::vector<std::string>(lines.begin(), lines.begin() + 23)),
              joined(std::vector<std::string>(lines.begin() + 23, lines.end())));
}

TEST(UciHandshake, ConsoleStartUpComesFirstAndNothingElseAfter) {
    const RunResult run = runEngineWith("uci\nnew\ne2e4\nwhite\ndepth=4\nid=off\nxboard\nisready\n");
    EXPECT_EQ(run.output.find("# Osprey chess engine\n"), 0u);
    const std::vector<std::string> lines = uciLines(run);
    EXPECT_EQ(lines.back(), "readyok");
    EXPECT_EQ(countLines(lines, "info string unknown command: "), 6);
}

TEST(UciHandshake, QuitEndsTheEngineWhileInputStaysOpen) {
    RunOptions keepOpen;
    keepOpen.closeInput = false;
    keepOpen.timeoutSeconds = 10;
    const RunResult run = runEngineWith("uci\nquit\n", keepOpen);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 0);
}

// ---------------------------------------------------------------------------
// Lines answered without a search: the exact reply after "uciok".

struct Reply {
    const char* name;
    std::string input;
    std::string reply;
};

class UciReplies : public ::testing::TestWithParam<Reply> {};

TEST_P(UciReplies, AnswerExactly) { EXPECT_EQ(joined(exchange({{GetParam().input, ""}})), GetParam().reply); }

const std::string LongLine(70000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Commands, UciReplies,
    ::testing::Values(
        Reply{"isready", "isready\n", "readyok\n"},
        Reply{"ucinewgame", "ucinewgame\nisready\n", "readyok\n"},
        Reply{"blanksAndReturns", "  \t isready \r\n", "readyok\n"},
        Reply{"unknownWordsBeforeACommand", "joho isready\n", "readyok\n"},
        Reply{"stopAndPonderhitWhileIdle", "stop\nponderhit\ndebug on\nisready\n", "readyok\n"},
        Reply{"emptyLines", "\n\n   \n", ""},
        Reply{"consoleCommands", "new\n", "info string unknown command: new\n"},
        Reply{"consoleMove", "e2e4\n", "info string unknown command: e2e4\n"},
        Reply{"longLine", LongLine + "\nisready\n", "info string line too long, ignored\nreadyok\n"},
        Reply{"optionsSet",
              "setoption name IterativeDeepening value false\nsetoption name mtdf value TRUE\n"
              "setoption name NULLMOVE value false\nsetoption name OwnBook value false\n"
              "setoption name Ponder value true\nsetoption name move overhead value 200\nisready\n",
              "readyok\n"},
        Reply{"strongOptionsSetInClassicMode",
              "setoption name Hash value 64\nsetoption name threads value 2\nsetoption name MultiPV value 3\n"
              "setoption name Clear Hash\nsetoption name BookFile value /no/such/book.bin\n"
              "setoption name BookDepth value 8\nsetoption name BookBestMove value true\n"
              "setoption name UCI_Chess960 value false\nsetoption name Mode value classic\nisready\n",
              "readyok\n"},
        Reply{"unknownOption", "setoption name Contempt value 10\n", "info string no such option: Contempt\n"},
        Reply{"hashOutOfRange", "setoption name Hash value 65537\n",
              "info string bad value for the option: Hash value 65537\n"},
        Reply{"threadsOutOfRange", "setoption name Threads value 0\n",
              "info string bad value for the option: Threads value 0\n"},
        Reply{"unknownMode", "setoption name Mode value Fast\n",
              "info string bad value for the option: Mode value Fast\n"},
        Reply{"badCheckValue", "setoption name MTDf value yes\n",
              "info string bad value for the option: MTDf value yes\n"},
        Reply{"spinOutOfRange", "setoption name Move Overhead value 5001\n",
              "info string bad value for the option: Move Overhead value 5001\n"},
        Reply{"missingValue", "setoption name Ponder\n", "info string bad value for the option: Ponder\n"},
        Reply{"noName", "setoption OwnBook value false\n",
              "info string setoption needs a name: OwnBook value false\n"},
        Reply{"positionNeedsAStart", "position e2e4\n", "info string position needs startpos or fen: e2e4\n"},
        Reply{"badFen", "position fen 8/8/8/8/8/8/8/8 w - - 0 1\n",
              "info string bad FEN (each side needs exactly one king): 8/8/8/8/8/8/8/8 w - - 0 1\n"},
        Reply{"illegalMove", "position startpos moves e2e4 e7e5 e1e3\n",
              "info string illegal move, position unchanged: e1e3\n"},
        Reply{"notAMove", "position startpos moves e2e4 castle\n",
              "info string illegal move, position unchanged: castle\n"},
        // Castling both ways: afterwards the rooks stand on f1 and d8.
        Reply{"castlingBothWays",
              "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 d7d6 e1g1 c8e6 d2d3 d8d7 b1c3 e8c8 f1e1 d8e8\n",
              ""},
        Reply{"rookLeftItsCorner",
              "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 d7d6 e1g1 c8e6 h1h2\n",
              "info string illegal move, position unchanged: h1h2\n"},
        Reply{"castlingRightsLost",
              "position startpos moves e2e4 e7e5 e1e2 e8e7 e2e1 e7e8 g1f3 g8f6 f1e2 f8e7 e1g1\n",
              "info string illegal move, position unchanged: e1g1\n"},
        // Under-promotion: only a knight can go on from b8 to c6 and from a1 to c2.
        Reply{"knightPromotionWhite", "position fen 4k3/1P6/8/8/8/8/8/K7 w - - 0 1 moves b7b8n e8e7 b8c6\n", ""},
        Reply{"queenPromotionCannotJump",
              "position fen 4k3/1P6/8/8/8/8/8/K7 w - - 0 1 moves b7b8q e8e7 b8c6\n",
              "info string illegal move, position unchanged: b8c6\n"},
        Reply{"knightPromotionBlack", "position fen 7k/8/8/8/8/8/p7/4K3 b - - 0 1 moves a2a1n e1d1 a1c2\n", ""},
        Reply{"knightCannotSlide", "position fen 7k/8/8/8/8/8/p7/4K3 b - - 0 1 moves a2a1n e1d1 a1a8\n",
              "info string illegal move, position unchanged: a1a8\n"},
        Reply{"enPassantOnlyRightAfterTheStep",
              "position startpos moves e2e4 a7a6 e4e5 d7d5 e5d6 c7d6\n", ""},
        // Text echoed from input: a control character cannot forge a line.
        Reply{"echoCleaned", "foo\rbestmove a1a1\n", "info string unknown command: foo?bestmove a1a1\n"},
        Reply{"echoShortened", std::string(200, 'y') + "\n",
              "info string unknown command: " + std::string(80, 'y') + "...\n"},
        Reply{"badFenCleaned", "position fen 8/8/8/8/8/8/8/8\x1b w - - 0 1\n",
              "info string bad FEN (unknown piece letter): 8/8/8/8/8/8/8/8? w - - 0 1\n"},
        Reply{"enPassantTooLate",
              "position startpos moves e2e4 a7a6 e4e5 d7d5 h2h3 h7h6 e5d6\n",
              "info string illegal move, position unchanged: e5d6\n"}),
    caseName<Reply>);

// ---------------------------------------------------------------------------
// Forced answers. In each position the side to move has one legal move (or
// one sensible one), so the engine's answer shows that it holds the right
// position and names the move rightly.

// White: king a1 boxed in by the rooks, pawn e5 blocked; after d7d5 only e5xd6.
const std::string WhiteOnlyEnPassant = "position fen 1r5k/3p4/4b3/4P3/8/8/7r/K7 b - - 0 1 moves d7d5\n";
// Black: king a8 boxed in, pawn e4 blocked; after d2d4 only e4xd3.
const std::string BlackOnlyEnPassant = "position fen k7/7R/8/8/4p3/4B3/3P4/1R5K w - - 0 1 moves d2d4\n";

struct Forced {
    const char* name;
    std::vector<Step> steps;
    std::string best;
    int refusals = 0;  // commands refused with an info string
};

class UciForcedMoves : public ::testing::TestWithParam<Forced> {};

TEST_P(UciForcedMoves, AreFound) {
    const std::vector<std::string> lines = exchange(awaitingTheMove(GetParam().steps));
    EXPECT_EQ(bestMove(lines), GetParam().best) << joined(lines);
    EXPECT_EQ(countLines(lines, "bestmove "), 1) << joined(lines);
    EXPECT_EQ(countLines(lines, "info string"), GetParam().refusals) << joined(lines);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, UciForcedMoves,
    ::testing::Values(
        Forced{"whiteEnPassant", {{WhiteOnlyEnPassant + "go depth 3\n", ""}}, "e5d6"},
        Forced{"blackEnPassant", {{BlackOnlyEnPassant + "go depth 3\n", ""}}, "e4d3"},
        // King h1 boxed in by king f2 and pawn g3: only b7-b8, with the letter.
        Forced{"whitePromotes", {{"position fen 8/1P6/8/8/8/6p1/5k2/7K w - - 0 1\ngo depth 3\n", ""}}, "b7b8q"},
        Forced{"blackPromotes", {{"position fen 7k/5K2/6P1/8/8/8/1p6/8 b - - 0 1\ngo depth 3\n", ""}}, "b2b1q"},
        // A pawn takes a queen, unless the root is held to a king move.
        Forced{"pawnTakesQueen", {{"position fen 4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1\ngo depth 3\n", ""}}, "e4d5"},
        Forced{"searchmovesHoldsTheRoot",
               {{"position fen 4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1\ngo depth 3 searchmoves e1f1\n", ""}},
               "e1f1"},
        Forced{"searchmovesPassesTheBook", {{"position startpos\ngo depth 3 searchmoves a2a3\n", ""}}, "a2a3"},
        Forced{"searchmovesEnPassant",
               {{"setoption name OwnBook value false\nposition startpos moves e2e4 a7a6 e4e5 d7d5\n"
                 "go depth 3 searchmoves e5d6\n",
                 ""}},
               "e5d6"},
        Forced{"searchmovesAmongOthers",
               {{"position fen 4k3/8/8/3q4/4P3/8/8/4K3 w - - 0 1\ngo depth 3 searchmoves e1f1 e4d5 e1f2\n", ""}},
               "e4d5"},
        // A refused command leaves the position as it was.
        Forced{"badFenKeepsThePosition",
               {{WhiteOnlyEnPassant + "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1\n", ""},
                {"go depth 3\n", ""}},
               "e5d6", 1},
        Forced{"illegalMoveKeepsThePosition",
               {{WhiteOnlyEnPassant + "position startpos moves e2e4 e7e5 e5e4\n", ""}, {"go depth 3\n", ""}},
               "e5d6", 1},
        Forced{"longLineKeepsThePosition",
               {{WhiteOnlyEnPassant + "position startpos moves " + LongLine + "\n", ""}, {"go depth 3\n", ""}},
               "e5d6", 1},
        Forced{"depthOne", {{BlackOnlyEnPassant + "go depth 1\n", ""}}, "e4d3"},
        Forced{"nodes", {{WhiteOnlyEnPassant + "go nodes 1000\n", ""}}, "e5d6"},
        Forced{"movetime", {{WhiteOnlyEnPassant + "go movetime 100\n", ""}}, "e5d6"},
        Forced{"clock", {{BlackOnlyEnPassant + "go wtime 3000 btime 3000 winc 100 binc 100 movestogo 5\n", ""}},
               "e4d3"},
        Forced{"mate", {{BlackOnlyEnPassant + "go mate 2\n", ""}}, "e4d3"},
        Forced{"mtdf", {{"setoption name MTDf value true\n" + WhiteOnlyEnPassant + "go depth 4\n", ""}}, "e5d6"},
        Forced{"noIterativeDeepening",
               {{"setoption name IterativeDeepening value false\n" + BlackOnlyEnPassant + "go depth 4\n", ""}},
               "e4d3"}),
    caseName<Forced>);

// Limits that are given but negative, zero or beyond every range: each
// is answered at once (or at its own depth), never by a search that runs
// until "stop". The position is out of the book, after 1. e4 c5 2. Nf3 d6.
struct GivenLimit {
    const char* name;
    std::string go;
    int depth = 0;  // the last depth reported, when the limit fixes it
};

class UciGivenLimits : public ::testing::TestWithParam<GivenLimit> {};

TEST_P(UciGivenLimits, AreAnsweredPromptly) {
    RunOptions options;
    options.timeoutSeconds = 15;  // a limit taken as "none" searches until stop
    const std::vector<std::string> lines = exchange(
        {{"setoption name OwnBook value false\nposition startpos moves e2e4 c7c5 g1f3 d7d6\n" + GetParam().go + "\n",
          "bestmove"}},
        options);
    EXPECT_EQ(countLines(lines, "bestmove "), 1) << joined(lines);
    if (GetParam().depth > 0) {
        EXPECT_GE(firstLine(lines, "info depth " + std::to_string(GetParam().depth) + " "), 0) << joined(lines);
        EXPECT_LT(firstLine(lines, "info depth " + std::to_string(GetParam().depth + 1) + " "), 0) << joined(lines);
    }
}

const std::string TwentyDigits = "99999999999999999999";

INSTANTIATE_TEST_SUITE_P(
    Forms, UciGivenLimits,
    ::testing::Values(GivenLimit{"clockMinusOne", "go wtime -1 btime 1000"},
                      GivenLimit{"clockMinusTwo", "go wtime -2 btime 1000"},
                      GivenLimit{"clockZeroWithIncrement", "go wtime 0 btime 1000 winc 0"},
                      GivenLimit{"clockTwentyDigitsNegative", "go wtime -" + TwentyDigits + " btime 1000"},
                      GivenLimit{"depthMinusOne", "go depth -1"}, GivenLimit{"depthMinusTwo", "go depth -2"},
                      GivenLimit{"movetimeMinusOne", "go movetime -1"},
                      GivenLimit{"movetimeMinusTwo", "go movetime -2"},
                      GivenLimit{"nodesMinusOne", "go nodes -1"}, GivenLimit{"nodesMinusTwo", "go nodes -2"},
                      GivenLimit{"mateMinusOne", "go mate -1"}, GivenLimit{"mateMinusTwo", "go mate -2"},
                      GivenLimit{"mateZero", "go mate 0"},
                      // Huge values keep their meaning: a long clock, a far mate, a large budget.
                      GivenLimit{"depthTwentyDigits", "go depth 3 mate " + TwentyDigits, 3},
                      GivenLimit{"mateBeyondInt64", "go depth 3 mate 9223372036854775808", 3},
                      GivenLimit{"nodesTwentyDigits", "go depth 3 nodes " + TwentyDigits, 3},
                      GivenLimit{"movetimeTwentyDigits", "go depth 3 movetime " + TwentyDigits, 3},
                      GivenLimit{"clockTwentyDigits",
                                 "go depth 3 wtime " + TwentyDigits + " winc " + TwentyDigits + " movestogo " +
                                     TwentyDigits,
                                 3},
                      GivenLimit{"depthHugeIsTheDeepest", "go depth " + TwentyDigits + " movetime 200"}),
    caseName<GivenLimit>);

TEST(UciGivenLimits, HugeIncrementOfAnInfiniteSearchWaitsForStop) {
    const std::vector<std::string> lines =
        exchange({{"setoption name OwnBook value false\nposition startpos\n"
                   "go binc 18446744073709551615 movestogo 47 infinite\n",
                   "info depth 3 "},
                  {"stop\n", "bestmove"}});
    EXPECT_EQ(countLines(lines, "bestmove "), 1) << joined(lines);
}

// Fool's mate and a stalemate: no move, and a final score that says which.
struct NoMove {
    const char* name;
    std::string position;
    std::string score;
};

class UciNoMove : public ::testing::TestWithParam<NoMove> {};

TEST_P(UciNoMove, AnswersNone) {
    const std::vector<std::string> lines = exchange({{GetParam().position + "go depth 3\n", "bestmove"}});
    EXPECT_EQ(bestMove(lines), "(none)") << joined(lines);
    EXPECT_GE(firstLine(lines, "info depth 0 score " + GetParam().score), 0) << joined(lines);
}

INSTANTIATE_TEST_SUITE_P(Positions, UciNoMove,
                         ::testing::Values(NoMove{"mated", "position startpos moves f2f3 e7e5 g2g4 d8h4\n", "mate 0"},
                                           NoMove{"stalemated", "position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1\n",
                                                  "cp 0"}),
                         caseName<NoMove>);

// ---------------------------------------------------------------------------
// The search's limits and its output

TEST(UciSearch, DepthLimitEndsTheSearchThere) {
    const std::vector<std::string> lines =
        exchange({{"setoption name OwnBook value false\nposition startpos\ngo depth 5\n", "bestmove"}});
    EXPECT_EQ(countLines(lines, "info depth "), 4) << joined(lines);  // depths 2 to 5
    const int last = firstLine(lines, "info depth 5 ");
    ASSERT_GE(last, 0) << joined(lines);
    const std::string& info = lines[static_cast<std::size_t>(last)];
    EXPECT_NE(info.find(" score cp "), std::string::npos) << info;
    EXPECT_GT(numberAfter(info, "nodes"), 0) << info;
    EXPECT_GE(numberAfter(info, "nps"), 0) << info;
    EXPECT_GE(numberAfter(info, "time"), 0) << info;
    // The principal variation begins with the best move, and its second move is the ponder move.
    const std::size_t pv = info.find(" pv ");
    ASSERT_NE(pv, std::string::npos) << info;
    const std::string bestLine = lines[static_cast<std::size_t>(firstLine(lines, "bestmove "))];
    EXPECT_EQ(info.substr(pv + 4, 9), bestLine.substr(9, 4) + " " + bestLine.substr(21, 4)) << joined(lines);
}

TEST(UciSearch, WithoutIterativeDeepeningADepthIsSearchedAtOnce) {
    const std::vector<std::string> lines = exchange(
        {{"setoption name IterativeDeepening value false\nsetoption name OwnBook value false\n"
          "position startpos\ngo depth 5\n",
          "bestmove"}});
    EXPECT_EQ(countLines(lines, "info depth "), 1) << joined(lines);
    EXPECT_GE(firstLine(lines, "info depth 5 "), 0) << joined(lines);
}

// The budget is looked at when the search polls, every PollInterval nodes
// entered; each of those may try a few dozen moves at the last ply.
TEST(UciSearch, NodeBudgetIsKept) {
    constexpr long long Budget = 100000;
    constexpr long long MovesPerNodeEntered = 40;
    const std::vector<std::string> lines =
        exchange({{"setoption name OwnBook value false\nposition startpos\ngo nodes 100000\n", "bestmove"}});
    const int last = firstLine(lines, "bestmove ") - 1;
    ASSERT_GE(last, 0) << joined(lines);
    const long long nodes = numberAfter(lines[static_cast<std::size_t>(last)], "nodes");
    EXPECT_GT(nodes, 0);
    EXPECT_LE(nodes, Budget + MovesPerNodeEntered * PollInterval) << joined(lines);
}

TEST(UciSearch, BookAnswersWithoutSearching) {
    const std::vector<std::string> lines = exchange({{"position startpos\ngo depth 10\n", "bestmove"}});
    EXPECT_EQ(countLines(lines, "info depth "), 0) << joined(lines);
    EXPECT_NE(bestMove(lines), "");
}

TEST(UciSearch, TheClockOfTheSideToMoveCounts) {
    // Black has 20 ms left: a search on white's ten minutes would take seconds.
    RunOptions options;
    options.timeoutSeconds = 10;
    const std::vector<std::string> lines = exchange(
        {{"setoption name OwnBook value false\nposition startpos moves e2e4\ngo wtime 600000 btime 20\n",
          "bestmove"}},
        options);
    EXPECT_NE(bestMove(lines), "") << joined(lines);
}

TEST(UciSearch, MateIsScoredInMoves) {
    // White mates with Ra8 at once. Black's only move, Kg8, allows Ra8 mate.
    const std::vector<std::string> white =
        exchange({{"position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\ngo depth 4\n", "bestmove"}});
    EXPECT_EQ(bestMove(white), "a1a8") << joined(white);
    EXPECT_GE(firstLine(white, "info depth 4 score mate 1 "), 0) << joined(white);
    const std::vector<std::string> black =
        exchange({{"position fen 7k/R7/6K1/8/8/8/8/8 b - - 0 1\ngo depth 4\n", "bestmove"}});
    EXPECT_EQ(bestMove(black), "h8g8") << joined(black);
    EXPECT_GE(firstLine(black, "info depth 4 score mate -1 "), 0) << joined(black);
}

// "go mate N" searches the depth at which this search sees a mate in N
// (2N + 1 plies) and finds it.
struct MateIn {
    std::string name;
    std::string fen;
    int moves;
    std::string best;
};

class UciMateIn : public ::testing::TestWithParam<MateIn> {};

TEST_P(UciMateIn, IsFoundAtItsDepth) {
    const MateIn& c = GetParam();
    const std::vector<std::string> lines =
        exchange({{"setoption name OwnBook value false\nposition fen " + c.fen + "\ngo mate " +
                       std::to_string(c.moves) + "\n",
                   "bestmove"}});
    EXPECT_EQ(bestMove(lines), c.best) << joined(lines);
    const std::string depth = std::to_string(2 * c.moves + 1);
    EXPECT_GE(firstLine(lines, "info depth " + depth + " score mate " + std::to_string(c.moves) + " "), 0)
        << joined(lines);
    EXPECT_LT(firstLine(lines, "info depth " + std::to_string(2 * c.moves + 2) + " "), 0) << joined(lines);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, UciMateIn,
    ::testing::Values(
        MateIn{"scholarsMate", "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 1, "h5f7"},
        MateIn{"backRank", "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", 1, "d1d8"},
        MateIn{"knightThenBishop", "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 1", 2, "d5f6"},
        MateIn{"kingHunt", "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 3, "f8c5"}),
    caseName<MateIn>);

TEST(UciSearch, AMateBeyondTheDeepestSearchIsSaidAndSearchedAtFullDepth) {
    const std::vector<std::string> lines = exchange(
        {{"setoption name OwnBook value false\nposition startpos moves e2e4\ngo mate 9 movetime 200\n", "bestmove"}});
    EXPECT_GE(firstLine(lines, "info string mate in more moves than the deepest search sees"), 0) << joined(lines);
    EXPECT_NE(bestMove(lines), "") << joined(lines);
}

// An analysis in the opening searches, with the book on: a search until
// "stop", UCI_AnalyseMode, and several lines in Strong mode.
struct Analysis {
    std::string name;
    std::vector<Step> steps;
};

class UciAnalysisInTheOpening : public ::testing::TestWithParam<Analysis> {};

TEST_P(UciAnalysisInTheOpening, SearchesInsteadOfTheBook) {
    const std::vector<std::string> lines = exchange(GetParam().steps);
    EXPECT_GE(firstLine(lines, "info depth 2 "), 0) << joined(lines);
    EXPECT_LT(firstLine(lines, "info nodes 0 "), 0) << joined(lines);
    EXPECT_NE(bestMove(lines), "") << joined(lines);
}

const std::string Opening = "position startpos moves e2e4\n";

INSTANTIATE_TEST_SUITE_P(
    Ways, UciAnalysisInTheOpening,
    ::testing::Values(Analysis{"infiniteClassic", {{Opening + "go infinite\n", "info depth 2 "}, {"stop\n", "bestmove"}}},
                      Analysis{"infiniteStrong",
                               {{"setoption name Mode value Strong\n" + Opening + "go infinite\n", "info depth 2 "},
                                {"stop\n", "bestmove"}}},
                      Analysis{"analyseModeClassic",
                               {{"setoption name UCI_AnalyseMode value true\n" + Opening + "go movetime 300\n",
                                 "bestmove"}}},
                      Analysis{"analyseModeStrong",
                               {{"setoption name Mode value Strong\nsetoption name UCI_AnalyseMode value true\n" +
                                     Opening + "go movetime 300\n",
                                 "bestmove"}}},
                      Analysis{"multiPVStrong",
                               {{"setoption name Mode value Strong\nsetoption name MultiPV value 3\n" + Opening +
                                     "go movetime 300\n",
                                 "bestmove"}}}),
    caseName<Analysis>);

TEST(UciBook, AnswersAnOrdinaryGoInTheOpening) {
    const std::vector<std::string> lines = exchange({{Opening + "go movetime 300\n", "bestmove"}});
    EXPECT_LT(firstLine(lines, "info depth "), 0) << joined(lines);
    EXPECT_NE(bestMove(lines), "") << joined(lines);
}

// "ucinewgame" starts from the start position in either mode.
class UciNewGame : public ::testing::TestWithParam<const char*> {};

TEST_P(UciNewGame, StartsFromTheStartPosition) {
    const std::vector<std::string> lines =
        exchange({{std::string("setoption name Mode value ") + GetParam() +
                       "\nsetoption name OwnBook value false\nposition fen 8/8/4k3/8/8/3K4/8/8 w - - 0 1\n"
                       "ucinewgame\ngo depth 3\n",
                   "bestmove"}});
    const std::string move = bestMove(lines);
    ASSERT_EQ(move.size(), 4u) << joined(lines);
    EXPECT_TRUE(move[1] == '1' || move[1] == '2') << move;  // a white piece from its first ranks
}

INSTANTIATE_TEST_SUITE_P(Modes, UciNewGame, ::testing::Values("Classic", "Strong"));

// ---------------------------------------------------------------------------
// Input while searching

TEST(UciWhileSearching, StopEndsAnInfiniteSearch) {
    const std::vector<std::string> lines =
        exchange({{"setoption name OwnBook value false\nposition startpos\ngo infinite\n", "info depth 4 "},
                  {"isready\n", "readyok"},
                  {"stop\n", "bestmove"}});
    EXPECT_LT(firstLine(lines, "readyok"), firstLine(lines, "bestmove ")) << joined(lines);
    EXPECT_EQ(countLines(lines, "bestmove "), 1) << joined(lines);
}

// Two bare kings: depth 18 comes at once, and the answer still waits.
TEST(UciWhileSearching, InfiniteSearchWaitsForStopAfterItsLastDepth) {
    const std::vector<std::string> lines =
        exchange({{"position fen 8/8/4k3/8/8/3K4/8/8 w - - 0 1\ngo infinite\n", "info depth 18 "},
                  {"isready\nstop\n", "bestmove"}});
    EXPECT_LT(firstLine(lines, "readyok"), firstLine(lines, "bestmove ")) << joined(lines);
}

TEST(UciWhileSearching, PonderhitTurnsThePonderSearchIntoATimedOne) {
    const std::vector<std::string> lines =
        exchange({{"setoption name OwnBook value false\nposition startpos moves e2e4 e7e5\n"
                   "go ponder wtime 2000 btime 2000 winc 100 binc 100\n",
                   "info depth 4 "},
                  {"isready\n", "readyok"},
                  {"ponderhit\n", "bestmove"}});
    EXPECT_LT(firstLine(lines, "readyok"), firstLine(lines, "bestmove ")) << joined(lines);
    EXPECT_EQ(countLines(lines, "bestmove "), 1) << joined(lines);
}

TEST(UciWhileSearching, PonderSearchWaitsForPonderhitAfterItsLastDepth) {
    const std::vector<std::string> lines =
        exchange({{"position fen 8/8/4k3/8/8/3K4/8/8 w - - 0 1\ngo ponder wtime 1000 btime 1000\n", "info depth 18 "},
                  {"isready\nponderhit\n", "bestmove"}});
    EXPECT_LT(firstLine(lines, "readyok"), firstLine(lines, "bestmove ")) << joined(lines);
}

TEST(UciWhileSearching, StopEndsAPonderSearch) {
    const std::vector<std::string> lines =
        exchange({{"setoption name OwnBook value false\nposition startpos\ngo ponder movetime 100\n", "info depth 4 "},
                  {"stop\n", "bestmove"}});
    EXPECT_EQ(countLines(lines, "bestmove "), 1) << joined(lines);
}

TEST(UciWhileSearching, QuitEndsTheProgram) {
    RunOptions keepOpen;
    keepOpen.closeInput = false;
    keepOpen.timeoutSeconds = 10;
    const std::vector<std::string> lines = exchange(
        {{"setoption name OwnBook value false\nposition startpos\ngo infinite\n", "info depth 4 "}}, keepOpen);
    EXPECT_EQ(countLines(lines, "bestmove "), 0) << joined(lines);
}

TEST(UciWhileSearching, LinesForLaterWaitForTheAnswer) {
    // The position and the second go arrive during the first search.
    const std::vector<std::string> lines =
        exchange({{"setoption name OwnBook value false\nposition startpos\ngo infinite\n", "info depth 3 "},
                  {BlackOnlyEnPassant + "go depth 3\nstop\n", "bestmove"},
                  {"", "bestmove e4d3"}});
    EXPECT_EQ(countLines(lines, "bestmove "), 2) << joined(lines);
}

// Thousands of lines sent during a search are all kept, in their order; past
// what the store holds they wait in the pipe until the answer.
TEST(UciWhileSearching, NoLineIsDropped) {
    constexpr int Lines = 5000;
    std::string many;
    for (int i = 0; i < Lines; ++i) many += "setoption name N" + std::to_string(i) + " value 1\n";
    const std::vector<std::string> lines =
        exchange({{"setoption name OwnBook value false\nposition startpos\ngo movetime 1000\n", "info depth 3 "},
                  {many, "bestmove"},
                  {"isready\n", "readyok"}});
    const int best = firstLine(lines, "bestmove ");
    ASSERT_GE(best, 0) << joined(lines);
    int next = 0;
    for (std::size_t i = static_cast<std::size_t>(best) + 1; i < lines.size(); ++i) {
        if (!lines[i].starts_with("info string no such option: ")) continue;
        EXPECT_EQ(lines[i], "info string no such option: N" + std::to_string(next)) << joined(lines);
        ++next;
    }
    EXPECT_EQ(next, Lines);
    EXPECT_EQ(countLines(lines, "info string busy"), 0);
}

TEST(UciWhileSearching, EndOfInputEndsTheProgram) {
    const RunResult run = runEngineWith("uci\nsetoption name OwnBook value false\nposition startpos\ngo infinite\n");
    uciLines(run);
}

}  // namespace
}  // namespace osprey
