// The board picture, the engine's move line and the result lines. Printing
// completes the rank mirror of a record made with the human on black, so the
// human always sees the real board and real coordinates.
#include "engine/display.h"

#include <cstdio>

#include "board/square.h"

namespace osprey {

namespace {

constexpr int MoveTextSize = 10;  // "move " + two squares + NUL
char moveTextBuffer[MoveTextSize];

// Glyphs by PieceKind; a rook is shown as "C" (castle).
constexpr const char* KindGlyph[KindCount] = {"", "P ", "N ", "B ", "C ", "Q ", "K "};

void printMoveLine(const Outcome& record, char promotionLetter) {
    if (record.outcomeFrom <= NoSquare || record.outcomeTo <= NoSquare) return;
    if (record.humanIsBlack)
        std::fputs(moveText(rotateHalfTurn(record.outcomeFrom), rotateHalfTurn(record.outcomeTo)), stdout);
    else
        std::fputs(moveText(record.outcomeFrom, record.outcomeTo), stdout);
    if (promotionLetter != '\0') std::fputc(promotionLetter, stdout);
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
        const int row = cell / RowWidth;
        if (cell % RowWidth == RowWidth - 1 && cell != LastSquare)
            std::printf("\n# %d  ", RowWidth - 1 - row);
    }
    std::fputs("\n#\n", stdout);
}

// The result lines name the real colours, so a mate reads the other way
// round when the human plays black.
const char* announcement(OutcomeStatus status, int humanBlack) {
    switch (status) {
        case StatusIllegal: return "# Illegal Move\n";
        case StatusCheck: return "# Check\n";
        case StatusDraw: return gameEndText(GameEnd::Stalemate);
        case StatusHumanMated: return gameEndText(humanBlack ? GameEnd::WhiteMates : GameEnd::BlackMates);
        case StatusEngineMated: return gameEndText(humanBlack ? GameEnd::BlackMates : GameEnd::WhiteMates);
        default: return "";
    }
}

}  // namespace

const char* gameEndText(GameEnd end) {
    switch (end) {
        case GameEnd::WhiteMates: return "1-0 {White mates}\n";
        case GameEnd::BlackMates: return "0-1 {Black mates}\n";
        case GameEnd::Stalemate: return "1/2-1/2 {Draw}\n";
        case GameEnd::Repetition: return "1/2-1/2 {Draw by repetition}\n";
        case GameEnd::FiftyMoves: return "1/2-1/2 {Draw by fifty-move rule}\n";
        case GameEnd::InsufficientMaterial: return "1/2-1/2 {Draw by insufficient material}\n";
        case GameEnd::None: break;
    }
    return "";
}

const char* moveText(Square from, Square to) {
    std::snprintf(moveTextBuffer, MoveTextSize, "move %c%c%c%c", fileLetter(from), rankDigit(from),
                  fileLetter(to), rankDigit(to));
    return moveTextBuffer;
}

void printOutcome(const Outcome& record, char promotionLetter) {
    printMoveLine(record, promotionLetter);
    printPicture(record);
    std::fputs(announcement(record.status, record.humanIsBlack), stdout);
    std::fputs(record.humanIsBlack ? "# Human is black\n" : "# Human is white\n", stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
}

}  // namespace osprey
