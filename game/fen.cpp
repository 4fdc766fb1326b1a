// FEN text: placement from a8 to h1 (the square numbering's own order), the
// side to move, the castling rights, the en passant square and the counters.
#include "game/fen.h"

#include <initializer_list>

#include "board/square.h"
#include "game/layout.h"

namespace osprey {

namespace {

// Indexed by PieceKind, so '.' sits at Empty's place. A black piece's letter is the lower-case
// entry itself, and a white piece's letter is its capital.
constexpr const char* PieceLetters = ".pnbrqk";  // by PieceKind; upper case is white
constexpr const char* CastlingLetters = "KQkq";  // in the order of the rights' bits
// Counters above this are refused while their digits are read, so the running value never gets
// near the int32 limit.
constexpr int MaxCounter = 1000000;

// peek yields '\0' past the end of the text, so every field test stops cleanly there; a space or a
// tab closes a field.
struct Cursor {
    std::string_view text;
    std::size_t at = 0;

    char peek() const { return at < text.size() ? text[at] : '\0'; }
    bool atFieldEnd() const { return peek() == '\0' || peek() == ' ' || peek() == '\t'; }
    void skipSpaces() {
        while (peek() == ' ' || peek() == '\t') ++at;
    }
};

PieceKind kindOfLetter(char letter) {
    // Setting bit 0x20 turns an ASCII capital into its lower-case letter and leaves lower case
    // unchanged, so 'N' and 'n' both find Knight; no match gives Empty.
    const char lower = static_cast<char>(letter | 0x20);
    for (PieceKind k = Pawn; k <= King; ++k) {
        if (PieceLetters[k] == lower) return k;
    }
    return Empty;
}

const char* readPlacement(Cursor& c, Position& p) {
    for (int row = 0; row < RowWidth; ++row) {
        // The end of the previous rank already required a slash at this point, so this step only
        // passes over it.
        if (row > 0 && c.text[c.at++] != '/') return "the placement needs eight ranks";
        int file = 0;
        while (!c.atFieldEnd() && c.peek() != '/') {
            const char ch = c.text[c.at++];
            if (ch >= '1' && ch <= '8') {
                // A digit skips that many squares, which stay empty as readFen set them; '3' after
                // two pieces brings file to 5.
                file += ch - '0';
                if (file > RowWidth) return "a rank with more than eight squares";
                continue;
            }
            const PieceKind kind = kindOfLetter(ch);
            if (kind == Empty) return "unknown piece letter";
            // A letter after eight squares' worth, as in "8p", would fall off the rank.
            if (file >= RowWidth) return "a rank with more than eight squares";
            const Square s = squareAt(row, file++);
            p.kind[s] = static_cast<std::int8_t>(kind);
            // A letter equal to the table's lower-case entry is black; 'N' differs from 'n', so it
            // is white.
            p.colour[s] = ch == PieceLetters[kind] ? Black : White;
        }
        if (file != RowWidth) return "a rank without eight squares";
        if (row < RowWidth - 1 && c.peek() != '/') return "the placement needs eight ranks";
    }
    return c.peek() == '/' ? "the placement needs eight ranks" : nullptr;
}

const char* readCastling(Cursor& c, Position& p) {
    p.castling = 0;
    if (c.peek() == '-') {
        ++c.at;
        return c.atFieldEnd() ? nullptr : "bad castling field";
    }
    while (!c.atFieldEnd()) {
        int bit = -1;
        for (int i = 0; CastlingLetters[i] != '\0'; ++i) {
            // Each letter's bit is its place in CastlingLetters (K 1, Q 2, k 4, q 8), matching the
            // Position constants.
            if (c.peek() == CastlingLetters[i]) bit = 1 << i;
        }
        // A repeated letter, as in "KK", or one outside KQkq rejects the field.
        if (bit < 0 || (p.castling & bit) != 0) return "bad castling field";
        p.castling |= bit;
        ++c.at;
    }
    // An empty field, as when the text ends after the side to move, sets no bit and is refused.
    return p.castling != 0 ? nullptr : "bad castling field";
}

// The right stays only with the king and that rook on their squares.
void dropImpossibleRights(Position& p) {
    struct Right {
        int bit;
        Colour colour;
        Square king;
        Square rook;
    };
    // Real numbering: 60 is e1, 63 h1, 56 a1, 4 e8, 7 h8, 0 a8.
    constexpr Right Rights[] = {{WhiteKingSide, White, 60, 63},
                                {WhiteQueenSide, White, 60, 56},
                                {BlackKingSide, Black, 4, 7},
                                {BlackQueenSide, Black, 4, 0}};
    for (const Right& r : Rights) {
        const bool kingHome = p.kind[r.king] == King && p.colour[r.king] == r.colour;
        const bool rookHome = p.kind[r.rook] == Rook && p.colour[r.rook] == r.colour;
        // Rights are only removed here, never added, so "KQkq" with the h1 rook missing keeps Qkq
        // when those pieces stand at home.
        if (!kingHome || !rookHome) p.castling &= ~r.bit;
    }
}

// The en passant square sits behind a pawn that has just made a double step.
const char* readEnPassant(Cursor& c, Position& p) {
    p.enPassant = NoSquare;
    if (c.peek() == '-') {
        ++c.at;
        return c.atFieldEnd() ? nullptr : "bad en passant field";
    }
    if (c.text.size() < c.at + 2 || !isFileLetter(c.text[c.at]) || !isRankDigit(c.text[c.at + 1]))
        return "bad en passant field";
    const Square s = squareFromText(c.text.data() + c.at);
    c.at += 2;
    if (!c.atFieldEnd()) return "bad en passant field";
    // The side that made the double step is the one not to move now.
    const Colour mover = otherColour(p.toMove);
    // White moves toward row 0. For e3 after a white double step, the passed row is 5, e2 behind
    // it must be empty and e4 must hold a white pawn.
    const int forward = mover == White ? -RowStep : RowStep;
    const int passedRow = mover == White ? 5 : 2;
    if (rowOf(s) != passedRow || p.kind[s] != Empty || p.kind[s - forward] != Empty ||
        p.kind[s + forward] != Pawn || p.colour[s + forward] != mover)
        return "no pawn has just passed the en passant square";
    p.enPassant = s;
    return nullptr;
}

bool readCounter(Cursor& c, std::int32_t* value) {
    std::int32_t v = 0;
    if (c.atFieldEnd()) return false;
    while (!c.atFieldEnd()) {
        const char ch = c.text[c.at++];
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
        if (v > MaxCounter) return false;
    }
    *value = v;
    return true;
}

const char* checkSoundness(const Position& p, FenRules rules) {
    int kings[2] = {0, 0};
    for (Square s = 0; s < SquareCount; ++s) {
        // Every king placed by readPlacement has colour White or Black, so p.colour indexes kings
        // directly.
        if (p.kind[s] == King) ++kings[p.colour[s]];
        if (p.kind[s] == Pawn && isLastRow(s)) return "a pawn on the first or last rank";
    }
    if (kings[White] != 1 || kings[Black] != 1) return "each side needs exactly one king";
    // colourInCheck lays the position out on the Board and restores it afterwards; KingEnPrise
    // skips only this test.
    if (rules == FenRules::Game && colourInCheck(p, otherColour(p.toMove))) return "the side not to move is in check";
    return nullptr;
}

}  // namespace

const char* readFen(std::string_view text, Position* out, FenRules rules) {
    Position p{};
    for (Square s = 0; s < SquareCount; ++s) {
        p.kind[s] = Empty;
        p.colour[s] = NoColour;
    }
    Cursor c{text};
    c.skipSpaces();
    if (const char* why = readPlacement(c, p)) return why;
    // readPlacement stops only at a field end, so reaching the end of the text here means the
    // remaining fields are absent.
    if (c.atFieldEnd() && c.peek() == '\0') return "missing side to move";
    c.skipSpaces();
    const char side = c.peek();
    if (side != 'w' && side != 'b') return "bad side to move";
    p.toMove = side == 'w' ? White : Black;
    ++c.at;
    if (!c.atFieldEnd()) return "bad side to move";
    c.skipSpaces();
    if (const char* why = readCastling(c, p)) return why;
    c.skipSpaces();
    if (const char* why = readEnPassant(c, p)) return why;
    // Defaults for when the counters are left out: a FEN with four fields gets clock 0 and move 1.
    p.halfmoveClock = 0;
    p.fullmoveNumber = 1;
    c.skipSpaces();
    if (c.peek() != '\0') {
        if (!readCounter(c, &p.halfmoveClock)) return "bad half-move clock";
        c.skipSpaces();
        if (c.peek() != '\0') {
            if (!readCounter(c, &p.fullmoveNumber) || p.fullmoveNumber < 1) return "bad move number";
            c.skipSpaces();
        }
    }
    if (c.peek() != '\0') return "text after the move number";
    if (const char* why = checkSoundness(p, rules)) return why;
    // Rights are pruned only after the position is known to be sound, and they are judged on its
    // final placement.
    dropImpossibleRights(p);
    *out = p;
    return nullptr;
}

void writeFen(const Position& p, char* out) {
    int n = 0;
    for (int row = 0; row < RowWidth; ++row) {
        int empty = 0;
        for (int file = 0; file < RowWidth; ++file) {
            const Square s = squareAt(row, file);
            if (p.kind[s] == Empty) {
                ++empty;
                continue;
            }
            // Pending empty squares become a single digit before the piece; a rank holds at most
            // eight, so one character is enough.
            if (empty > 0) out[n++] = static_cast<char>('0' + empty);
            empty = 0;
            const char letter = PieceLetters[p.kind[s]];
            out[n++] = p.colour[s] == White ? static_cast<char>(letter - 'a' + 'A') : letter;
        }
        if (empty > 0) out[n++] = static_cast<char>('0' + empty);
        if (row < RowWidth - 1) out[n++] = '/';
    }
    out[n++] = ' ';
    out[n++] = p.toMove == White ? 'w' : 'b';
    out[n++] = ' ';
    // With no rights the field is '-'; otherwise the loop writes the set letters in KQkq order.
    if (p.castling == 0) out[n++] = '-';
    for (int i = 0; CastlingLetters[i] != '\0'; ++i) {
        if (p.castling & (1 << i)) out[n++] = CastlingLetters[i];
    }
    out[n++] = ' ';
    if (p.enPassant == NoSquare) {
        out[n++] = '-';
    } else {
        writeSquareText(p.enPassant, out + n);
        n += 2;
    }
    // Counters are at most ten digits each: the whole fits in FenBufferSize.
    for (std::int32_t counter : {p.halfmoveClock, p.fullmoveNumber}) {
        char digits[12];
        int d = 0;
        // A negative counter is written as 0. The unsigned value has at most ten digits, so twelve
        // places are enough.
        std::uint32_t v = static_cast<std::uint32_t>(counter < 0 ? 0 : counter);
        // Digits are collected lowest first and then written back reversed; do-while still yields
        // "0" for zero. For example, 105 is collected as 5, 0, 1 and written as "105".
        do {
            digits[d++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v > 0);
        out[n++] = ' ';
        while (d > 0) out[n++] = digits[--d];
    }
    out[n] = '\0';
}

}  // namespace osprey
