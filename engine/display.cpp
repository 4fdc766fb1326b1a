// The board picture, the engine's move line and the result lines. When the
// human plays black the record holds the Board file-mirrored with the colours
// exchanged, and the move squares file-mirrored; printing completes the rank
// mirror, so the human always sees the real board and real coordinates.
#include "engine/display.h"

#include <cstdio>

#include "board/board.h"

namespace osprey {

Outcome outcome;

namespace {

constexpr int MoveTextSize = 10;  // "move " + two squares + NUL
char moveTextBuffer[MoveTextSize];

constexpr int LastSquare = SquareCount - 1;
constexpr int RowLength = 8;

char fileLetter(Square square) { return static_cast<char>('a' + square % RowLength); }
char rankDigit(Square square) { return static_cast<char>('8' - square / RowLength); }

// Glyphs by PieceKind; a rook is shown as "C" (castle).
constexpr const char* KindGlyph[KindCount] = {"", "P ", "N ", "B ", "C ", "Q ", "K "};

// Only real squares are mirrored; markers for "no move" pass unchanged.
int shownSquare(int square, int flipped) {
    if (!flipped || square < 0 || square > LastSquare) return square;
    return mirrorFile(square);
}

// The shown colour: with the human on black, side 0 (the human) is black.
std::int32_t shownSide(Side side, int flipped) {
    if (!flipped || side == NoSide) return side;
    return otherSide(side);
}

void printMoveLine(const Outcome& record) {
    if (record.outcomeFrom <= NoSquare || record.outcomeTo <= NoSquare) return;
    if (record.humanIsBlack)
        std::fputs(moveText(LastSquare - record.outcomeFrom, LastSquare - record.outcomeTo), stdout);
    else
        std::fputs(moveText(record.outcomeFrom, record.outcomeTo), stdout);
    std::fputs("\n", stdout);
}

void printPicture(const Outcome& record) {
    std::fputs("#    a  b  c  d  e  f  g  h  \n", stdout);
    std::fputs("# \n", stdout);
    std::fputs("# 8  ", stdout);
    for (int cell = 0; cell < SquareCount; ++cell) {
        if (record.boardSide[cell] == NoSide) {
            std::fputs(".. ", stdout);
        } else {
            std::fputs(record.boardSide[cell] == 0 ? "W" : "B", stdout);
            std::fputs(KindGlyph[record.boardKind[cell]], stdout);
        }
        const int row = cell / RowLength;
        if (cell % RowLength == RowLength - 1 && cell != LastSquare)
            std::printf("\n# %d  ", RowLength - 1 - row);
    }
    std::fputs("\n#\n", stdout);
}

// The result lines name the real colours, so a mate reads the other way
// round when the human plays black.
const char* announcement(OutcomeStatus status, int humanBlack) {
    switch (status) {
        case StatusIllegal: return "# Illegal Move\n";
        case StatusCheck: return "# Check\n";
        case StatusDraw: return "1/2-1/2 {Draw}\n";
        case StatusHumanMated: return humanBlack ? "1-0 {White mates}\n" : "0-1 {Black mates}\n";
        case StatusEngineMated: return humanBlack ? "0-1 {Black mates}\n" : "1-0 {White mates}\n";
        default: return "";
    }
}

}  // namespace

const char* moveText(Square from, Square to) {
    std::snprintf(moveTextBuffer, MoveTextSize, "move %c%c%c%c", fileLetter(from), rankDigit(from),
                  fileLetter(to), rankDigit(to));
    return moveTextBuffer;
}

const Outcome& makeOutcome(OutcomeStatus status, int from, int to) {
    const int flipped = humanIsBlack();
    for (int cell = 0; cell < SquareCount; ++cell) {
        const Square square = flipped ? mirrorFile(cell) : cell;
        outcome.boardKind[cell] = kindAt(square);
        outcome.boardSide[cell] = shownSide(sideAt(square), flipped);
    }
    outcome.status = status;
    outcome.humanIsBlack = flipped;
    outcome.outcomeFrom = shownSquare(from, flipped);
    outcome.outcomeTo = shownSquare(to, flipped);
    if (from == NoSquare) {
        outcome.outcomeFrom = NoSquare;
        outcome.outcomeTo = NoSquare;
    }
    if (from == ResetRequestSquare && to == ResetRequestSquare) {
        outcome.outcomeFrom = ResetOutcomeSquare;
        outcome.outcomeTo = ResetOutcomeSquare;
    }
    return outcome;
}

void printOutcome(const Outcome& record) {
    printMoveLine(record);
    printPicture(record);
    std::fputs(announcement(record.status, record.humanIsBlack), stdout);
    std::fputs(record.humanIsBlack ? "# Human is black\n" : "# Human is white\n", stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

}  // namespace osprey
