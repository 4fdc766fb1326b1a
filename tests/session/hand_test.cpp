// The game in hand: a position a protocol gives is played by the rules of
// the engine that thinks, the record follows it where the classic rules can
// hold it, and moves and take-backs keep the two in step.
#include <gtest/gtest.h>

#include <string>

#include "game/fen.h"
#include "session/hand.h"
#include "session/options.h"
#include "session/record.h"
#include "support/named_case.h"
#include "support/position.h"

namespace osprey {
namespace {

// Placement, side to move and castling: the two writers differ on an en
// passant square that no pawn can take.
std::string placement(const std::string& fen) {
    std::size_t end = 0;
    for (int field = 0; field < 3; ++field) end = fen.find(' ', end) + 1;
    return fen.substr(0, end - 1);
}

std::string recordFen() {
    char out[FenBufferSize];
    writeFen(gameRecord.current, out);
    return placement(out);
}

std::string handFen() { return placement(gameInHand().fen()); }

struct GivenCase {
    const char* name;
    int mode;
    const char* fen;  // "": the start position
    const char* moves;
    bool accepted;
    bool why;         // a reason for a refused FEN
    const char* bad;  // the refused move, or ""
    bool inStep;
    const char* after;  // the game's FEN when accepted
};

class HandGiven : public ::testing::TestWithParam<GivenCase> {
protected:
    void SetUp() override { prepareEngine(); }
    void TearDown() override { setOption(OptionId::Mode, ClassicMode); }
};

TEST_P(HandGiven, IsPlayedByTheRulesOfTheEngineThatThinks) {
    const GivenCase& c = GetParam();
    ASSERT_TRUE(setOption(OptionId::Mode, c.mode));
    startHandGame(White);
    ASSERT_TRUE(playHandMove("e2e4"));
    const std::string before = handFen();
    const char* why = nullptr;
    std::string_view bad;
    EXPECT_EQ(setUpHandGame(c.fen, c.moves, &why, &bad), c.accepted);
    EXPECT_EQ(why != nullptr, c.why);
    EXPECT_EQ(std::string(bad), c.bad);
    if (!c.accepted) {
        EXPECT_EQ(handFen(), before);  // nothing changes
        EXPECT_EQ(recordFen(), before);
        return;
    }
    EXPECT_EQ(handFen(), placement(c.after));
    EXPECT_EQ(recordInStep(), c.inStep);
    if (c.inStep) {
        EXPECT_EQ(recordFen(), placement(c.after));
    }
}

constexpr const char* AfterCastling = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4";
constexpr const char* Castles = "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1";
constexpr const char* Chess960 = "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9";

INSTANTIATE_TEST_SUITE_P(
    Cases, HandGiven,
    ::testing::Values(
        GivenCase{"classicStart", ClassicMode, "", "e2e4 e7e5", true, false, "", true,
                  "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2"},
        GivenCase{"strongStart", StrongMode, "", "e2e4 e7e5", true, false, "", true,
                  "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2"},
        GivenCase{"classicCastles", ClassicMode, "", Castles, true, false, "", true, AfterCastling},
        GivenCase{"strongCastles", StrongMode, "", Castles, true, false, "", true, AfterCastling},
        GivenCase{"classicIllegalMove", ClassicMode, "", "e2e4 e7e6 e4e6", false, false, "e4e6", true, ""},
        GivenCase{"strongIllegalMove", StrongMode, "", "e2e4 e7e6 e4e6", false, false, "e4e6", true, ""},
        GivenCase{"classicBadFen", ClassicMode, "8/8/8/8/8/8/8/8 w - - 0 1", "", false, true, "", true, ""},
        GivenCase{"strongBadFen", StrongMode, "rnbqkbnr/pppppppp/8 w", "", false, true, "", true, ""},
        // A Chess960 set-up the classic rules cannot hold: the strong engine
        // plays it, the record stays out of step (no built-in book).
        GivenCase{"strongChess960", StrongMode, Chess960, "a3a4", true, false, "", false,
                  "bqnb1rkr/pp3ppp/3ppn2/2p5/P4P2/3P4/NPP1P1PP/BQ1BNRKR b KQkq - 0 9"}),
    ::testing::PrintToStringParamName());

TEST(Hand, MovesAndTakeBacksKeepTheRecordInStep) {
    prepareEngine();
    startHandGame(Black);
    for (const char* move : {"e2e4", "d7d5", "e4d5", "d8d5", "b1c3"}) ASSERT_TRUE(playHandMove(move)) << move;
    EXPECT_FALSE(playHandMove("d5d1"));  // the pawn on d2 stands in the way
    EXPECT_EQ(recordFen(), handFen());
    ASSERT_TRUE(takeBackHandMoves(3));
    EXPECT_EQ(handFen(), "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq");
    EXPECT_EQ(recordFen(), handFen());
    EXPECT_FALSE(takeBackHandMoves(3));
    EXPECT_EQ(gameInHand().history().size(), 2u);
}

}  // namespace
}  // namespace osprey
