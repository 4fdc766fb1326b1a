/*
 * Replays the built-in opening lines on the real Board and stores, for each position they reach,
 * one move played from it as a book entry on the engine's side of the transposition table. For
 * each move, buildOpeningBook calls nextBookMove, then computeBookHash on the position before the
 * move, then applyGameMove and recordBookMove, in that order. The globals carry the line and
 * character cursor, the move, the side to move and the hash between those calls.
 */
#include "book/book.h"

#include <cstdint>
#include <cstdlib>

#include "board/board.h"
#include "board/gamemove.h"
#include "hash/zobrist.h"
#include "hash/table.h"
#include "hash/bookprobe.h"

namespace osprey {

// A book entry keeps its line number in the table entry's bound byte.
static_assert(BookSlots <= INT8_MAX, "a line number fits its byte");

char bookLines[BookSlots][BookSlotLength];
int bookLineIndex;
int bookCharPos;
int bookFrom;
int bookTo;
int bookMoverIsBlack;
PositionHash bookHash;

namespace {

// Moves alternate White, Black from the start position; none castles, takes
// en passant or promotes, and none moves White's king or rooks.
constexpr const char* BuiltInLines[] = {
    "d2d4 d7d5 c2c4 e7e5 d4e5 d5d4",
    "d2d4 g8f6 c2c4 c7c5 d4d5 b7b5",
    "d2d4 g8f6 c2c4 d7d5",
    "e2e4 e7e5 f1c4",
    "e2e4 e7e5 d2d4",
    "e2e4 e7e5 d2d4 e5d4 c2c3 d4c3 f1c4 c3b2 c1b2",
    "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 b2b4",
    "d2d4 g8f6 c2c4 g7g6 b1c3 d7d5",
    "e2e4 e7e5 f2f4",
    "d2d4 g8f6 c2c4 g7g6 b1c3 f8g7",
    "d2d4 g8f6 c2c4 e7e6 b1c3 f8b4",
    "e2e4 e7e5 g1f3 g8f6",
    "e2e4 e7e5 g1f3 d7d6",
    "e2e4 d7d6 d2d4 g8f6",
    "d2d4 d7d5 c2c4",
    "d2d4 g8f6 c2c4 e7e6 b1c3 b7b6 g2g3 f8e7",
    "e2e4 e7e5 g1f3 g8f6 f1b5",
    "e2e4 e7e5 g1f3 b8c6 d2d4 e5d4 f3d4",
    "d2d4 d7d5 c2c4 c7c6 b1c3 e7e6",
    "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6",
    "e2e4 e7e5 b1c3 b8c6 f2f4",
    "g1f3 d7d5 c2c4 d5c4 e2e3 c7c5 f1c4 e7e6",
    "g1f3 d7d5 c2c4 e7e6 g2g3 g8f6 f1g2 f8e7",
};

constexpr int MoveTextStride = 5;  // four characters and a blank
constexpr int PassDraws = 10000;   // one pass replaces the stored move with chance 1 in k
constexpr int BookDepth = 0;

// Every pass through a position has about the same chance of being the one
// whose move is stored.
void recordBookMove() {
    const int line = bookLineIndex + 1;
    const int count = probeBook(bookHash, BookProbeCount);
    if (count == NotInBook) {
        storeEntry(EngineSide, bookHash, BookDepth, 1, line, bookFrom, bookTo);
        return;
    }
    // The k-th pass through a stored position keeps its own move with chance PassDraws / k in
    // PassDraws. On the third pass, count is 2 and pass is 3, so the move replaces the stored one
    // when rand() % 10000 falls below 3333, about one time in three.
    const int pass = count + 1;
    if (std::rand() % PassDraws < PassDraws / pass) {
        storeEntry(EngineSide, bookHash, BookDepth, pass, line, bookFrom, bookTo);
    } else {
        probeBook(bookHash, BookProbeAddPass);
    }
}

}  // namespace

void addBookLine(const char* text) {
    char* slot = bookLines[bookLineIndex];
    for (int i = 0; i < BookSlotLength - 1 && text[i] != '\0'; ++i) slot[i] = text[i];
    ++bookLineIndex;
}

void loadBookLines() {
    for (const char* line : BuiltInLines) addBookLine(line);
}

void nextBookMove() {
    const char* c = &bookLines[bookLineIndex][bookCharPos];
    if (c[0] == '\0') {
        bookFrom = NoSquare;
        bookTo = NoSquare;
        return;
    }
    bookFrom = squareFromText(c);
    bookTo = squareFromText(c + 2);
    // Each move is four characters and a blank, so after "d2d4 " the next move starts at 5. After
    // a line's last move the cursor lands one past the terminator, which the slot's zero fill past
    // the text also reads as '\0'.
    bookCharPos += MoveTextStride;
}

bool nextBookLine() {
    bookCharPos = 0;
    ++bookLineIndex;
    return bookLines[bookLineIndex][0] != '\0';
}

void computeBookHash(int moverIsBlack) {
    bookHash = 0;
    const Square ep = enPassantSquare();
    if (ep >= 0) bookHash ^= enPassantKey(moverIsBlack ? ep : mirrorRank(ep));
    for (Square s = 0; s < SquareCount; ++s) {
        const Side side = sideAt(s);
        if (side == NoSide) continue;
        // A White mover's position is keyed as the engine would hold it when playing White: each
        // piece with its side swapped, on the rank-mirrored square. So the human's pawn on e2,
        // square 52, is keyed as the engine's pawn on square 12.
        if (moverIsBlack) {
            bookHash ^= pieceKey(side, kindAt(s), s);
        } else {
            bookHash ^= pieceKey(otherSide(side), kindAt(s), mirrorRank(s));
        }
    }
}

void buildOpeningBook() {
    bookLineIndex = 0;
    bookCharPos = 0;
    loadBookLines();
    bookLineIndex = 0;
    bookMoverIsBlack = 0;
    for (;;) {
        nextBookMove();
        // When a line is used up, the start position is restored, White moves next, and the next
        // line's first move is read; an empty next slot ends the book with the Board back at the
        // start.
        if (bookFrom == NoSquare) {
            setUpBoard();
            bookMoverIsBlack = 0;
            if (!nextBookLine()) return;
            nextBookMove();
        }
        computeBookHash(bookMoverIsBlack);
        applyGameMove(bookFrom, bookTo);
        // A White move is mirrored to match its flipped key: e2e4, 52 to 36, is stored as 12 to
        // 28.
        if (bookMoverIsBlack == 0) {
            bookFrom = mirrorRank(bookFrom);
            bookTo = mirrorRank(bookTo);
        }
        recordBookMove();
        bookMoverIsBlack = 1 - bookMoverIsBlack;
    }
}

}  // namespace osprey
