// The position's rules beyond perft: FEN in and out, move text, the
// incremental key against one computed from scratch, exchanges and draws.
#include <gtest/gtest.h>

#include <string>

#include "chess/movegen.h"
#include "chess/notation.h"
#include "chess/position.h"

namespace {

using namespace chess;

// Sets the variant before reading the FEN. A bad FEN is reported, but the position is still
// returned so the test goes on.
Position fromFen(const std::string& fen, bool chess960 = false) {
    Position pos;
    pos.setChess960(chess960);
    EXPECT_TRUE(pos.setFen(fen)) << fen;
    return pos;
}

TEST(Fen, RoundTripsAndRejectsNonsense) {
    for (const char* fen : {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1",
                            "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"})
        EXPECT_EQ(fromFen(fen).fen(), fen);
    Position pos;
    // The bad FENs are: an empty string, seven ranks, no kings, a rank of nine squares, and the
    // side not to move standing in check.
    for (const char* bad : {"", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1", "8/8/8/8/8/8/8/8 w - - 0 1",
                            "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                            "k7/8/8/8/8/8/8/K6r b - - 0 1" /* side not to move in check */})
        EXPECT_FALSE(pos.setFen(bad)) << bad;
}

TEST(Fen, CastlingFieldsShredderAndXFenMeanTheSameRooks) {
    const Position standard = fromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    const Position shredder = fromFen("r3k2r/8/8/8/8/8/8/R3K2R w HAha - 0 1");
    // Both castling spellings must give the same rights, and so the same key.
    EXPECT_EQ(standard.key(), shredder.key());
    // X-FEN: K is the outermost rook on the king's side, a letter the other one.
    const Position xfen = fromFen("1r2k1rr/8/8/8/8/8/8/RR2K2R w KBk - 0 1", true);
    EXPECT_EQ(xfen.castlingRook(castlingIndex(White, true)), makeSquare(7, 0));
    EXPECT_EQ(xfen.castlingRook(castlingIndex(White, false)), makeSquare(1, 0));
    EXPECT_EQ(xfen.castlingRook(castlingIndex(Black, true)), makeSquare(7, 7));
    // When written back in Chess960, castling uses rook-file letters: H and B for White, h for
    // Black.
    EXPECT_EQ(xfen.fen(), "1r2k1rr/8/8/8/8/8/8/RR2K2R w HBh - 0 1");
}

TEST(MoveText, CastlingIsKingTwoSquaresOrKingTakesRook) {
    Position pos = fromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    const Move castle = parseMove(pos, "e1g1");
    ASSERT_EQ(castle.kind(), MoveKind::Castling);
    EXPECT_EQ(moveToText(pos, castle), "e1g1");
    // The king moving onto its own rook is read as the same castling move.
    EXPECT_EQ(parseMove(pos, "e1h1"), castle);
    pos.setChess960(true);
    // Once Chess960 is on, the same move is written as the king taking its rook.
    EXPECT_EQ(moveToText(pos, castle), "e1h1");
    EXPECT_EQ(parseMove(pos, "e1c1"), parseMove(pos, "e1a1"));
    // Under-promotions are moves of their own, and nonsense is no move.
    const Position promo = fromFen("8/P6k/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_EQ(parseMove(promo, "a7a8n").promotion(), Knight);
    // A pawn reaching the last rank needs a piece letter, so a7a8 on its own is no move.
    EXPECT_TRUE(parseMove(promo, "a7a8").isNone());
    EXPECT_TRUE(parseMove(promo, "zz99").isNone());
}

// Plays every legal move several plies deep and compares the incremental key
// with a key computed from the resulting FEN.
void checkKeys(const Position& pos, int depth) {
    MoveList list;
    generateLegal(pos, list);
    for (const Move m : list) {
        // Each move works on a copy, so pos stays unchanged for the next move in the list.
        Position next = pos;
        next.makeMove(m);
        Position fresh;
        fresh.setChess960(pos.chess960());
        // The FEN written after the move is read back into a fresh position, whose key is the
        // reference for the incremental one.
        ASSERT_TRUE(fresh.setFen(next.fen())) << next.fen();
        ASSERT_EQ(next.key(), fresh.key()) << pos.fen() << " " << moveToText(pos, m);
        ASSERT_EQ(next.pawnKey(), fresh.pawnKey());
        // A failed ASSERT returns only from this call, but the test is still marked failed.
        if (depth > 1) checkKeys(next, depth - 1);
    }
}

TEST(Zobrist, IncrementalKeyMatchesKeyFromScratch) {
    checkKeys(fromFen("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"), 2);
    checkKeys(fromFen("r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"), 3);
    checkKeys(fromFen("bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9", true), 3);
}

struct SeeCase {
    const char* fen;
    const char* move;
    int threshold;
    bool atLeast;
};

TEST(Exchange, CountsTheWholeSequence) {
    // In the last case the rook takes on d5, the e6 pawn retakes, and the queen behind the rook
    // does not win the material back.
    const SeeCase cases[] = {
        {"1k1r4/1pp4p/p7/4p3/8/P5P1/1PP4P/2K1R3 w - - 0 1", "e1e5", 100, true},   // pawn, undefended
        {"1k1r3q/1ppn3p/p4b2/4p3/8/P2N2P1/1PP1R1BP/2K1Q3 w - - 0 1", "d3e5", 0, false},  // knight for pawn
        {"4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", 100, true},
        {"4k3/8/4p3/3p4/8/8/8/3QK3 w - - 0 1", "d1d5", 0, false},
        {"4k3/8/4p3/3p4/8/8/3R4/3QK3 w - - 0 1", "d2d5", 0, false},
    };
    for (const SeeCase& c : cases) {
        const Position pos = fromFen(c.fen);
        const Move m = parseMove(pos, c.move);
        ASSERT_FALSE(m.isNone()) << c.fen;
        // seeAtLeast asks whether the whole exchange started by the move gains at least the
        // threshold. These cases treat 100 as a pawn's worth.
        EXPECT_EQ(pos.seeAtLeast(m, c.threshold), c.atLeast) << c.fen << " " << c.move;
    }
}

TEST(Draws, InsufficientMaterial) {
    // King and knight, or same-coloured bishops, count as insufficient. Two knights,
    // opposite-coloured bishops or a pawn do not.
    EXPECT_TRUE(fromFen("8/8/8/4k3/8/8/8/4K3 w - - 0 1").insufficientMaterial());
    EXPECT_TRUE(fromFen("8/8/8/4k3/8/8/8/4KN2 w - - 0 1").insufficientMaterial());
    EXPECT_TRUE(fromFen("8/8/2b5/4k3/8/8/8/4KB2 w - - 0 1").insufficientMaterial());  // bishops on one colour
    EXPECT_FALSE(fromFen("8/8/1b6/4k3/8/8/8/4KB2 w - - 0 1").insufficientMaterial());
    EXPECT_FALSE(fromFen("8/8/8/4k3/8/8/8/3NKN2 w - - 0 1").insufficientMaterial());
    EXPECT_FALSE(fromFen("8/8/8/4k3/8/8/4P3/4K3 w - - 0 1").insufficientMaterial());
}

}  // namespace
