// A Polyglot opening book (.bin), read whole into memory when opened. The
// file is a list of 16-byte entries (key, move, weight, learn; highest byte
// first) sorted by key, so a lookup is a binary search. The format writes
// castling as the king taking its own rook; move texts turn that into the
// king's two-square step unless Chess960 text is asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bookfile/key.h"

namespace osprey {

struct BookEntry {
    std::uint64_t key;
    std::uint16_t move;  // to file, to rank, from file, from rank (3 bits each), promotion
    std::uint16_t weight;
    std::uint32_t learn;
};

enum class CastlingText { KingTwoSquares, KingTakesRook };

// Long algebraic text of a book move ("e2e4", "e7e8q"); empty for the null
// move a1a1, which books may hold and nobody plays. The format's castling
// moves (e1h1, e1a1, e8h8, e8a8) are castling when the position, if given,
// has a king on the from square, and always when no position is given.
std::string bookMoveText(std::uint16_t move, CastlingText castling,
                         const BookPosition* position = nullptr);

class PolyglotBook {
public:
    // Replaces any book already open. A missing, unreadable, empty, truncated
    // or unsorted file leaves the book closed and says why in error (one line).
    bool open(const std::string& path, std::string& error);
    void close();
    bool isOpen() const { return isOpen_; }

    // The entries of a position in file order; none when the book is closed.
    std::vector<BookEntry> entries(std::uint64_t key) const;

    // A move of the position: the highest weight (the first of equals) when
    // best is set, else one drawn with chance weight / total weight from
    // randomSeed. Entries of weight zero and null moves are never played.
    std::optional<std::string> pick(std::uint64_t key, bool best, std::uint32_t randomSeed,
                                    CastlingText castling = CastlingText::KingTwoSquares) const;
    std::optional<std::string> pick(const BookPosition& position, bool best,
                                    std::uint32_t randomSeed,
                                    CastlingText castling = CastlingText::KingTwoSquares) const;

private:
    std::optional<BookEntry> choose(std::uint64_t key, bool best, std::uint32_t randomSeed) const;

    std::vector<BookEntry> entries_;
    bool isOpen_ = false;
};

}  // namespace osprey
