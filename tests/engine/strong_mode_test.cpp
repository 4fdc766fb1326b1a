// End-to-end tests of Strong mode through the real engine binary, under UCI
// and xboard: the options that act on the strong engine, full-rules perft,
// mates under "go mate", MultiPV, a book file, and moves that are always
// legal in the game the test tracks with a position of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>
#include <utility>
#include <unistd.h>

#include "chess/movegen.h"
#include "chess/notation.h"
#include "chess/position.h"
#include "support/named_case.h"
#include "support/run_engine.h"

namespace osprey {
namespace {

using testsupport::Hold;
using testsupport::RunOptions;
using testsupport::runEngineWith;

// Sent ahead of most scripts so that the options and searches after it act on the strong engine;
// the perft cases carry it inside their own setup, and "classicModeStart" leaves it out to count
// in the default mode.
constexpr const char* Strong = "setoption name Mode value Strong\n";

// Splits on '\n' with getline, so a final newline adds no empty entry and a '\r' would stay at the
// end of its line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Runs "uci" and the script, waiting for each "bestmove" before "quit".
std::vector<std::string> uci(const std::string& script, RunOptions options = {}) {
    const std::string input = "uci\n" + script;
    // The hold's offset is input.size(), where "quit\n" begins in the text sent, so "quit" waits
    // for the engine's "bestmove" and cannot end a search before it answers.
    options.holds.push_back(Hold{"bestmove", input.size()});
    const auto run = runEngineWith(input + "quit\n", options);
    // EXPECT rather than ASSERT, so the output still comes back to the caller after a timeout or a
    // bad exit, with the engine's error text shown on a nonzero status.
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    return lines(run.output);
}

// Keeps, in their order, the lines that begin with start; rfind(start, 0) can only match at
// position 0, so it is a prefix test.
std::vector<std::string> withStart(const std::vector<std::string>& all, const std::string& start) {
    std::vector<std::string> out;
    for (const std::string& line : all)
        if (line.rfind(start, 0) == 0) out.push_back(line);
    return out;
}

// Takes the token after the first " word " in line, or "" when it is absent. The spaces on both
// sides keep "pv" from matching inside "multipv": in "info depth 6 multipv 2 score cp 31 pv e7e5",
// wordAfter(line, "pv") gives "e7e5" and wordAfter(line, "cp") gives "31".
std::string wordAfter(const std::string& line, const std::string& word) {
    const std::size_t at = line.find(" " + word + " ");
    if (at == std::string::npos) return "";
    // Skips the leading space, the word and the trailing space. For "cp" that is at + 2 + 2, the
    // first digit of the number.
    const std::string rest = line.substr(at + word.size() + 2);
    return rest.substr(0, rest.find(' '));
}

// Uses the case's own name as the test's suffix, so each name in an instantiation must be unique
// and made of letters, digits or underscores.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// A move counts here only when the FEN is accepted and parseMove gives something other than the
// none move; a FEN that fails to load makes every move count as not legal.
bool legalIn(const std::string& fen, const std::string& move) {
    chess::Position pos;
    if (!pos.setFen(fen)) return false;
    return !chess::parseMove(pos, move).isNone();
}

// ---------------------------------------------------------------------------
// go perft, counted with the full rules in either mode

struct PerftCase {
    const char* name;
    // The UCI lines sent before "go perft": the mode, Chess960 where needed, and the position.
    const char* setup;
    int depth;
    // The total that the single "Nodes searched: " line must show at this depth.
    unsigned long long nodes;
};

class StrongPerft : public ::testing::TestWithParam<PerftCase> {};

// There is no hold here, so "quit" follows "go perft" at once; the test expects the perft answer
// to be printed before quit takes effect.
TEST_P(StrongPerft, MatchesThePublishedCount) {
    const auto run = runEngineWith("uci\n" + std::string(GetParam().setup) + "go perft " +
                                   std::to_string(GetParam().depth) + "\nquit\n");
    const auto total = withStart(lines(run.output), "Nodes searched: ");
    // Exactly one total line. A missing or doubled total fails, with the whole output shown.
    ASSERT_EQ(total.size(), 1u) << run.output;
    EXPECT_EQ(total[0], "Nodes searched: " + std::to_string(GetParam().nodes));
}

// The two Chess960 positions give their castling rights as rook files (the Shredder-FEN form
// "HFhf"), read with UCI_Chess960 on.
INSTANTIATE_TEST_SUITE_P(
    Positions, StrongPerft,
    ::testing::Values(
        PerftCase{"classicModeStart", "position startpos\n", 4, 197281},
        PerftCase{"kiwipete", "setoption name Mode value Strong\nposition fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1\n", 3, 97862},
        PerftCase{"promotionsAndChecks", "setoption name Mode value Strong\nposition fen r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1\n", 3, 9467},
        PerftCase{"chess960Shredder", "setoption name Mode value Strong\nsetoption name UCI_Chess960 value true\nposition fen bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9\n", 3, 12189},
        PerftCase{"chess960Second", "setoption name Mode value Strong\nsetoption name UCI_Chess960 value true\nposition fen 2nnrbkr/p1qppppp/8/1ppb4/6PP/3PP3/PPP2P2/BQNNRBKR w HEhe - 1 9\n", 3, 18002}),
    caseName<PerftCase>);

// ---------------------------------------------------------------------------
// go mate

struct MateCase {
    const char* name;
    const char* fen;
    // N in "go mate N", and the N that the last score must show as "score mate N".
    int moves;
};

class StrongMate : public ::testing::TestWithParam<MateCase> {};

TEST_P(StrongMate, IsFoundAndScoredInMoves) {
    const MateCase& c = GetParam();
    const auto out = uci(std::string(Strong) + "position fen " + c.fen + "\ngo mate " + std::to_string(c.moves) + "\n");
    const auto infos = withStart(out, "info depth ");
    ASSERT_FALSE(infos.empty());
    // The trailing space after the number keeps a mate in 1 from matching a "score mate 12" line.
    EXPECT_NE(infos.back().find("score mate " + std::to_string(c.moves) + " "), std::string::npos) << infos.back();
    const auto best = withStart(out, "bestmove ");
    ASSERT_EQ(best.size(), 1u);
    // Nine is the length of "bestmove ". When no ponder move follows, find returns npos, the
    // length wraps to a huge value, and substr then takes the rest of the line.
    EXPECT_TRUE(legalIn(c.fen, best[0].substr(9, best[0].find(' ', 9) - 9))) << best[0];
}

INSTANTIATE_TEST_SUITE_P(Positions, StrongMate,
                         ::testing::Values(MateCase{"inOne", "6k1/8/6K1/8/8/8/8/R7 w - - 0 1", 1},
                                           MateCase{"inTwo", "k7/8/2K5/8/8/8/8/1R6 w - - 0 1", 2},
                                           MateCase{"inThreeForBlack",
                                                    "r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1", 3}),
                         caseName<MateCase>);

TEST(StrongMateWithout, EndsWithTheBestMoveItFound) {
    // No mate in 3 here: the search stops at five plies instead of deepening
    // until it is stopped.
    const char* fen = "r1b2bnr/ppppkppp/2nN4/4p3/3P4/5Nq1/PPPBPPPP/R2QKB1R b KQ - 6 6";
    const auto out = uci(std::string(Strong) + "position fen " + fen + "\ngo mate 3\n");
    const auto infos = withStart(out, "info depth ");
    ASSERT_FALSE(infos.empty());
    EXPECT_EQ(wordAfter(" " + infos.back(), "depth"), "5") << infos.back();
    // A centipawn score rather than a mate score, since there is no mate within three moves.
    EXPECT_NE(infos.back().find(" score cp "), std::string::npos) << infos.back();
    const auto best = withStart(out, "bestmove ");
    ASSERT_EQ(best.size(), 1u);
    EXPECT_TRUE(legalIn(fen, best[0].substr(9, best[0].find(' ', 9) - 9))) << best[0];
}

// ---------------------------------------------------------------------------
// Options acting on the strong engine

TEST(StrongOptions, MultiPVLinesAreDistinctAndBestFirst) {
    // The book is turned off so that the position after e2e4 is searched and MultiPV lines are
    // printed, rather than a book move being played.
    const auto out = uci(std::string(Strong) + "setoption name MultiPV value 3\nposition startpos moves e2e4\n"
                                               "setoption name OwnBook value false\ngo depth 6\n");
    // One line per PV at the final depth: three in all.
    const auto infos = withStart(out, "info depth 6 ");
    ASSERT_EQ(infos.size(), 3u);
    std::vector<std::string> firsts;
    // Starts far above any centipawn score so the first line passes; from then on each score must
    // be no higher than the one before, which puts the best line first.
    int previous = 1 << 30;
    for (int i = 0; i < 3; ++i) {
        // multipv numbers must run 1, 2, 3 in the order the lines are printed.
        EXPECT_EQ(wordAfter(infos[i], "multipv"), std::to_string(i + 1));
        const int score = std::stoi(wordAfter(infos[i], "cp"));
        EXPECT_LE(score, previous);
        previous = score;
        // The first move of each PV. The three pairwise checks below make them distinct.
        firsts.push_back(wordAfter(infos[i], "pv"));
    }
    EXPECT_NE(firsts[0], firsts[1]);
    EXPECT_NE(firsts[1], firsts[2]);
    EXPECT_NE(firsts[0], firsts[2]);
    // substr(9, 4) keeps the four characters after "bestmove ", which is enough for a move that is
    // not a promotion.
    EXPECT_EQ(withStart(out, "bestmove ")[0].substr(9, 4), firsts[0]);
}

TEST(StrongOptions, TwoThreadsCountEachSearchOnItsOwn) {
    // The second search used to count the first one's nodes: it stopped at
    // once, or printed the old total at depth 1.
    const std::string first = "uci\n" + std::string(Strong) +
                              "setoption name Threads value 2\nsetoption name OwnBook value false\n"
                              "position fen r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 1 5\n"
                              "go nodes 200000\n";
    // The second search's budget is half of the first's, so a count carried over from the first
    // would go past it at once.
    const std::string second = "go nodes 100000\n";
    RunOptions options;
    // The first hold sits where the second "go" begins, so that search starts only after the first
    // one's bestmove; the second hold sits where "quit" begins.
    options.holds.push_back(Hold{"bestmove", first.size()});
    options.holds.push_back(Hold{"bestmove", first.size() + second.size()});
    const auto run = runEngineWith(first + second + "quit\n", options);
    EXPECT_FALSE(run.timedOut);
    const auto out = lines(run.output);
    // With one line per search, index 1 is the second search's depth-1 report and its closing node
    // total.
    const auto depthOne = withStart(out, "info depth 1 ");
    const auto totals = withStart(out, "info nodes ");
    ASSERT_EQ(depthOne.size(), 2u) << run.output;
    ASSERT_EQ(totals.size(), 2u) << run.output;
    // Far below the first search's 200,000, whatever a loaded machine lets
    // the helper add at depth 1.
    EXPECT_LT(std::stoll(wordAfter(depthOne[1], "nodes")), 50000) << depthOne[1];
    // The second search must spend its own budget of 100,000 nodes rather than stop at once.
    EXPECT_GE(std::stoll(wordAfter(" " + totals[1], "nodes")), 100000) << totals[1];
    EXPECT_EQ(withStart(out, "bestmove ").size(), 2u);
}

TEST(StrongOptions, ATableThatCannotBeHadKeepsTheOldOne) {
    RunOptions options;
    // Makes the sanitizer's allocator return null on a failed allocation instead of aborting, so
    // the engine's own handling of a table it cannot get is what runs.
    options.environment.push_back("ASAN_OPTIONS=allocator_may_return_null=1");
    // Hash 1 succeeds first. Then 65536, the largest value the option allows, is expected to fail,
    // leaving the 1 MB table in use.
    const auto out = uci(std::string(Strong) +
                             "setoption name Hash value 1\nsetoption name Hash value 65536\n"
                             "position startpos moves d2d4\nsetoption name OwnBook value false\ngo depth 5\n",
                         options);
    // Exactly one notice for the failed resize, and the search that follows still reaches depth 5
    // with the old table.
    EXPECT_EQ(withStart(out, "info string hash table not resized").size(), 1u);
    const auto best = withStart(out, "bestmove ");
    ASSERT_EQ(best.size(), 1u);
    // The start position after d2d4, with black to move, which is the position the engine
    // searched.
    EXPECT_TRUE(legalIn("rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1", best[0].substr(9, 4)));
    EXPECT_FALSE(withStart(out, "info depth 5 ").empty());
}

TEST(StrongOptions, AnUnreadableBookFileIsNamedAndTheEngineGoesOn) {
    // The process id in the name keeps parallel runs from writing to the same file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() / ("osprey-truncated-book-" + std::to_string(getpid()) + ".bin");
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fputs("0123456789", f);  // not a whole entry
        std::fclose(f);
    }
    const auto out = uci(std::string(Strong) + "setoption name BookFile value " + path.string() +
                         "\nposition startpos\ngo depth 3\n");
    // Removed before the checks, so the file is gone whether they pass or fail.
    std::filesystem::remove(path);
    // The engine names the file once and still answers the "go".
    EXPECT_EQ(withStart(out, "info string book file not used").size(), 1u);
    EXPECT_EQ(withStart(out, "bestmove ").size(), 1u);
}

// The evaluation's option: the network, the default, scores the position
// otherwise than the hand-crafted evaluation; a network file is read, and one that cannot be
// used is named while the built-in network goes on scoring.
TEST(StrongOptions, TheNetworkScoresAndABadNetworkFileLeavesTheBuiltInOne) {
    // A text file that cannot be read as a network, written in the temporary directory under a
    // name that includes the process id.
    const std::filesystem::path text = std::filesystem::temp_directory_path() / ("osprey-not-a-network-" + std::to_string(getpid()) + ".net");
    if (FILE* f = std::fopen(text.c_str(), "wb")) {
        std::fputs("not a network\n", f);
        std::fclose(f);
    }
    struct Run {
        const char* name;
        std::string options;
        // Compared against the complete list of "info string" lines, so an empty note means no
        // info string may appear at all.
        std::string note;  // the info string expected, "" for none
    };
    const std::string network = "setoption name Evaluation value Network\n";
    // Index order matters: 0 is the built-in network, 1 to 4 must score as 0 does, and 5, the
    // hand-crafted evaluation, must not.
    const Run runs[] = {
        {"built-in", network, ""},
        {"the same network from its file", network + "setoption name EvalFile value " OSPREY_NETWORK_FILE "\n", ""},
        {"missing file", network + "setoption name EvalFile value /no/such.net\n",
         "info string network file not used: cannot read /no/such.net; the built-in network stays"},
        {"text file", "setoption name EvalFile value " + text.string() + "\n" + network,
         "info string network file not used: " + text.string() + ": not a network file; the built-in network stays"},
        {"by default", "", ""},
        {"hand-crafted", "setoption name Evaluation value Handcrafted\n", ""},
    };
    std::vector<std::string> scores;
    // Each run is a separate engine process, so no option from one run carries over to the next.
    for (const Run& r : runs) {
        const auto out = uci(std::string(Strong) + r.options +
                             "setoption name OwnBook value false\nposition fen "
                             "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1\ngo depth 1\n");
        EXPECT_EQ(withStart(out, "info string"), r.note.empty() ? std::vector<std::string>{}
                                                                 : std::vector<std::string>{r.note})
            << r.name;
        const auto depth1 = withStart(out, "info depth 1 ");
        ASSERT_EQ(depth1.size(), 1u) << r.name;
        // The depth-1 centipawn score of the same position under each setting.
        scores.push_back(wordAfter(depth1[0], "cp"));
    }
    std::filesystem::remove(text);
    // A file holding the same network, a file that is missing, a file that is not a network, and
    // the default all give the built-in network's score.
    for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(scores[i], scores[0]) << runs[i].name;
    EXPECT_NE(scores[5], scores[0]);
}

TEST(StrongOptions, ABookFileAnswersAtOnce) {
    const char* book = "/usr/share/games/gnuchess/book.bin";
    // Skipped, not failed, when no book file is found at that path.
    if (!std::filesystem::exists(book)) GTEST_SKIP() << "no book file at " << book;
    const auto out = uci(std::string(Strong) + "setoption name BookFile value " + book +
                         "\nsetoption name BookBestMove value true\nposition startpos\ngo wtime 60000 btime 60000\n");
    // No "info depth" lines at all, because with BookBestMove on the answer comes from the book
    // without a search.
    EXPECT_TRUE(withStart(out, "info depth ").empty());
    const auto best = withStart(out, "bestmove ");
    ASSERT_EQ(best.size(), 1u);
    // Either of these two first moves is accepted.
    EXPECT_TRUE(best[0] == "bestmove e2e4" || best[0] == "bestmove d2d4") << best[0];
}

// ---------------------------------------------------------------------------
// Moves: always legal, under-promotions and castling included

struct MoveCase {
    const char* name;
    const char* fen;
    // The whole "go" line, so each case can choose depth, clock, nodes or searchmoves.
    const char* go;
    const char* expected;  // "" when any legal move will do
};

class StrongMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(StrongMoves, AreLegal) {
    const MoveCase& c = GetParam();
    const auto out = uci(std::string(Strong) + "setoption name OwnBook value false\nposition fen " + c.fen + "\n" +
                         c.go + "\n");
    const auto best = withStart(out, "bestmove ");
    ASSERT_EQ(best.size(), 1u);
    // The move text after "bestmove ", cut off at the ponder word if there is one.
    const std::string move = best[0].substr(9, best[0].find(' ', 9) - 9);
    EXPECT_TRUE(legalIn(c.fen, move)) << move;
    // The first character is tested, so an empty string skips the exact-move check.
    if (*c.expected) {
        EXPECT_EQ(move, c.expected);
    }
    // No info string at all: nothing in these searches, including a negative clock, may be refused
    // or warned about.
    EXPECT_EQ(withStart(out, "info string").size(), 0u);
}

// "clockRunOut" gives white's clock as -1 and still needs a legal move. "searchmoves" limits the
// root to the castling move e1g1, so that move is the only possible answer.
INSTANTIATE_TEST_SUITE_P(
    Positions, StrongMoves,
    ::testing::Values(
        MoveCase{"promotionsAhead", "8/4P1P1/8/8/5K2/8/8/2k5 w - - 0 1", "go depth 6", ""},
        MoveCase{"capturePromotion", "3r2k1/4P1pp/8/8/8/8/8/K7 w - - 0 1", "go depth 8", "e7d8q"},
        MoveCase{"onTheClock", "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
                 "go wtime 3000 btime 3000 winc 100 binc 100", ""},
        MoveCase{"clockRunOut", "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
                 "go wtime -1 btime 1000", ""},
        MoveCase{"nodes", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "go nodes 20000",
                 ""},
        MoveCase{"searchmoves", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                 "go depth 4 searchmoves e1g1", "e1g1"}),
    caseName<MoveCase>);

// ---------------------------------------------------------------------------
// xboard

std::vector<std::string> xboard(const std::string& script, const std::string& awaitBeforeQuit) {
    // "protover 2" follows "xboard", and the engine answers with its feature line.
    const std::string input = "xboard\nprotover 2\n" + script;
    RunOptions options;
    // The hold sits where "quit" begins, so quit waits until awaitBeforeQuit appears in the
    // output.
    options.holds.push_back(Hold{awaitBeforeQuit, input.size()});
    const auto run = runEngineWith(input + "quit\n", options);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    return lines(run.output);
}

TEST(StrongXboard, OffersTheModeAndTheTablesThroughItsFeatures) {
    // No commands besides the handshake; quit waits for the "done=1" that ends the feature list.
    const auto out = xboard("", "done=1\n");
    const auto features = withStart(out, "feature myname");
    ASSERT_EQ(features.size(), 1u);
    // Every fragment must be found in the one "feature myname" line. The leading space keeps each
    // fragment from matching inside another feature.
    for (const char* part : {" memory=1", " smp=1", " option=\"Mode -combo *Classic /// Strong\"",
                             " option=\"MultiPV -spin 1 1 256\"", " option=\"BookFile -file \"",
                             " option=\"Clear Hash -button\"", " option=\"UCI_LimitStrength -check 0\"",
                             " option=\"UCI_Elo -spin 1500 1000 2800\"", " option=\"Evaluation -combo *Network /// Handcrafted\"",
                             " option=\"EvalFile -file \"", " done=1"})
        EXPECT_NE(features[0].find(part), std::string::npos) << part;
}

TEST(StrongXboard, NamesTheLevelWhenEitherOptionChanges) {
    // "ping 1" is answered only after the three option commands ahead of it, so waiting for "pong
    // 1" lets all three renames be printed.
    const auto out = xboard("option UCI_LimitStrength=1\noption UCI_Elo=1800\noption UCI_LimitStrength=0\nping 1\n",
                            "pong 1\n");
    const auto names = withStart(out, "feature myname");
    // The first name line comes from the handshake, and each of the three option commands adds one
    // more.
    ASSERT_EQ(names.size(), 4u);
    // Turning the limit on names the level at the default Elo of 1500; the next line shows the
    // change to 1800.
    EXPECT_TRUE(names[1].ends_with(" (1500)\"")) << names[1];
    EXPECT_TRUE(names[2].ends_with(" (1800)\"")) << names[2];
    // With the limit off, the name line again matches the start of the handshake's line, the name
    // alone up to its closing quote, without the level suffix.
    EXPECT_EQ(names[3], names[0].substr(0, names[3].size()));
    EXPECT_TRUE(names[3].ends_with("\"")) << names[3];
}

TEST(StrongXboard, PlaysAGameOnTheClockWithLegalMoves) {
    // Under xboard, "time" and "otim" are in centiseconds, so each side has 30 seconds, in line
    // with "level 40 0:30 0".
    const auto out = xboard("option Mode=Strong\nmemory 8\ncores 1\nnew\nlevel 40 0:30 0\npost\ntime 3000\n"
                            "otim 3000\nusermove e2e4\n",
                            "\nmove ");
    const auto moves = withStart(out, "move ");
    ASSERT_EQ(moves.size(), 1u);
    // substr(5) drops "move "; the FEN is the start position after e2e4, with black to move.
    EXPECT_TRUE(legalIn("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", moves[0].substr(5)));
}

TEST(StrongXboard, PromotionNamesItsPiece) {
    const auto out = xboard("option Mode=Strong\nnew\nsetboard 8/P7/8/8/8/8/7p/K6k w - - 0 1\nsd 6\ngo\n", "\nmove ");
    const auto moves = withStart(out, "move ");
    ASSERT_EQ(moves.size(), 1u);
    // The promotion is sent with its piece letter. Depth 6 is enough for the engine to choose a
    // queen here.
    EXPECT_EQ(moves[0], "move a7a8q");
}

TEST(StrongXboard, AnalysisShowsThinkingUntilExit) {
    // The wait is for a thinking line that begins "6 ", a depth-6 report in analysis. quit arrives
    // only after that line.
    const auto out = xboard("option Mode=Strong\noption MultiPV=2\nnew\nforce\nusermove e2e4\nanalyze\n",
                            "\n6 ");
    int lines6 = 0;
    for (const std::string& line : out) lines6 += line.rfind("6 ", 0) == 0 ? 1 : 0;
    EXPECT_GE(lines6, 1);
    // Analysis prints thinking but never plays a move.
    EXPECT_TRUE(withStart(out, "move ").empty());
}

// ---------------------------------------------------------------------------
// Pondering after "hard": the engine's move, then "Hint:" and a search on the
// reply it expects. A fixed depth keeps the move and the hint the same from
// run to run, so a first run finds the hint and a second one answers it.

constexpr const char* PonderStart = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";

std::string ponderScript(const char* ponder) {
    // The engine plays the side that answers h2h3; "sd 6" fixes the depth, and `ponder` is "hard"
    // or "easy".
    return std::string("option Mode=Strong\ncores 1\n") + ponder + "\npost\nnew\nsetboard " + PonderStart +
           "\nsd 6\nusermove h2h3\n";
}

// The position after the moves, from PonderStart.
chess::Position after(const std::vector<std::string>& moves) {
    chess::Position pos;
    pos.setFen(PonderStart);
    // Applies the moves in order from PonderStart, in the same text form the engine prints.
    for (const std::string& move : moves) pos.makeMove(chess::parseMove(pos, move));
    return pos;
}

struct PonderRun {
    // The engine's first move, the reply it announced as "Hint:", and some other legal reply (""
    // if the hint is the only one).
    std::string move, hint, reply;
    std::vector<std::string> out;
};

// A first run for the move and its hint, then a second that sends `then`
// (with "REPLY" standing for the hint's text, "OTHER" for another legal
// reply) once the search on the hint has shown its sixth ply.
PonderRun ponderAndAnswer(const std::string& then, const std::string& awaitBeforeQuit) {
    PonderRun run;
    // The first run exists only to learn the move and the hint, so it ends once "Hint: " is
    // printed.
    const auto first = xboard(ponderScript("hard"), "Hint: ");
    const auto moves = withStart(first, "move ");
    const auto hints = withStart(first, "Hint: ");
    if (moves.size() != 1 || hints.size() != 1) {
        ADD_FAILURE() << "no move and hint";
        return run;
    }
    run.move = moves[0].substr(5);
    // substr(6) drops "Hint: ".
    run.hint = hints[0].substr(6);
    chess::Position pos = after({"h2h3", run.move});
    chess::MoveList replies;
    chess::generateLegal(pos, replies);
    // Keeps the last legal reply whose text differs from the hint, so OTHER is never the expected
    // reply.
    for (const chess::Move m : replies)
        if (chess::moveToText(pos, m) != run.hint) run.reply = chess::moveToText(pos, m);
    std::string script = then;
    // Every REPLY and OTHER is replaced before script.size() is used below, so the hold offset
    // matches the text that is actually sent.
    for (const auto& [word, text] : {std::pair<std::string, std::string>{"REPLY", run.hint}, {"OTHER", run.reply}})
        for (std::size_t at; (at = script.find(word)) != std::string::npos;) script.replace(at, word.size(), text);
    const std::string input = "xboard\nprotover 2\n" + ponderScript("hard");
    RunOptions options;
    // Both holds sit where the script begins, so it goes out only after the hint and a depth-6
    // line from the ponder search.
    options.holds.push_back(Hold{"Hint: ", input.size()});
    options.holds.push_back(Hold{"\n6 ", input.size()});  // the search on the reply is under way
    // The last hold sits where "quit" begins.
    options.holds.push_back(Hold{awaitBeforeQuit, input.size() + script.size()});
    const auto second = runEngineWith(input + script + "quit\n", options);
    EXPECT_FALSE(second.timedOut);
    run.out = lines(second.output);
    return run;
}

// The run's two moves, the second legal after the given ones.
std::vector<std::string> expectSecondMoveLegalAfter(const PonderRun& run, const std::vector<std::string>& before) {
    const auto moves = withStart(run.out, "move ");
    EXPECT_EQ(moves.size(), 2u);
    // Returns early when the count is wrong, so moves[1] is never read when there is no second
    // move.
    if (moves.size() != 2) return moves;
    chess::Position pos = after(before);
    EXPECT_FALSE(chess::parseMove(pos, moves[1].substr(5)).isNone()) << moves[1];
    return moves;
}

TEST(StrongXboardPonder, AnswersPingAtOnceAndMovesOnTheExpectedReply) {
    const PonderRun run = ponderAndAnswer("ping 7\ntime 2000\notim 2000\nusermove REPLY\n", "\nmove ");
    // The user played the hint, so the second move must be legal after h2h3, the engine's move,
    // and the hint.
    const auto moves = expectSecondMoveLegalAfter(run, {"h2h3", run.move, run.hint});
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0], "move " + run.move);
    std::size_t hint = 0, pong = 0, second = 0;
    for (std::size_t i = 0; i < run.out.size(); ++i) {
        // Keeps the first "Hint:" line; pong and second keep the last matching line.
        if (run.out[i].rfind("Hint: ", 0) == 0 && hint == 0) hint = i;
        if (run.out[i] == "pong 7") pong = i;
        if (run.out[i] == moves[1]) second = i;
    }
    // The ping is answered during pondering, before the engine's next move.
    EXPECT_LT(hint, pong);
    EXPECT_LT(pong, second);
    int thinkingWhilePondering = 0;
    // Depth-6 thinking lines between the hint and the pong show that a search on the expected
    // reply was running.
    for (std::size_t i = hint; i < pong; ++i) thinkingWhilePondering += run.out[i].rfind("6 ", 0) == 0 ? 1 : 0;
    EXPECT_GE(thinkingWhilePondering, 1) << "no search on the expected reply";
}

TEST(StrongXboardPonder, AnotherReplyIsPlayedInItsPlace) {
    const PonderRun run = ponderAndAnswer("usermove OTHER\n", "\nmove ");
    // The reply that was not expected is played instead, and the engine's answer must be legal
    // after it.
    expectSecondMoveLegalAfter(run, {"h2h3", run.move, run.reply});
}

TEST(StrongXboardPonder, UndoWhilePonderingTakesBackTheUsersLastMove) {
    // "remove" takes back the engine's move and the user's h2h3; the
    // expected reply, never played by the user, must not count.
    const PonderRun run = ponderAndAnswer("remove\nusermove a3a4\n", "\nmove ");
    // After "remove" the board is back at PonderStart, so the only moves before the answer are
    // a3a4.
    expectSecondMoveLegalAfter(run, {"a3a4"});
}

TEST(StrongXboardPonder, APingThatCameWhileThinkingIsAnsweredAfterTheMove) {
    // Kept back during the think, the ping must not wait behind a ponder
    // search that only a move of the user's would end.
    const auto out = xboard(ponderScript("hard") + "ping 9\n", "pong 9");
    // move keeps the index of the last "move " line; it stays 0 if there is none, which the check
    // below catches.
    std::size_t move = 0, pong = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i].rfind("move ", 0) == 0) move = i;
        if (out[i] == "pong 9") pong = i;
    }
    EXPECT_LT(move, pong);
    EXPECT_GT(move, 0u);
}

TEST(StrongXboardPonder, EasyMeansNoPondering) {
    // With "easy" there is one move and no "Hint:", since no ponder search is started.
    const auto out = xboard(ponderScript("easy"), "\nmove ");
    EXPECT_EQ(withStart(out, "move ").size(), 1u);
    EXPECT_TRUE(withStart(out, "Hint: ").empty());
}

}  // namespace
}  // namespace osprey

namespace osprey {
namespace {

// Times reported after a ponderhit go on from the search's start: they never
// run backwards.
TEST(StrongPonder, TimeRunsOnAcrossPonderhit) {
    const std::string script = std::string(Strong) +
                               "setoption name OwnBook value false\nposition startpos moves e2e4 e7e5\n"
                               "go ponder wtime 2000 btime 2000 winc 100 binc 100\n";
    RunOptions options;
    // The offset counts the "uci\n" that uci() puts in front, so ponderhit goes out only once
    // "info depth 9 " has been printed.
    options.holds.push_back(Hold{"info depth 9 ", std::string("uci\n").size() + script.size()});
    const std::vector<std::string> out = uci(script + "ponderhit\n", options);
    // Starts below any real time, so the first report always passes.
    int last = -1;
    int count = 0;
    for (const std::string& line : out) {
        const std::string time = wordAfter(line, "time");
        // Only info lines that carry a time are checked, in the order they were printed.
        if (line.rfind("info ", 0) != 0 || time.empty()) continue;
        EXPECT_GE(std::stoi(time), last) << line;
        last = std::stoi(time);
        ++count;
    }
    // More than nine timed reports, which covers the depth-9 line printed before the ponderhit and
    // those after it.
    EXPECT_GT(count, 9);
}

}  // namespace
}  // namespace osprey

namespace osprey {
namespace {

// A level that pondered answers a ponderhit, also when its pick is searched
// again (most of the lowest level's picks are not its search's best): the
// second search is never a ponder search that waits for a second ponderhit.
TEST(LevelPonder, PonderhitBringsTheMove) {
    // The lowest level, 1000 Elo, pondering six plies into an open game.
    const std::string script =
        "setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value 1000\n"
        "setoption name OwnBook value false\n"
        "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6\ngo ponder wtime 10000 btime 10000\n";
    // Each pass is a fresh engine process, and each must end with exactly one bestmove.
    for (int run = 0; run < 8; ++run) {
        RunOptions options;
        // A 10-second timeout, so a run that waits for a second ponderhit fails instead of
        // hanging.
        options.timeoutSeconds = 10;
        // ponderhit goes out as soon as the ponder search reports depth 1.
        options.holds.push_back(Hold{"info depth 1 ", std::string("uci\n").size() + script.size()});
        const std::vector<std::string> out = uci(script + "ponderhit\n", options);
        EXPECT_EQ(withStart(out, "bestmove ").size(), 1u) << "run " << run;
    }
}

}  // namespace
}  // namespace osprey
