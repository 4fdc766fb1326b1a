/*
 * Puts a real-coordinate Position onto the global Board, and uses that layout to answer check
 * questions about any position.
 */
#include "game/layout.h"

#include "board/board.h"
#include "movegen/movegen.h"

namespace osprey {

void layOutPosition(const Position& p, Colour engineColour) {
    // When the engine is white the ranks are mirrored, because the engine's pieces belong on row
    // 0, which real numbering gives to black's home rank.
    const int flipped = engineColour == White ? 1 : 0;
    setHumanIsBlack(flipped);
    for (Square real = 0; real < SquareCount; ++real) {
        const Square s = flipped ? mirrorRank(real) : real;
        if (p.kind[real] == Empty) {
            clearSquare(s);
        } else {
            putPiece(s, p.colour[real] == engineColour ? EngineSide : HumanSide, p.kind[real]);
        }
    }
    if (p.enPassant == NoSquare) {
        clearEnPassantSquare();
    } else {
        setEnPassantSquare(flipped ? mirrorRank(p.enPassant) : p.enPassant);
    }
    const Colour human = otherColour(engineColour);
    setCastleKingSideRight((p.castling & castlingRight(human, true)) != 0 ? 1 : 0);
    setCastleQueenSideRight((p.castling & castlingRight(human, false)) != 0 ? 1 : 0);
    setEngineMove(NoSquare, NoSquare);
}

bool colourInCheck(const Position& p, Colour c) {
    // The whole Board is saved and restored; laying out with white as the engine makes white
    // EngineSide.
    const Board saved = board;
    layOutPosition(p, White);
    const int checked = inCheck(c == White ? EngineSide : HumanSide);
    board = saved;
    return checked != 0;
}

}  // namespace osprey
