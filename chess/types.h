// The strong engine's vocabulary: squares, colours, pieces, bit sets over the
// board and a move packed in 16 bits. Castling moves are stored as the king
// taking its own rook, so the same move works in standard chess and Chess960.
#pragma once

#include <cstdint>

namespace chess {

using Bitboard = std::uint64_t;
using Key = std::uint64_t;

enum Color : int { White, Black };
constexpr Color operator~(Color c) { return Color(c ^ 1); }

enum PieceType : int { Pawn, Knight, Bishop, Rook, Queen, King, NoPieceType = 6 };

// A piece is its type plus 8 for black; NoPiece marks an empty square.
enum Piece : int { NoPiece = 15 };
constexpr Piece makePiece(Color c, PieceType t) { return Piece((c << 3) | t); }
constexpr PieceType typeOf(Piece p) { return PieceType(p & 7); }
constexpr Color colorOf(Piece p) { return Color(p >> 3); }

// Squares a1 = 0, b1 = 1, ..., h8 = 63.
using Square = int;
constexpr Square NoSquare = 64;
constexpr int fileOf(Square s) { return s & 7; }
constexpr int rankOf(Square s) { return s >> 3; }
constexpr Square makeSquare(int file, int rank) { return rank * 8 + file; }
// The same square seen from the other side (a1 <-> a8).
constexpr Square flipRank(Square s) { return s ^ 56; }
// The rank as the given side counts it (its own back rank is 0).
constexpr int relativeRank(Color c, Square s) { return c == White ? rankOf(s) : 7 - rankOf(s); }

constexpr Bitboard bit(Square s) { return Bitboard{1} << s; }
constexpr Bitboard FileA = 0x0101010101010101ULL;
constexpr Bitboard Rank1 = 0xFFULL;
constexpr Bitboard fileBB(int f) { return FileA << f; }
constexpr Bitboard rankBB(int r) { return Rank1 << (8 * r); }

// Counted in registers: a generic x86-64 build has no popcount instruction,
// and the library call the builtin becomes there is several times slower.
inline int popcount(Bitboard b) {
    b = b - ((b >> 1) & 0x5555555555555555ULL);
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return int((b * 0x0101010101010101ULL) >> 56);
}
inline Square lsb(Bitboard b) { return __builtin_ctzll(b); }
inline Square msb(Bitboard b) { return 63 - __builtin_clzll(b); }
inline Square popLsb(Bitboard& b) {
    const Square s = lsb(b);
    b &= b - 1;
    return s;
}
constexpr bool moreThanOne(Bitboard b) { return (b & (b - 1)) != 0; }

// A move: from (6 bits), to (6 bits), kind (2 bits), promotion piece (2 bits,
// knight..queen). A castling move goes from the king to its own rook.
enum class MoveKind : int { Normal, Promotion, EnPassant, Castling };

class Move {
public:
    constexpr Move() = default;
    constexpr Move(Square from, Square to, MoveKind kind = MoveKind::Normal, PieceType promo = Knight)
        : data_(std::uint16_t(from | (to << 6) | (int(kind) << 12) | ((promo - Knight) << 14))) {}
    static constexpr Move fromRaw(std::uint16_t raw) {
        Move m;
        m.data_ = raw;
        return m;
    }
    constexpr Square from() const { return data_ & 63; }
    constexpr Square to() const { return (data_ >> 6) & 63; }
    constexpr MoveKind kind() const { return MoveKind((data_ >> 12) & 3); }
    constexpr PieceType promotion() const { return PieceType(((data_ >> 14) & 3) + Knight); }
    constexpr std::uint16_t raw() const { return data_; }
    constexpr bool isNone() const { return data_ == 0; }
    constexpr explicit operator bool() const { return data_ != 0; }
    constexpr bool operator==(const Move&) const = default;

private:
    std::uint16_t data_ = 0;
};

constexpr Move NoMove{};

// Castling rights, one bit each: white king side, white queen side, black
// king side, black queen side.
enum CastlingRight : int { WhiteKingSide = 1, WhiteQueenSide = 2, BlackKingSide = 4, BlackQueenSide = 8 };
constexpr int castlingIndex(Color c, bool kingSide) { return c * 2 + (kingSide ? 0 : 1); }

constexpr int MaxMoves = 256;

}  // namespace chess
