// Square geometry and square text. Squares run 0..63, 8 x row + file, with
// row 0 the top row of the Board; the text "e2" names the real board's square
// (a8 = 0, h1 = 63) and is mapped by the caller when the human plays black.
#pragma once

#include "board/types.h"

namespace osprey {

constexpr int RowWidth = 8;  // squares in a row, and rows on the board
constexpr Square LastSquare = SquareCount - 1;
// A move of one row: +RowWidth goes toward row 7, -RowWidth toward row 0.
constexpr int RowStep = RowWidth;

constexpr int rowOf(Square s) { return s / RowWidth; }
constexpr int fileOf(Square s) { return s % RowWidth; }
constexpr Square squareAt(int row, int file) { return row * RowWidth + file; }
constexpr bool isOnBoard(Square s) { return s >= 0 && s < SquareCount; }
// Row 0 or row 7: where pawns promote.
constexpr bool isLastRow(Square s) { return s < RowWidth || s > LastSquare - RowWidth; }

// Mirrors: left to right, top to bottom, and both (a half turn).
constexpr Square mirrorFile(Square s) { return RowWidth * rowOf(s) + (RowWidth - 1 - fileOf(s)); }
constexpr Square mirrorRank(Square s) { return (RowWidth - 1 - rowOf(s)) * RowWidth + fileOf(s); }
constexpr Square rotateHalfTurn(Square s) { return LastSquare - s; }

// Square text: a file letter a..h and a rank digit 1..8.
constexpr bool isFileLetter(char c) { return c >= 'a' && c <= 'h'; }
constexpr bool isRankDigit(char c) { return c >= '1' && c <= '8'; }
constexpr char fileLetter(Square s) { return static_cast<char>('a' + fileOf(s)); }
constexpr char rankDigit(Square s) { return static_cast<char>('8' - rowOf(s)); }
// The square named by text[0] and text[1]; validates nothing.
constexpr Square squareFromText(const char* text) {
    return squareAt('8' - text[1], text[0] - 'a');
}
// Writes the two characters of s to out (no terminator).
constexpr void writeSquareText(Square s, char* out) {
    out[0] = fileLetter(s);
    out[1] = rankDigit(s);
}

}  // namespace osprey
