// Zobrist keys and the board hash.
#include <gtest/gtest.h>

#include <cstdlib>

#include "board/board.h"
#include "hash/zobrist.h"

namespace osprey {
namespace {

// Every key must lie strictly below this, since each is built from 63 drawn bits and bit 63 stays
// clear.
constexpr PositionHash KeyLimit = PositionHash{1} << 63;
// Six kinds times every square, so side 1's first key is drawn at this index.
constexpr int KeysPerSide = 6 * SquareCount;

// The n-th 63-bit key drawn after srand(seed), rebuilt bit by bit.
PositionHash nthKeyAfterSeed(int seed, int n) {
    // The seed is cast to unsigned, so a negative seed such as -17 wraps to a large unsigned value
    // before seeding.
    std::srand(static_cast<unsigned>(seed));
    PositionHash key = 0;
    // Each pass spends 63 rand calls, so the key returned is built from calls 63n+1 to 63n+63; n =
    // 1 uses calls 64 to 126.
    for (int i = 0; i <= n; ++i) {
        // Reset on every pass so only the last 63 draws remain in the result.
        key = 0;
        // The earliest draw is shifted up the furthest and ends in bit 62.
        for (int bit = 0; bit < 63; ++bit) key = (key << 1) | static_cast<PositionHash>(std::rand() & 1);
    }
    return key;
}

TEST(ZobristKeys, AreBelowTwoToThe63AndReproducibleFromASeed) {
    initZobristWithSeed(7);
    static PositionHash first[2][6][SquareCount];
    bool anyTopBitUsed = false;
    for (int side = 0; side < 2; ++side) {
        for (int kind = 0; kind < 6; ++kind) {
            for (Square s = 0; s < SquareCount; ++s) {
                const PositionHash key = pieceKeys[side][kind][s];
                EXPECT_LT(key, KeyLimit);
                // A key is below 2^63, so a non-zero shift by 62 means bit 62 is set.
                anyTopBitUsed = anyTopBitUsed || (key >> 62) != 0;
                first[side][kind][s] = key;
            }
        }
    }
    for (Square s = 0; s < SquareCount; ++s) EXPECT_LT(enPassantKeys[s], KeyLimit);
    EXPECT_TRUE(anyTopBitUsed);  // bit 62 is a drawn bit, not always clear

    // Reseeding with the same seed must give every key again; ASSERT stops at the first mismatch.
    initZobristWithSeed(7);
    for (int side = 0; side < 2; ++side) {
        for (int kind = 0; kind < 6; ++kind) {
            for (Square s = 0; s < SquareCount; ++s) {
                ASSERT_EQ(pieceKeys[side][kind][s], first[side][kind][s]);
            }
        }
    }
    initZobristWithSeed(8);
    // Only the first key is compared between the two seeds.
    EXPECT_NE(pieceKeys[0][0][0], first[0][0][0]);
}

TEST(ZobristKeys, AreDrawnSideThenKindThenSquareThenEnPassant) {
    constexpr int Seed = -17;  // a negative clock remainder is a valid seed
    initZobristWithSeed(Seed);
    EXPECT_EQ(pieceKeys[0][0][0], nthKeyAfterSeed(Seed, 0));
    EXPECT_EQ(pieceKeys[0][0][1], nthKeyAfterSeed(Seed, 1));
    // Index SquareCount is the first key of side 0's second kind, just after a full run of squares
    // for kind 0.
    EXPECT_EQ(pieceKeys[0][1][0], nthKeyAfterSeed(Seed, SquareCount));
    EXPECT_EQ(pieceKeys[1][0][0], nthKeyAfterSeed(Seed, KeysPerSide));
    EXPECT_EQ(pieceKeys[1][5][63], nthKeyAfterSeed(Seed, 2 * KeysPerSide - 1));
    // The en passant keys follow straight after the last piece key, at index 2 * KeysPerSide.
    EXPECT_EQ(enPassantKeys[0], nthKeyAfterSeed(Seed, 2 * KeysPerSide));
    EXPECT_EQ(enPassantKeys[63], nthKeyAfterSeed(Seed, 2 * KeysPerSide + 63));
}

TEST(ZobristKeys, FirstRandResultDecidesBit62OfTheFirstKey) {
    for (int seed : {1, 2, 3, 500, -1000}) {
        std::srand(static_cast<unsigned>(seed));
        // rand never returns a negative value, so % 2 takes the same low bit the helper uses; the
        // first draw becomes bit 62.
        const PositionHash firstBit = static_cast<PositionHash>(std::rand() % 2);
        initZobristWithSeed(seed);
        EXPECT_EQ(pieceKeys[0][0][0] >> 62, firstBit) << "seed " << seed;
    }
}

TEST(ZobristKeys, PieceKeyTreatsAnyNonZeroSideAsTheEngine) {
    initZobristWithSeed(3);
    EXPECT_EQ(pieceKey(1, Knight, 10), pieceKeys[1][1][10]);
    // Side 5 gives the same key as side 1.
    EXPECT_EQ(pieceKey(5, Knight, 10), pieceKeys[1][1][10]);
    EXPECT_EQ(pieceKey(0, King, 60), pieceKeys[0][5][60]);
}

class BoardHashTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes every hash in these tests reproducible.
        initZobristWithSeed(11);
        fillPieceKindTables();
        setUpBoard();
    }
};

TEST_F(BoardHashTest, EmptyBoardHashesToZero) {
    for (Square s = 0; s < SquareCount; ++s) clearSquare(s);
    // With no pieces the hash is an XOR of no keys, which is zero.
    EXPECT_EQ(boardHash(), 0u);
}

TEST_F(BoardHashTest, MovesAndCapturesChangeTheHashByTheirKeys) {
    const PositionHash start = boardHash();

    // 52 -> 36 with the en passant square 44.
    clearSquare(52);
    putPiece(36, HumanSide, Pawn);
    setEnPassantSquare(44);
    const PositionHash afterDoubleStep = boardHash();
    EXPECT_EQ(afterDoubleStep, start ^ pieceKey(0, Pawn, 52) ^ pieceKey(0, Pawn, 36) ^
                                   enPassantKey(44));

    // Knight 1 -> 18 clears the en passant square.
    clearEnPassantSquare();
    clearSquare(1);
    putPiece(18, EngineSide, Knight);
    const PositionHash afterKnight = boardHash();
    EXPECT_EQ(afterKnight, afterDoubleStep ^ enPassantKey(44) ^ pieceKey(1, Knight, 1) ^
                               pieceKey(1, Knight, 18));

    // Knight takes the pawn on 36: the pawn's key leaves, the knight's moves.
    clearSquare(18);
    // Putting the knight on the pawn's square replaces the pawn, so the pawn's key leaves the
    // hash.
    putPiece(36, EngineSide, Knight);
    EXPECT_EQ(boardHash(), afterKnight ^ pieceKey(0, Pawn, 36) ^ pieceKey(1, Knight, 18) ^
                               pieceKey(1, Knight, 36));
}

TEST_F(BoardHashTest, SameKindOnSameSquareHashesDifferentlyPerSide) {
    for (Square s = 0; s < SquareCount; ++s) clearSquare(s);
    putPiece(27, HumanSide, Queen);
    const PositionHash human = boardHash();
    // The side 1 queen replaces the side 0 queen, so the hash becomes that one key alone.
    putPiece(27, EngineSide, Queen);
    EXPECT_NE(boardHash(), human);
    EXPECT_EQ(boardHash(), pieceKey(1, Queen, 27));
}

}  // namespace
}  // namespace osprey
