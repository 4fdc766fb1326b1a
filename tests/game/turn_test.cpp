// The turn driver on set-up positions: the human's move checked (castling and
// en passant included) and applied, the engine's reply, and check, mate and
// stalemate for both sides. The book is off, the search at fixed depth 3.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/board.h"
#include "game/turn.h"
#include "engine/display.h"
#include "search/options.h"
#include "search/alphabeta.h"
#include "support/capture_stdout.h"
#include "support/position.h"
#include "support/named_case.h"

namespace osprey {
namespace {

// Turns a square name into the board index: "e2" gives 4 + 8*6 = 52, a8 is 0 and h1 is 63.
Square sq(const char* text) { return (text[0] - 'a') + 8 * ('8' - text[1]); }

class TurnTest : public ::testing::Test {
protected:
    // Each test gets a freshly prepared engine with iterative deepening off, so every search goes
    // to depth 3.
    void SetUp() override {
        prepareEngine();
        iterativeDeepeningEnabled = 0;
        searchDepth = 3;
    }
    static const Outcome& play(const char* from, const char* to) { return playTurn(sq(from), sq(to)); }
    // Collects what printOutcome writes to standard output.
    static std::string printed(const Outcome& o) {
        return testsupport::captureStdout([&] { printOutcome(o); });
    }
    // Compares the live board with a byte copy taken earlier.
    static bool boardEquals(const Board& before) { return std::memcmp(&before, &board, sizeof board) == 0; }
};

TEST_F(TurnTest, LegalMoveIsAppliedAndTheEngineReplies) {
    const Outcome& o = play("e2", "e4");
    EXPECT_EQ(o.status, StatusNone);
    // A non-negative outcomeFrom shows that the engine moved.
    ASSERT_GE(o.outcomeFrom, 0);
    EXPECT_EQ(sideAt(o.outcomeTo), EngineSide) << "the reply stands on its square";
    EXPECT_EQ(kindAt(sq("e4")), Pawn);
    EXPECT_EQ(sideAt(sq("e4")), HumanSide);
}

TEST_F(TurnTest, IllegalMovesChangeNothing) {
    Board before;
    std::memcpy(&before, &board, sizeof board);
    // Each is refused for its own reason: e2e5 crosses three rows, e7e5 moves an engine pawn, e3
    // is empty, g1g3 is no knight jump, and e2 holds the human's own pawn. A refused move gets no
    // engine reply, so the same start position serves every pair.
    for (auto [from, to] : {std::pair{"e2", "e5"}, {"e7", "e5"}, {"e3", "e4"}, {"g1", "g3"}, {"e1", "e2"}}) {
        const Outcome& o = play(from, to);
        EXPECT_EQ(o.status, StatusIllegal) << from << to;
        EXPECT_LT(o.outcomeFrom, 0);
        EXPECT_TRUE(boardEquals(before)) << from << to;
    }
    // The printout of a refused move has no move line, only the notice followed by the side line.
    const std::string text = printed(play("e2", "e5"));
    EXPECT_EQ(text.find("move "), std::string::npos);
    EXPECT_NE(text.find("# Illegal Move\n# Human is white\n\n"), std::string::npos);
}

TEST_F(TurnTest, MoveIntoCheckIsIllegal) {
    // The engine rook on e2 covers both the e-file and rank 2 around the king on d1.
    loadPosition("4k3/8/8/8/8/8/4r3/3K4 w - - 0 1");
    EXPECT_EQ(play("d1", "e1").status, StatusIllegal) << "e1 is on the rook's file";
    EXPECT_EQ(play("d1", "d2").status, StatusIllegal) << "d2 is on the rook's rank";
}

// White's e5 pawn beside the black pawn that has just come to d5 from d7;
// black's d-pawn is blocked by the white knight on d4.
constexpr const char* EnPassantChance = "4k3/8/8/3pP3/3N4/8/8/4K3 w - d6 0 1";

TEST_F(TurnTest, EnPassantIsTakenWhileTheChanceLasts) {
    loadPosition(EnPassantChance);
    // d6 is empty, so only the position's en passant square d6 makes this a capture, and the pawn
    // on d5 behind it must go.
    const Outcome& o = play("e5", "d6");
    EXPECT_NE(o.status, StatusIllegal);
    EXPECT_EQ(sideAt(sq("d5")), NoSide) << "the captured pawn is gone";
    EXPECT_EQ(kindAt(sq("d6")), Pawn);
    EXPECT_EQ(sideAt(sq("d6")), HumanSide);
}

TEST_F(TurnTest, EnPassantChanceLapsesAfterOneTurn) {
    loadPosition(EnPassantChance);
    // After the king move the engine replies, but its d-pawn is blocked, so d5 still holds a pawn
    // and the capture fails only because the chance has lapsed.
    ASSERT_NE(play("e1", "f1").status, StatusIllegal);
    ASSERT_EQ(kindAt(sq("d5")), Pawn) << "the blocked pawn is still there";
    EXPECT_EQ(play("e5", "d6").status, StatusIllegal);
}

TEST_F(TurnTest, SidewaysStepOntoTheEnPassantPawnIsRefused) {
    loadPosition(EnPassantChance);
    Board before;
    std::memcpy(&before, &board, sizeof board);
    // A sideways step onto d5 is no en passant capture, even with d6 as the en passant square.
    EXPECT_EQ(play("e5", "d5").status, StatusIllegal);
    EXPECT_TRUE(boardEquals(before));
}

constexpr const char* ReadyToCastle = "r3k3/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQ - 0 1";

TEST_F(TurnTest, CastlingMovesKingAndRookAndEndsBothRights) {
    loadPosition(ReadyToCastle);
    // Both rights are set by hand before each attempt, whatever the FEN's castling field gives.
    setCastleKingSideRight(1);
    setCastleQueenSideRight(1);
    // King side: the king goes e1 to g1 and the rook h1 to f1, and both rights end.
    ASSERT_NE(play("e1", "g1").status, StatusIllegal);
    EXPECT_EQ(kindAt(sq("g1")), King);
    EXPECT_EQ(kindAt(sq("f1")), Rook);
    EXPECT_EQ(sideAt(sq("e1")), NoSide);
    EXPECT_EQ(sideAt(sq("h1")), NoSide);
    EXPECT_EQ(castleKingSideRight(), 0);
    EXPECT_EQ(castleQueenSideRight(), 0);

    loadPosition(ReadyToCastle);
    setCastleKingSideRight(1);
    setCastleQueenSideRight(1);
    // Queen side: the king goes to c1 and the rook from a1 to d1.
    ASSERT_NE(play("e1", "c1").status, StatusIllegal);
    EXPECT_EQ(kindAt(sq("c1")), King);
    EXPECT_EQ(kindAt(sq("d1")), Rook);
    EXPECT_EQ(sideAt(sq("a1")), NoSide);
}

TEST_F(TurnTest, CastlingAfterADoubleStepClearsTheEnPassantSquare) {
    // Black has just played e7-e5; its king can only step, so the square
    // stays clear through the engine's reply.
    loadPosition("4k3/8/8/4p3/8/8/8/4K2R w K e6 0 1");
    setCastleKingSideRight(1);
    // Castling must clear the e6 square left by Black's double step.
    ASSERT_NE(play("e1", "g1").status, StatusIllegal);
    EXPECT_EQ(enPassantSquare(), NoSquare);
}

struct RefusedCastling {
    const char* name;
    const char* fen;
    const char* to;
};

class CastlingRefusedTest : public TurnTest, public ::testing::WithParamInterface<RefusedCastling> {};

// Each case starts with both rights set, so the refusal comes from the position alone: a rook
// covering f1 or d1, a rook checking e1, or a piece on f1 or b1.
TEST_P(CastlingRefusedTest, IsIllegalAndChangesNothing) {
    const RefusedCastling& c = GetParam();
    loadPosition(c.fen);
    setCastleKingSideRight(1);
    setCastleQueenSideRight(1);
    Board before;
    std::memcpy(&before, &board, sizeof board);
    EXPECT_EQ(play("e1", c.to).status, StatusIllegal) << c.name;
    EXPECT_TRUE(boardEquals(before)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CastlingRefusedTest,
    ::testing::Values(RefusedCastling{"through check", "4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", "g1"},
                      RefusedCastling{"out of check", "4k3/4r3/8/8/8/8/8/R3K2R w KQ - 0 1", "g1"},
                      RefusedCastling{"blocked", "4k3/8/8/8/8/8/8/R3KB1R w KQ - 0 1", "g1"},
                      RefusedCastling{"queen side through check", "4k3/8/8/8/8/8/3r4/R3K2R w KQ - 0 1", "c1"},
                      RefusedCastling{"queen side blocked on b1", "4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", "c1"}));

TEST_F(TurnTest, CapturedCornerRookCannotComeBackByCastling) {
    // The bishop on g2 is one diagonal step from h1. The human moves the a1 rook, which leaves the
    // king-side right standing, and the engine's capture of the h1 rook must then clear it.
    loadPosition("4k3/8/8/8/8/8/6b1/R3K2R w KQ - 0 1");
    setCastleKingSideRight(1);
    // The human moves elsewhere; the engine's bishop takes the rook on h1.
    ASSERT_NE(play("a1", "a2").status, StatusIllegal);
    ASSERT_EQ(sideAt(sq("h1")), EngineSide) << "the engine took the rook";
    EXPECT_EQ(castleKingSideRight(), 0);
}

TEST_F(TurnTest, EngineCheckIsAnnounced) {
    // After the human's quiet move the engine takes the queen with check.
    loadPosition("4r2k/8/8/8/4Q3/8/P7/4K3 w - - 0 1");
    const Outcome& o = play("a2", "a3");
    EXPECT_EQ(o.outcomeFrom, sq("e8"));
    EXPECT_EQ(o.outcomeTo, sq("e4"));
    EXPECT_EQ(o.status, StatusCheck);
    EXPECT_NE(printed(o).find("# Check\n"), std::string::npos);
}

TEST_F(TurnTest, EngineMatesTheHuman) {
    // The pawns on f2, g2 and h2 box in the king on g1, so Rd1 mates along the back rank.
    loadPosition("3r2k1/8/8/8/8/8/P4PPP/6K1 w - - 0 1");
    const Outcome& o = play("a2", "a3");
    EXPECT_EQ(o.status, StatusHumanMated);
    EXPECT_EQ(o.outcomeFrom, sq("d8"));
    EXPECT_EQ(o.outcomeTo, sq("d1"));
    const std::string text = printed(o);
    // rfind at position 0 succeeds only if the text begins with the move line.
    EXPECT_EQ(text.rfind("move d8d1\n", 0), 0u);
    EXPECT_NE(text.find("0-1 {Black mates}\n"), std::string::npos);
}

TEST_F(TurnTest, HumanMatesOrStalematesWithoutASearch) {
    // A sentinel in rootDepth; its staying 99 shows the driver ended the game without starting a
    // search.
    constexpr int Untouched = 99;
    loadPosition("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    rootDepth = Untouched;
    // Ra8 mates the king on g8 behind its own pawns.
    const Outcome& mate = play("a1", "a8");
    EXPECT_EQ(mate.status, StatusEngineMated);
    EXPECT_LT(mate.outcomeFrom, 0);
    EXPECT_EQ(rootDepth, Untouched);
    std::string text = printed(mate);
    EXPECT_EQ(text.find("move "), std::string::npos);
    EXPECT_NE(text.find("1-0 {White mates}\n"), std::string::npos);

    loadPosition("k7/8/8/1Q6/8/8/8/7K w - - 0 1");
    // The queen on b6 covers a7, b7 and b8 while a8 itself is not attacked, so Black has no move.
    const Outcome& stalemate = play("b5", "b6");
    EXPECT_EQ(stalemate.status, StatusDraw);
    EXPECT_EQ(rootDepth, Untouched);
    EXPECT_NE(printed(stalemate).find("1/2-1/2 {Draw}\n"), std::string::npos);
}

TEST_F(TurnTest, EngineFirstWithNoLegalMoveAnnouncesTheEndAndMovesNothing) {
    // Black is to move and already mated, so the engine has nothing to play and the board must
    // stay unchanged.
    loadPosition("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
    Board before;
    std::memcpy(&before, &board, sizeof board);
    const Outcome& o = playTurn(0, 0);
    EXPECT_EQ(o.status, StatusEngineMated);
    EXPECT_LT(o.outcomeFrom, 0);
    EXPECT_TRUE(boardEquals(before));

    // The same stalemate with Black to move ends as a draw.
    loadPosition("k7/8/1Q6/8/8/8/8/7K b - - 0 1");
    EXPECT_EQ(playTurn(0, 0).status, StatusDraw);
}

TEST_F(TurnTest, EngineFirstAsWhiteShowsTheRealBoardFromBlacksSide) {
    // With the human as Black, the engine plays White and moves first.
    setHumanIsBlack(1);
    const Outcome& o = playTurn(0, 0);
    ASSERT_GE(o.outcomeFrom, 0);
    EXPECT_EQ(o.humanIsBlack, 1);
    const std::string text = printed(o);
    EXPECT_EQ(text.rfind("move ", 0), 0u);
    // The engine plays White: its move starts on rank 1 or 2 of the real board.
    EXPECT_TRUE(text[6] == '1' || text[6] == '2') << text;
    // The diagram must contain the row labelled 1 exactly as given, the real first rank seen from
    // Black's side.
    EXPECT_NE(text.find("# 1  BC BN BB BK BQ BB BN BC \n"), std::string::npos) << text;
    EXPECT_NE(text.find("# Human is black\n\n"), std::string::npos);
}

TEST_F(TurnTest, HumanAsBlackMovesAreMirroredOntoTheBoard) {
    setHumanIsBlack(1);
    // The command loop has turned the typed e7e5 (51 -> 35) into 63 - s.
    const Outcome& o = playTurn(63 - 12, 63 - 28);
    EXPECT_NE(o.status, StatusIllegal);
    EXPECT_EQ(kindAt(36), Pawn);
    EXPECT_EQ(sideAt(36), HumanSide);
}

}  // namespace
}  // namespace osprey
