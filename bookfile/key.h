// A Polyglot book key from a plain description of a position, so that a book
// can serve any engine's board. The en passant number counts only when a pawn
// of the side to move stands beside the pawn that was pushed two squares,
// whatever a FEN's en passant field says.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace osprey {

struct BookPosition {
    std::array<char, 64> pieces;  // FEN letters or ' ', a1 = 0, h1 = 7, a8 = 56
    bool whiteToMove;
    std::array<bool, 4> castle;   // K, Q, k, q
    int epFile;                   // the file of a pawn just pushed two squares, -1 for none
};

// The first four fields of a FEN (placement, side, castling, en passant; the
// last two may be left out). Nothing when the text is not such a FEN.
std::optional<BookPosition> bookPositionFromFen(std::string_view fen);

std::uint64_t polyglotKey(const BookPosition& position);

}  // namespace osprey
