// A chess position on bitboards with a mailbox beside them, played forward by
// copy-make: copy the position, then makeMove() on the copy. Castling rights
// are kept as the rooks' squares, so Chess960 set-ups play by the same code;
// the chess960 flag only changes how castling moves are written.
#pragma once

#include <string>

#include "chess/attacks.h"
#include "chess/types.h"

namespace chess {

class Position {
public:
    // The standard starting position.
    Position();

    // Reads a FEN; the castling field may be KQkq, Shredder (HAha) or X-FEN.
    // Returns false (leaving the position unspecified) on a malformed FEN.
    bool setFen(const std::string& fen);
    std::string fen() const;

    void setChess960(bool on) { chess960_ = on; }
    bool chess960() const { return chess960_; }

    Color sideToMove() const { return side_; }
    Piece pieceOn(Square s) const { return Piece(board_[s]); }
    Bitboard pieces(Color c) const { return byColor_[c]; }
    Bitboard pieces(PieceType t) const { return byType_[t]; }
    Bitboard pieces(Color c, PieceType t) const { return byColor_[c] & byType_[t]; }
    Bitboard occupied() const { return byColor_[White] | byColor_[Black]; }
    Square kingSquare(Color c) const { return lsb(pieces(c, King)); }
    Square epSquare() const { return ep_; }
    int castlingRights() const { return castling_; }
    // The rook that castles for the right with this index (castlingIndex()).
    Square castlingRook(int index) const { return castlingRook_[index]; }
    int halfmoveClock() const { return halfmove_; }
    int fullmoveNumber() const { return fullmove_; }
    Key key() const { return key_; }
    Key pawnKey() const { return pawnKey_; }
    Bitboard checkers() const { return checkers_; }
    bool inCheck() const { return checkers_ != 0; }

    Bitboard attackersTo(Square s, Bitboard occupied) const;
    // Pieces of colour c that alone stand between c's king and an enemy slider.
    Bitboard pinned(Color c) const;
    bool isCapture(Move m) const {
        return (m.kind() == MoveKind::Normal || m.kind() == MoveKind::Promotion) ? board_[m.to()] != NoPiece
                                                                                   : m.kind() == MoveKind::EnPassant;
    }
    // The piece a move takes (NoPieceType when none; a pawn for en passant).
    PieceType capturedType(Move m) const {
        if (m.kind() == MoveKind::EnPassant) return Pawn;
        if (m.kind() == MoveKind::Castling || board_[m.to()] == NoPiece) return NoPieceType;
        return typeOf(pieceOn(m.to()));
    }
    bool nonPawnMaterial(Color c) const { return (pieces(c) & ~pieces(c, Pawn) & ~pieces(c, King)) != 0; }

    // Plays a legal move (or, with makeNullMove, passes).
    void makeMove(Move m);
    void makeNullMove();

    // Static exchange: does the move win at least `threshold` centipawns
    // with the given piece values?
    bool seeAtLeast(Move m, int threshold) const;
    bool insufficientMaterial() const;

    // The square a castling move puts the king on.
    static Square castlingKingTarget(Color c, bool kingSide) { return makeSquare(kingSide ? 6 : 2, c == White ? 0 : 7); }

private:
    void put(Piece p, Square s);
    void remove(Square s);
    void addCastlingRight(Color c, Square rook);
    bool parseCastling(const std::string& field);
    void finishSetup();

    Bitboard byType_[6] = {};
    Bitboard byColor_[2] = {};
    std::uint8_t board_[64];
    Square castlingRook_[4] = {NoSquare, NoSquare, NoSquare, NoSquare};
    Key key_ = 0;
    Key pawnKey_ = 0;
    Bitboard checkers_ = 0;
    Color side_ = White;
    Square ep_ = NoSquare;
    int castling_ = 0;
    int halfmove_ = 0;
    int fullmove_ = 1;
    bool chess960_ = false;
};

// Values the exchange evaluator counts with, by piece type.
constexpr int SeeValue[7] = {100, 320, 330, 500, 950, 20000, 0};

}  // namespace chess
