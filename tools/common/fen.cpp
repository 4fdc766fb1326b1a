// Reads a FEN string onto the Board. Square numbering matches FEN reading
// order (a8 = 0 ... h1 = 63), so the placement field fills squares 0..63 in
// turn. Every check is strict: a tool that accepted a half-valid position
// would count or search something nobody asked for.
#include "common/fen.h"

#include "board/board.h"

namespace osprey {

namespace {

constexpr int WhiteSide = 0;
constexpr int BlackSide = 1;
constexpr int WhiteEnPassantRow = 5;  // rank 3: white has just made a double step
constexpr int BlackEnPassantRow = 2;  // rank 6: black has just made a double step

struct Cursor {
    const char* at;
};

bool isSpace(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

void skipSpaces(Cursor* c) {
    while (isSpace(*c->at)) ++c->at;
}

// Kind for a FEN piece letter of either case, or Empty when it is none.
PieceKind kindOfLetter(char letter) {
    switch (letter | 0x20) {  // lower case
    case 'p': return Pawn;
    case 'n': return Knight;
    case 'b': return Bishop;
    case 'r': return Rook;
    case 'q': return Queen;
    case 'k': return King;
    default: return Empty;
    }
}

bool readPlacement(Cursor* c) {
    for (int row = 0; row < RowWidth; ++row) {
        if (row > 0) {
            if (*c->at != '/') return false;
            ++c->at;
        }
        int file = 0;
        while (*c->at != '/' && *c->at != '\0' && !isSpace(*c->at)) {
            const char ch = *c->at++;
            if (ch >= '1' && ch <= '8') {
                file += ch - '0';
                if (file > RowWidth) return false;
                continue;
            }
            const PieceKind kind = kindOfLetter(ch);
            if (kind == Empty || file >= RowWidth) return false;
            const Side side = (ch >= 'a' && ch <= 'z') ? BlackSide : WhiteSide;
            putPiece(row * RowWidth + file, side, kind);
            ++file;
        }
        if (file != RowWidth) return false;
    }
    return isSpace(*c->at);
}

bool readSideToMove(Cursor* c, Side* side) {
    const char ch = *c->at++;
    if (ch == 'w') {
        *side = WhiteSide;
    } else if (ch == 'b') {
        *side = BlackSide;
    } else {
        return false;
    }
    return isSpace(*c->at);
}

// "-" or a non-empty subset of KQkq, each letter at most once.
bool readCastling(Cursor* c) {
    if (*c->at == '-') {
        ++c->at;
        return isSpace(*c->at);
    }
    const char letters[] = "KQkq";
    int seen = 0;
    int count = 0;
    while (*c->at != '\0' && !isSpace(*c->at)) {
        int bit = -1;
        for (int i = 0; letters[i] != '\0'; ++i) {
            if (*c->at == letters[i]) bit = i;
        }
        if (bit < 0 || (seen & (1 << bit)) != 0) return false;
        seen |= 1 << bit;
        ++count;
        ++c->at;
    }
    return count > 0;
}

// The en passant square must sit behind a pawn that has just made a double
// step: on rank 3 or 6 as the side to move requires, empty, with the pawn in
// front of it and the pawn's start square empty.
bool readEnPassant(Cursor* c, Side sideToMove, Square* square) {
    if (*c->at == '-') {
        ++c->at;
        *square = NoSquare;
        return *c->at == '\0' || isSpace(*c->at);
    }
    if (!isFileLetter(c->at[0]) || !isRankDigit(c->at[1])) return false;
    const Square s = squareFromText(c->at);
    const int row = rowOf(s);
    c->at += 2;
    if (*c->at != '\0' && !isSpace(*c->at)) return false;
    // White to move: black's pawn went from row 1 over s to row 3.
    const bool whiteToMove = sideToMove == WhiteSide;
    if (row != (whiteToMove ? BlackEnPassantRow : WhiteEnPassantRow)) return false;
    const Side mover = whiteToMove ? BlackSide : WhiteSide;
    const int forward = whiteToMove ? RowStep : -RowStep;  // the mover's direction
    const Square landed = s + forward;
    const Square started = s - forward;
    if (kindAt(s) != Empty || kindAt(started) != Empty) return false;
    if (kindAt(landed) != Pawn || sideAt(landed) != mover) return false;
    *square = s;
    return true;
}

// A move counter: digits only, if present at all.
bool readCounter(Cursor* c) {
    if (!isDigit(*c->at)) return false;
    while (isDigit(*c->at)) ++c->at;
    return *c->at == '\0' || isSpace(*c->at);
}

bool positionIsSound() {
    int kings[2] = {0, 0};
    for (Square s = 0; s < SquareCount; ++s) {
        if (kindAt(s) == King) ++kings[sideAt(s)];
        if (kindAt(s) == Pawn && isLastRow(s)) return false;
    }
    return kings[WhiteSide] == 1 && kings[BlackSide] == 1;
}

void clearBoard() {
    for (Square s = 0; s < SquareCount; ++s) clearSquare(s);
    clearEnPassantSquare();
    setCastleKingSideRight(0);
    setCastleQueenSideRight(0);
    setHumanIsBlack(0);
    setEngineMove(NoSquare, NoSquare);
}

}  // namespace

bool loadFen(const char* fen, Side* sideToMove) {
    fillPieceKindTables();
    clearBoard();
    if (fen == nullptr || sideToMove == nullptr) return false;
    Cursor c{fen};
    skipSpaces(&c);
    if (!readPlacement(&c)) return false;
    skipSpaces(&c);
    Side side = WhiteSide;
    if (!readSideToMove(&c, &side)) return false;
    skipSpaces(&c);
    if (!readCastling(&c)) return false;
    skipSpaces(&c);
    Square enPassant = NoSquare;
    if (!readEnPassant(&c, side, &enPassant)) return false;
    // Half-move clock and move number: optional, but digits when present.
    for (int counter = 0; counter < 2; ++counter) {
        skipSpaces(&c);
        if (*c.at == '\0') break;
        if (!readCounter(&c)) return false;
    }
    skipSpaces(&c);
    if (*c.at != '\0' || !positionIsSound()) return false;
    setEnPassantSquare(enPassant);
    *sideToMove = side;
    return true;
}

bool loadFenForEngine(const char* fen) {
    Side side = WhiteSide;
    if (!loadFen(fen, &side)) return false;
    if (side == BlackSide) return true;
    // White to move: turn the board upside down and swap the colours, so
    // that white becomes side 1 with its pawns moving toward row 7.
    Board flipped = board;
    for (Square s = 0; s < SquareCount; ++s) {
        const Square from = mirrorRank(s);
        flipped.pieceKind[s] = board.pieceKind[from];
        flipped.pieceSide[s] = board.pieceSide[from] == NoSide ? NoSide : otherSide(board.pieceSide[from]);
    }
    flipped.enPassantSquare = board.enPassantSquare == NoSquare ? NoSquare : mirrorRank(board.enPassantSquare);
    board = flipped;
    return true;
}

}  // namespace osprey
