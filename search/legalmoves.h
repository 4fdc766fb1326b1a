// The legal moves of a side on the Board, in the generator's naming (an en
// passant capture is a sideways step onto the captured pawn). The walk
// borrows the search frame's depth-2 list; each move is made, tested for a
// king left attacked and taken back, and counted in nodeCount as the search
// counts its moves.
#pragma once

#include "board/types.h"

namespace osprey {

class LegalMoves {
public:
    // Generates side's moves.
    explicit LegalMoves(Side side);
    // The next legal move, false when there is none left.
    bool next(Square* from, Square* to);
    // Whether from -> to is among the moves and legal (makes that move alone).
    bool includes(Square from, Square to);

private:
    bool legalAt(int entry);

    Side side_;
    int entry_ = 0;
};

}  // namespace osprey
