// The SAN reader and writer on positions set up to need each rule: castling,
// promotions, en passant, the three kinds of disambiguation, a pin that
// settles an ambiguity, check and mate marks, and texts to refuse.
#include <gtest/gtest.h>

#include "chess/movegen.h"
#include "chess/notation.h"
#include "common/san.h"
#include "support/named_case.h"

namespace osprey {
namespace {

// One SAN text to read in the position fen; an empty move marks a text parseSan must refuse.
struct SanCase {
    const char* name;
    const char* fen;
    const char* text;
    const char* move;     // the move in coordinates, or "" when the text is refused
    const char* written;  // the writer's text for that move ("" when refused)
};

constexpr const char* Castles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
constexpr const char* Promotes = "3r4/4P3/8/8/8/8/k7/4K3 w - - 0 1";
// Knights on b1 and f1 both reach d2, so only the file tells them apart.
constexpr const char* Knights = "4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1";
// Rooks on a5 and a1 share a file and both reach a3, so the rank is needed.
constexpr const char* Rooks = "4k3/8/8/R7/8/8/8/R3K3 w - - 0 1";
// Queens on e4, h4 and h1 all reach e1: file h leaves h4 and h1, rank 4 leaves e4 and h4, so only
// the square h4 names one.
constexpr const char* Queens = "8/8/k7/8/4Q2Q/8/8/K6Q w - - 0 1";
// The bishop on b4 pins the d2 knight to the king on e1, so only g1 can go to f3 and the text
// needs no file.
constexpr const char* Pinned = "4k3/8/8/8/1b6/8/3N4/4K1N1 w - - 0 1";
constexpr const char* Scholar = "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4";
constexpr const char* Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

const SanCase SanCases[] = {
    {"KingSide", Castles, "O-O", "e1g1", "O-O"},
    {"KingSideWithZeros", Castles, "0-0", "e1g1", "O-O"},
    {"QueenSide", Castles, "O-O-O", "e1c1", "O-O-O"},
    {"BlackQueenSideWithZeros", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "0-0-0", "e8c8", "O-O-O"},
    {"CastlingWithoutTheRight", "r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", "O-O", "", ""},
    {"PromotionWithEquals", Promotes, "e8=Q", "e7e8q", "e8=Q"},
    {"PromotionWithoutEquals", Promotes, "e8Q", "e7e8q", "e8=Q"},
    {"UnderPromotion", Promotes, "e8=N", "e7e8n", "e8=N"},
    {"CapturePromotion", Promotes, "exd8=R", "e7d8r", "exd8=R"},
    {"PromotionWithoutPiece", Promotes, "e8", "", ""},
    {"PromotionToKing", Promotes, "e8=K", "", ""},
    {"EnPassant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2", "exd6", "e5d6", "exd6"},
    {"FileTellsApart", Knights, "Nbd2", "b1d2", "Nbd2"},
    {"AmbiguousKnights", Knights, "Nd2", "", ""},
    {"RankTellsApart", Rooks, "R1a3", "a1a3", "R1a3"},
    {"SquareTellsApart", Queens, "Qh4e1", "h4e1", "Qh4e1"},
    {"FileLeavesTwo", Queens, "Qhe1", "", ""},
    {"RankLeavesTwo", Queens, "Q4e1", "", ""},
    {"PinSettlesIt", Pinned, "Nf3", "g1f3", "Nf3"},
    {"PinnedPieceNamed", Pinned, "Ndf3", "", ""},
    {"Check", "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "Bb5+", "f1b5", "Bb5+"},
    {"CheckLeftOut", "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "Bb5", "f1b5", "Bb5+"},
    {"Mate", Scholar, "Qxf7#", "h5f7", "Qxf7#"},
    {"MateWithGlyphs", Scholar, "Qxf7#!!", "h5f7", "Qxf7#"},
    {"Glyphs", Start, "e4?!", "e2e4", "e4"},
    {"PawnNamed", Start, "Pe4", "e2e4", "e4"},
    {"Illegal", Start, "e5", "", ""},
    {"KingIntoNowhere", Start, "Ke2", "", ""},
    {"CaptureOfNothing", Start, "Nxf3", "", ""},
    {"LowercasePiece", Start, "nf3", "", ""},
    {"Garbage", Start, "Nf3x", "", ""},
};

class SanTest : public ::testing::TestWithParam<SanCase> {};

TEST_P(SanTest, ReadsTheMoveAndWritesItBack) {
    const SanCase& c = GetParam();
    chess::Position pos;
    ASSERT_TRUE(pos.setFen(c.fen));
    const chess::Move move = records::parseSan(pos, c.text);
    // A refused text must give no move; the message shows what was read instead.
    if (*c.move == '\0') {
        EXPECT_TRUE(move.isNone()) << chess::moveToText(pos, move);
        return;
    }
    ASSERT_FALSE(move.isNone());
    EXPECT_EQ(chess::moveToText(pos, move), c.move);
    // The writer gives one form: O rather than 0, = before the piece, no P and no glyphs, and the
    // check mark added when the text left it out.
    EXPECT_EQ(records::moveToSan(pos, move), c.written);
}

// Test names come from each case's name field.
INSTANTIATE_TEST_SUITE_P(Texts, SanTest, ::testing::ValuesIn(SanCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Every legal move's text reads back as that move, in positions with
// castling, promotions, en passant and pins on both sides.
TEST(SanRoundTrip, EveryLegalMoveReadsBackFromItsText) {
    for (const char* fen : {Start, Castles, Promotes, Queens, Pinned, Scholar,
                            "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
                            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"}) {
        chess::Position pos;
        ASSERT_TRUE(pos.setFen(fen)) << fen;
        chess::MoveList list;
        chess::generateLegal(pos, list);
        // Every legal move's written SAN must read back as the same move, so writer and reader
        // agree on disambiguation, checks and special moves.
        for (const chess::Move m : list)
            EXPECT_EQ(records::parseSan(pos, records::moveToSan(pos, m)), m)
                << fen << " " << chess::moveToText(pos, m) << " " << records::moveToSan(pos, m);
    }
}

}  // namespace
}  // namespace osprey
