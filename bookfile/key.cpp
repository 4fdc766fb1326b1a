/*
 * Turns FEN text into a BookPosition, and a BookPosition into a Polyglot key. bookPositionFromFen
 * reads the fields in order, each reader filling its part and rejecting malformed text, so a
 * failure anywhere yields no position. polyglotKey then XORs one PolyglotRandom number for each
 * piece, each castling right, a capturable en passant file and White's turn.
 */
#include "bookfile/key.h"

#include <cstring>

#include "bookfile/random64.h"

namespace osprey {

namespace {

constexpr char PieceLetters[] = "pnbrqk";  // a kind's number is 2 x index + (White ? 1 : 0)
constexpr char CastleLetters[] = "KQkq";

// Maps a FEN letter to its Polyglot kind number: 'p' gives 0, 'N' gives 3 and 'K' gives 11, while
// blanks and unknown letters give -1. '\0' is rejected separately because strchr would find the
// string's own terminator.
int pieceKind(char letter) {
    const bool white = letter >= 'A' && letter <= 'Z';
    const char lower = white ? static_cast<char>(letter - 'A' + 'a') : letter;
    const char* found = std::strchr(PieceLetters, lower);
    if (lower == '\0' || found == nullptr) return -1;
    return 2 * static_cast<int>(found - PieceLetters) + (white ? 1 : 0);
}

// Skips leading blanks and returns the text up to the next blank, leaving the rest at that blank.
// Once the text runs out it returns an empty field, which the castling and en passant readers take
// as '-', so those fields may be left out.
std::string_view nextField(std::string_view& text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    const std::size_t end = text.find(' ');
    const std::string_view field = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    return field;
}

bool readPlacement(std::string_view field, BookPosition& position) {
    // FEN lists rank 8 first, so rank starts at 7 and square 8 x rank + file puts a8 at 56. Every
    // '/' needs a full rank of 8 files, and the end needs rank 0 complete.
    int rank = 7;
    int file = 0;
    for (const char c : field) {
        if (c == '/') {
            if (file != 8 || rank == 0) return false;
            --rank;
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 8) return false;
        } else {
            if (pieceKind(c) < 0 || file >= 8) return false;
            position.pieces[8 * rank + file] = c;
            ++file;
        }
    }
    return rank == 0 && file == 8;
}

bool readCastling(std::string_view field, BookPosition& position) {
    if (field.empty() || field == "-") return true;
    for (const char c : field) {
        const char* found = std::strchr(CastleLetters, c);
        // As with pieceKind, '\0' is rejected separately because strchr would match the terminator
        // of CastleLetters.
        if (c == '\0' || found == nullptr) return false;
        position.castle[found - CastleLetters] = true;
    }
    return true;
}

bool readEnPassant(std::string_view field, BookPosition& position) {
    if (field.empty() || field == "-") return true;
    if (field.size() != 2 || field[0] < 'a' || field[0] > 'h' || (field[1] != '3' && field[1] != '6'))
        return false;
    position.epFile = field[0] - 'a';
    return true;
}

// A pawn of the side to move beside the pushed pawn, on the rank it stands on.
bool enPassantCapturable(const BookPosition& position) {
    const int file = position.epFile;
    if (file < 0 || file > 7) return false;
    // The capturer stands on the pushed pawn's rank: index 4 (rank 5) when White is to move, index
    // 3 (rank 4) when Black is.
    const int rank = position.whiteToMove ? 4 : 3;
    const char capturer = position.whiteToMove ? 'P' : 'p';
    return (file > 0 && position.pieces[8 * rank + file - 1] == capturer) ||
           (file < 7 && position.pieces[8 * rank + file + 1] == capturer);
}

}  // namespace

std::optional<BookPosition> bookPositionFromFen(std::string_view fen) {
    BookPosition position{};
    position.pieces.fill(' ');
    position.epFile = -1;
    if (!readPlacement(nextField(fen), position)) return std::nullopt;
    const std::string_view side = nextField(fen);
    if (side != "w" && side != "b") return std::nullopt;
    position.whiteToMove = side == "w";
    if (!readCastling(nextField(fen), position) || !readEnPassant(nextField(fen), position))
        return std::nullopt;
    return position;
}

std::uint64_t polyglotKey(const BookPosition& position) {
    std::uint64_t key = 0;
    for (int square = 0; square < 64; ++square) {
        const int kind = pieceKind(position.pieces[square]);
        if (kind >= 0) key ^= PolyglotRandom[PolyglotPieceOffset + 64 * kind + square];
    }
    for (int right = 0; right < 4; ++right)
        if (position.castle[right]) key ^= PolyglotRandom[PolyglotCastleOffset + right];
    if (enPassantCapturable(position)) key ^= PolyglotRandom[PolyglotEnPassantOffset + position.epFile];
    if (position.whiteToMove) key ^= PolyglotRandom[PolyglotTurnOffset];
    return key;
}

}  // namespace osprey
