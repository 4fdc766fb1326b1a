/*
 * Converts between coordinate move text and GameMove values, checking syntax only: a read takes
 * two squares and an optional lowercase promotion letter, a write adds that letter only when
 * promotes finds a pawn reaching its last row, and an append joins texts with blanks under one
 * terminator.
 */
#include "session/movetext.h"

#include "board/square.h"

namespace osprey {

namespace {

constexpr std::size_t MoveTextLength = 4;           // "e2e4"
constexpr const char* PromotionLetters = "..nbrq";  // by PieceKind

}  // namespace

bool readSquareText(std::string_view text, Square* square) {
    if (text.size() != 2 || !isFileLetter(text[0]) || !isRankDigit(text[1])) return false;
    *square = squareFromText(text.data());
    return true;
}

bool startsWithSquarePair(std::string_view text) {
    if (text.size() < MoveTextLength) return false;
    for (std::size_t i = 0; i < MoveTextLength; i += 2) {
        if (!isFileLetter(text[i]) || !isRankDigit(text[i + 1])) return false;
    }
    return true;
}

bool readMoveText(std::string_view text, GameMove* move) {
    if (text.size() != MoveTextLength && text.size() != MoveTextLength + 1) return false;
    if (!startsWithSquarePair(text)) return false;
    PieceKind promotion = Empty;
    if (text.size() == MoveTextLength + 1) {
        // Only Knight to Queen are tried, so the dots never match and an uppercase or unknown
        // letter leaves Empty, refusing the text.
        for (PieceKind k = Knight; k <= Queen; ++k) {
            if (text[MoveTextLength] == PromotionLetters[k]) promotion = k;
        }
        if (promotion == Empty) return false;
    }
    *move = GameMove{squareFromText(text.data()), squareFromText(text.data() + 2), promotion};
    return true;
}

bool appendMoveText(std::string_view text, char* out, std::size_t room, std::size_t* used) {
    const std::size_t blank = *used > 0 ? 1 : 0;
    // Counts the blank, the text and the terminator: with "e2e4" held (used 4) and room 10, "e7e5"
    // needs 4+1+4+1 = 10 and fits, leaving used at 9.
    if (*used + blank + text.size() + 1 > room) return false;
    if (blank > 0) out[(*used)++] = ' ';
    text.copy(out + *used, text.size());
    *used += text.size();
    out[*used] = '\0';
    return true;
}

bool promotes(const Position& before, GameMove move) {
    return before.kind[move.from] == Pawn && isLastRow(move.to);
}

void writeMoveText(const Position& before, GameMove move, char* out) {
    writeSquareText(move.from, out);
    writeSquareText(move.to, out + 2);
    int n = MoveTextLength;
    if (promotes(before, move)) {
        out[n++] = PromotionLetters[move.promotion == Empty ? Queen : move.promotion];
    }
    out[n] = '\0';
}

}  // namespace osprey
