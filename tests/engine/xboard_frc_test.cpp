// End-to-end tests of Fischer Random under xboard: the engine binary plays
// from xboard's set-ups, reads castling as O-O and O-O-O and writes it so,
// refuses it outside Strong mode, announces the ends of a game, and every
// move it makes is checked against a full-rules position of the test's own.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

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

const std::string Frc = "option Mode=Strong\nnew\nvariant fischerandom\n";
// White mates at once by O-O (the rook lands on f1); Shredder's field.
constexpr const char* CastlingMates = "4rkr1/4p1p1/8/8/8/8/P7/5K1R w H - 0 1";
// Both sides may castle either way; on the queen's side the king stays on
// c1 (c8) and only the rook moves.
constexpr const char* KingsOnC = "1rk3r1/pppppppp/8/8/8/8/PPPPPPPP/1RK3R1 w GBgb - 0 1";

// The lines meant for the GUI of an xboard session running script, quitting
// once the output holds awaited.
std::vector<std::string> xboard(const std::string& script, const std::string& awaited) {
    const std::string input = "xboard\nprotover 2\n" + script;
    RunOptions options;
    options.holds.push_back(Hold{awaited, input.size()});
    const auto run = runEngineWith(input + "quit\n", options);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    std::vector<std::string> out;
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#' && !line.starts_with("feature ") && line != "Chess") out.push_back(line);
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The legal move that xboard's text names in pos (castling only as O-O or
// O-O-O), or none.
chess::Move xboardMove(const chess::Position& pos, const std::string& text) {
    chess::MoveList legal;
    chess::generateLegal(pos, legal);
    for (const chess::Move m : legal) {
        const bool castling = m.kind() == chess::MoveKind::Castling;
        if (text == (castling ? (m.to() > m.from() ? "O-O" : "O-O-O") : chess::moveToText(pos, m))) return m;
    }
    return chess::NoMove;
}

// The set-up with the moves played; fails the test on an illegal one.
chess::Position after(const std::string& fen, const std::vector<std::string>& moves) {
    chess::Position pos;
    pos.setChess960(true);
    EXPECT_TRUE(pos.setFen(fen)) << fen;
    for (const std::string& text : moves) {
        const chess::Move m = xboardMove(pos, text);
        EXPECT_FALSE(m.isNone()) << text << " in " << pos.fen();
        if (m.isNone()) break;
        pos.makeMove(m);
    }
    return pos;
}

std::vector<std::string> engineMoves(const std::vector<std::string>& out) {
    std::vector<std::string> moves;
    for (const std::string& line : out)
        if (line.starts_with("move ")) moves.push_back(line.substr(5));
    return moves;
}

// ---------------------------------------------------------------------------
// Exchanges with exact answers

struct ExchangeCase {
    const char* name;
    std::string script;
    const char* awaited;
    std::vector<std::string> answers;  // in this order among the GUI's lines
};

class FrcExchange : public ::testing::TestWithParam<ExchangeCase> {};

TEST_P(FrcExchange, AnswersAsXboardExpects) {
    const ExchangeCase& c = GetParam();
    const auto out = xboard(c.script, c.awaited);
    std::size_t next = 0;
    for (const std::string& line : out)
        if (next < c.answers.size() && line == c.answers[next]) ++next;
    EXPECT_EQ(next, c.answers.size()) << "missing: " << (next < c.answers.size() ? c.answers[next] : "")
                                      << "\nin:\n" << joined(out);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, FrcExchange,
    ::testing::Values(
        ExchangeCase{"refusedInClassicMode",
                     "new\nvariant fischerandom\nusermove O-O\nping 1\n",
                     "pong 1",
                     {"tellusererror Fischer Random needs the option Mode=Strong", "Illegal move: O-O", "pong 1"}},
        ExchangeCase{"otherVariantsUnsupported", "new\nvariant crazy\x01house\nping 1\n", "pong 1",
                     {"Error (unsupported variant): crazy?house", "pong 1"}},
        ExchangeCase{"illegalMovesAndPositions",
                     Frc + "usermove e2e5\nO-O\nsetboard 8/8/8 w - - 0 1\nping 1\n", "pong 1",
                     {"Illegal move: e2e5", "Illegal move: O-O", "tellusererror Illegal position", "pong 1"}},
        ExchangeCase{"engineMatesByCastling",
                     Frc + "setboard " + CastlingMates + "\nsd 4\ngo\n", "{White mates}",
                     {"move O-O", "1-0 {White mates}"}},
        ExchangeCase{"userMatesByCastlingWithTheOutermostRook",
                     Frc + "setboard 4rkr1/4p1p1/8/8/8/8/P7/5K1R w K - 0 1\nsd 4\nusermove O-O\n",
                     "{White mates}", {"1-0 {White mates}"}},
        ExchangeCase{"repetitionClaimed",
                     Frc + "force\ng1f3\ng8f6\nf3g1\nf6g8\ng1f3\ng8f6\nf3g1\nf6g8\nsd 2\ngo\n", "{Draw",
                     {"1/2-1/2 {Draw by repetition}"}},
        ExchangeCase{"classicModeChosenDuringTheGame",
                     Frc + "force\nusermove e2e4\noption Mode=Classic\ngo\nping 1\n", "pong 1",
                     {"tellusererror Fischer Random needs the option Mode=Strong", "pong 1"}},
        ExchangeCase{"newReturnsToNormalChess",
                     Frc + "new\nforce\nusermove O-O\nping 1\n", "pong 1", {"Illegal move: O-O", "pong 1"}}),
    [](const ::testing::TestParamInfo<ExchangeCase>& param) { return std::string(param.param.name); });

// ---------------------------------------------------------------------------
// Games checked move by move

TEST(FrcGame, TheEngineAnswersCastlingWithALegalMove) {
    for (const char* castling : {"O-O", "O-O-O"}) {
        const auto out = xboard(Frc + "setboard " + KingsOnC + "\nsd 3\nusermove " + castling + "\n", "\nmove ");
        const auto moves = engineMoves(out);
        ASSERT_EQ(moves.size(), 1u) << joined(out);
        after(KingsOnC, {castling, moves[0]});
    }
}

TEST(FrcGame, TakesMovesBackAndPlaysOnFromThere) {
    const auto out = xboard(Frc + "setboard " + KingsOnC + "\nforce\ne2e4\ne7e5\nO-O\nundo\nremove\ne2e4\nsd 2\ngo\n",
                            "\nmove ");
    const auto moves = engineMoves(out);
    ASSERT_EQ(moves.size(), 1u) << joined(out);
    after(KingsOnC, {"e2e4", moves[0]});
    for (const std::string& line : out) EXPECT_FALSE(line.starts_with("Illegal move")) << line;
}

TEST(FrcGame, ThinkingLinesWriteCastlingAsXboardDoes) {
    const auto out = xboard(Frc + "setboard " + CastlingMates + "\npost\nsd 3\ngo\n", "{White mates}");
    std::vector<std::string> thinking;
    for (const std::string& line : out)
        if (line.starts_with("3 ")) thinking.push_back(line);
    ASSERT_EQ(thinking.size(), 1u) << joined(out);
    EXPECT_TRUE(thinking[0].ends_with(" O-O")) << thinking[0];
}

}  // namespace
}  // namespace osprey
