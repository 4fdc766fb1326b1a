#include "eval/eval.h"

#include <array>

#include "board/board.h"

namespace osprey {

std::int32_t squareTable[2][6][SquareCount];

namespace {

using BaseTable = std::array<std::int32_t, SquareCount>;

// Base tables from the owner's point of view, one line per relative rank,
// starting with the owner's back rank (base index = (rank - 1) x 8 + file).

// The far rank is a placeholder: a pawn there is worth a queen, so it is
// filled in from the piece values when the tables are built.
constexpr BaseTable PawnBase = {
    0, 0, 0, 0, 0, 0, 0, 0,  // rank 1
    0, 0, 0, 0, 0, 0, 0, 0,  // rank 2
    0, 0, 1, 1, 1, 0, 0, 0,  // rank 3: c, d and e only
    0, 1, 1, 2, 2, 1, 1, 0,  // rank 4
    0, 1, 1, 2, 2, 1, 1, 0,  // rank 5
    1, 1, 2, 3, 3, 2, 1, 1,  // rank 6
    1, 2, 2, 3, 3, 2, 2, 1,  // rank 7
    0, 0, 0, 0, 0, 0, 0, 0,  // rank 8: promotion, set at build time
};
constexpr int PromotionRankStart = 56;

constexpr BaseTable KnightBase = {
    -1, 0, 0, 0, 0, 0, 0, -1,  // rank 1
    0,  0, 0, 1, 1, 0, 0, 0,   // rank 2
    0,  0, 1, 1, 1, 1, 0, 0,   // rank 3
    0,  1, 1, 2, 2, 1, 1, 0,   // rank 4
    0,  1, 2, 2, 2, 2, 1, 0,   // rank 5
    0,  0, 2, 2, 2, 2, 0, 0,   // rank 6
    0,  0, 0, 1, 1, 0, 0, 0,   // rank 7
    -1, 0, 0, 0, 0, 0, 0, -1,  // rank 8
};

constexpr BaseTable BishopBase = {
    1, 1, 1, 1, 1, 1, 1, 1,  // rank 1
    2, 3, 3, 3, 3, 3, 3, 2,  // rank 2
    2, 3, 3, 3, 3, 3, 3, 2,  // rank 3
    1, 2, 3, 3, 3, 3, 2, 1,  // rank 4
    1, 2, 3, 3, 3, 3, 2, 1,  // rank 5
    1, 3, 3, 3, 3, 3, 3, 1,  // rank 6
    1, 3, 3, 3, 3, 3, 3, 1,  // rank 7
    1, 1, 1, 1, 1, 1, 1, 1,  // rank 8
};

// A rook likes the seventh rank and nothing else.
constexpr BaseTable RookBase = {
    0, 0, 0, 0, 0, 0, 0, 0,  // rank 1
    0, 0, 0, 0, 0, 0, 0, 0,  // rank 2
    0, 0, 0, 0, 0, 0, 0, 0,  // rank 3
    0, 0, 0, 0, 0, 0, 0, 0,  // rank 4
    0, 0, 0, 0, 0, 0, 0, 0,  // rank 5
    0, 0, 0, 0, 0, 0, 0, 0,  // rank 6
    1, 1, 1, 1, 1, 1, 1, 1,  // rank 7
    0, 0, 0, 0, 0, 0, 0, 0,  // rank 8
};

// Queens and kings have no preferred squares.
constexpr BaseTable FlatBase = {};

}  // namespace

void storeSquareTable(PieceKind kind, const std::int32_t* base) {
    assert(kind >= Pawn && kind <= King);
    for (int i = 0; i < SquareCount; ++i) {
        // The engine's pieces start on row 0, so its table is the base table
        // itself; the human's is the same table flipped top to bottom.
        squareTable[EngineSide][kind - 1][i] = base[i];
        squareTable[HumanSide][kind - 1][mirrorRank(i)] = base[i];
    }
}

void buildSquareTables() {
    BaseTable pawn = PawnBase;
    for (int i = PromotionRankStart; i < SquareCount; ++i) {
        pawn[i] = pieceValue[Queen] - pieceValue[Pawn];
    }
    storeSquareTable(Pawn, pawn.data());
    storeSquareTable(Knight, KnightBase.data());
    storeSquareTable(Bishop, BishopBase.data());
    storeSquareTable(Rook, RookBase.data());
    storeSquareTable(Queen, FlatBase.data());
    storeSquareTable(King, FlatBase.data());
}

int fullScore() {
    int score = 0;
    for (Square s = 0; s < SquareCount; ++s) {
        const Side side = sideAt(s);
        if (side == HumanSide) {
            score += pieceValueAt(s) + squareValue(HumanSide, kindAt(s), s);
        } else if (side == EngineSide) {
            score -= pieceValueAt(s) + squareValue(EngineSide, kindAt(s), s);
        }
    }
    return score;
}

}  // namespace osprey
