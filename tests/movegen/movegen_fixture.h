// Shared set-up for the move generation tests: an empty board with the
// piece-kind and move tables built, a clean search frame and fresh history.
#pragma once

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "board/board.h"
#include "movegen/movegen.h"
#include "movegen/ordering.h"
#include "movegen/tables.h"
#include "search/frame.h"

namespace osprey::testing {

using Move = std::tuple<int, int, int>;  // from, to, special
using Moves = std::vector<Move>;

class MovegenTest : public ::testing::Test {
protected:
    void SetUp() override {
        fillPieceKindTables();
        buildMoveTables();
        clearHistory();
        clearBoard();
        currentDepth = 0;
        for (int d = 0; d < DepthSlots; ++d) {
            nodeEnPassant[d] = NoSquare;
            firstFrom[d] = NoSquare;
            firstTo[d] = NoSquare;
        }
    }

    static void clearBoard() {
        for (Square s = 0; s < SquareCount; ++s) clearSquare(s);
        clearEnPassantSquare();
    }

    // Generates at the given depth and returns the list as (from, to, special).
    static Moves generate(Side side, int depth, Square first = NoSquare, Square firstTarget = NoSquare) {
        currentDepth = depth;
        generateMoves(side, first, firstTarget);
        return listAt(depth);
    }

    static Moves listAt(int depth) {
        Moves moves;
        for (int k = 0; listFrom[depth][k] != ListEnd; ++k) {
            moves.emplace_back(listFrom[depth][k], listTo[depth][k], listSpecial[depth][k]);
        }
        return moves;
    }

    static Moves movesFrom(const Moves& moves, Square from) {
        Moves picked;
        for (const Move& m : moves) {
            if (std::get<0>(m) == from) picked.push_back(m);
        }
        return picked;
    }
};

}  // namespace osprey::testing
