/*
 * Position keeps a square array, per-type and per-colour bitboards and two Zobrist keys, all kept
 * in step by put() and remove(), plus castling rights with their rook squares. setFen clears
 * everything, places pieces through put(), then finishSetup folds side, castling and en passant
 * into the key and finds the checkers. makeMove updates the same state incrementally and
 * recomputes checkers for the new side to move. Attack queries read the tables that init() builds,
 * which setFen calls first.
 */
#include "chess/position.h"

#include <sstream>

#include "chess/attacks.h"
#include "chess/zobrist.h"

namespace chess {

namespace {

constexpr const char* PieceLetters = "PNBRQK";

}  // namespace

Position::Position() { setFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"); }

// Keys are XORed, so a put followed by a remove of the same piece and square restores them; the
// pawn key covers pawns and kings only.
void Position::put(Piece p, Square s) {
    board_[s] = std::uint8_t(p);
    byType_[typeOf(p)] |= bit(s);
    byColor_[colorOf(p)] |= bit(s);
    key_ ^= zobrist::PieceSquare[p][s];
    if (typeOf(p) == Pawn || typeOf(p) == King) pawnKey_ ^= zobrist::PieceSquare[p][s];
}

// Reads the piece before clearing it, so the square must hold one.
void Position::remove(Square s) {
    const Piece p = pieceOn(s);
    board_[s] = NoPiece;
    byType_[typeOf(p)] &= ~bit(s);
    byColor_[colorOf(p)] &= ~bit(s);
    key_ ^= zobrist::PieceSquare[p][s];
    if (typeOf(p) == Pawn || typeOf(p) == King) pawnKey_ ^= zobrist::PieceSquare[p][s];
}

void Position::addCastlingRight(Color c, Square rook) {
    // The side follows from the rook's square relative to the king's, which also works for
    // Chess960 rook files.
    const bool kingSide = rook > kingSquare(c);
    const int index = castlingIndex(c, kingSide);
    castling_ |= 1 << index;
    castlingRook_[index] = rook;
}

// Accepts K and Q (outermost rook on that side) and the file letters A to H; a repeated letter
// only sets the same right again.
bool Position::parseCastling(const std::string& field) {
    if (field == "-") return true;
    for (const char ch : field) {
        // Lowercase letters are Black's; subtracting 32 gives the uppercase letter.
        const Color c = (ch >= 'a' && ch <= 'z') ? Black : White;
        const char upper = char(c == Black ? ch - 32 : ch);
        const int backRank = c == White ? 0 : 7;
        // A right needs the king on its own back rank.
        if (pieces(c, King) == 0 || rankOf(kingSquare(c)) != backRank) return false;
        const Square king = kingSquare(c);
        const Bitboard rooks = pieces(c, Rook) & rankBB(backRank);
        Square rook = NoSquare;
        if (upper == 'K' || upper == 'Q') {  // the outermost rook on that side
            for (Bitboard b = rooks; b;) {
                const Square s = popLsb(b);
                // Squares come out in rising order, so the last one above the king is the
                // outermost on the king side, while the check on NoSquare below keeps the first,
                // lowest one on the queen side.
                if (upper == 'K' && s > king) rook = s;  // highest file wins
                if (upper == 'Q' && s < king && rook == NoSquare) rook = s;
            }
        } else if (upper >= 'A' && upper <= 'H') {
            rook = makeSquare(upper - 'A', backRank);
            // A file letter must name a rook already on that back rank.
            if (!(rooks & bit(rook))) return false;
        } else {
            return false;
        }
        if (rook == NoSquare) return false;
        addCastlingRight(c, rook);
    }
    return true;
}

bool Position::setFen(const std::string& fen) {
    init();  // every position is set up here first: the tables are needed from now on
    // The chess960 flag survives the reset and is only read here, never parsed.
    const bool keep960 = chess960_;
    for (auto& b : byType_) b = 0;
    byColor_[White] = byColor_[Black] = 0;
    for (auto& sq : board_) sq = NoPiece;
    for (auto& r : castlingRook_) r = NoSquare;
    key_ = pawnKey_ = 0;
    castling_ = 0;
    ep_ = NoSquare;
    halfmove_ = 0;
    fullmove_ = 1;
    chess960_ = keep960;

    std::istringstream in(fen);
    // Castling and en passant default to "-", so a FEN with only placement and side still parses.
    std::string placement, side, castling = "-", ep = "-";
    if (!(in >> placement >> side)) return false;
    in >> castling >> ep;
    int rank = 7, file = 0;
    for (const char ch : placement) {
        if (ch == '/') {
            // A slash is valid only after exactly eight files and not after the first rank.
            if (file != 8 || rank == 0) return false;
            --rank;
            file = 0;
        } else if (ch >= '1' && ch <= '8') {
            file += ch - '0';
            if (file > 8) return false;
        } else {
            const Color c = (ch >= 'a' && ch <= 'z') ? Black : White;
            const char upper = char(c == Black ? ch - 32 : ch);
            // The index into PieceLetters is taken as the PieceType, so the letters follow the
            // type order.
            const char* found = std::char_traits<char>::find(PieceLetters, 6, upper);
            if (!found || file > 7) return false;
            put(makePiece(c, PieceType(found - PieceLetters)), makeSquare(file, rank));
            ++file;
        }
    }
    // A false return leaves the position as far as parsing had got, without finishSetup.
    if (rank != 0 || file != 8) return false;
    if (popcount(pieces(White, King)) != 1 || popcount(pieces(Black, King)) != 1) return false;
    if (pieces(Pawn) & (rankBB(0) | rankBB(7))) return false;
    if (side != "w" && side != "b") return false;
    side_ = side == "w" ? White : Black;
    if (!parseCastling(castling)) return false;
    if (ep != "-") {
        // Only a third- or sixth-rank square is accepted; its match to the side to move is not
        // checked.
        if (ep.size() != 2 || ep[0] < 'a' || ep[0] > 'h' || (ep[1] != '3' && ep[1] != '6')) return false;
        const Square s = makeSquare(ep[0] - 'a', ep[1] - '1');
        // Kept only when a pawn could take there, so equal positions hash equal.
        if (PawnAttacks[~side_][s] & pieces(side_, Pawn)) ep_ = s;
    }
    int halfmove = 0, fullmove = 1;
    if (in >> halfmove) halfmove_ = halfmove;
    // Fullmove is held at least 1; either number may be missing.
    if (in >> fullmove) fullmove_ = fullmove < 1 ? 1 : fullmove;
    finishSetup();
    // The side that just moved may not be in check.
    return (attackersTo(kingSquare(~side_), occupied()) & pieces(side_)) == 0;
}

void Position::finishSetup() {
    // Piece keys were already added by put(), so only side, rights and en passant remain.
    if (side_ == Black) key_ ^= zobrist::BlackToMove;
    key_ ^= zobrist::Castling[castling_];
    if (ep_ != NoSquare) key_ ^= zobrist::EnPassantFile[fileOf(ep_)];
    checkers_ = attackersTo(kingSquare(side_), occupied()) & pieces(~side_);
}

std::string Position::fen() const {
    std::string out;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const Piece p = pieceOn(makeSquare(file, rank));
            if (p == NoPiece) {
                ++empty;
                continue;
            }
            if (empty) out += char('0' + empty);
            empty = 0;
            out += char(PieceLetters[typeOf(p)] + (colorOf(p) == Black ? 32 : 0));
        }
        if (empty) out += char('0' + empty);
        if (rank) out += '/';
    }
    out += side_ == White ? " w " : " b ";
    if (castling_ == 0) out += '-';
    // Indices 0 and 1 are read as White's, even indices as king side; Chess960 writes the rook's
    // file instead of K or Q.
    for (int index = 0; index < 4; ++index) {
        if (!(castling_ & (1 << index))) continue;
        const Color c = Color(index / 2);
        char letter = index % 2 == 0 ? 'K' : 'Q';
        if (chess960_) letter = char('A' + fileOf(castlingRook_[index]));
        out += char(letter + (c == Black ? 32 : 0));
    }
    out += ' ';
    if (ep_ == NoSquare) {
        out += '-';
    } else {
        out += char('a' + fileOf(ep_));
        out += char('1' + rankOf(ep_));
    }
    out += ' ' + std::to_string(halfmove_) + ' ' + std::to_string(fullmove_);
    return out;
}

Bitboard Position::attackersTo(Square s, Bitboard occ) const {
    // Both colours' attackers; pawns use the other colour's table, since a white pawn on s would
    // attack exactly the squares from which black pawns attack s. occ lets callers ask with pieces
    // removed.
    return (PawnAttacks[White][s] & pieces(Black, Pawn)) | (PawnAttacks[Black][s] & pieces(White, Pawn)) |
           (KnightAttacks[s] & pieces(Knight)) | (KingAttacks[s] & pieces(King)) |
           (bishopAttacks(s, occ) & (pieces(Bishop) | pieces(Queen))) |
           (rookAttacks(s, occ) & (pieces(Rook) | pieces(Queen)));
}

Bitboard Position::pinned(Color c) const {
    const Square king = kingSquare(c);
    const Bitboard occ = occupied();
    // Enemy sliders that would reach the king on an empty board.
    Bitboard snipers = ((rookAttacks(king, 0) & (pieces(Rook) | pieces(Queen))) |
                        (bishopAttacks(king, 0) & (pieces(Bishop) | pieces(Queen)))) &
                       pieces(~c);
    Bitboard result = 0;
    while (snipers) {
        const Square s = popLsb(snipers);
        // BetweenBB includes the sniper's own square, which is removed here; exactly one piece
        // between, if it is ours, is pinned.
        const Bitboard between = BetweenBB[king][s] & occ & ~bit(s);
        if (between && !moreThanOne(between)) result |= between & pieces(c);
    }
    return result;
}

void Position::makeMove(Move m) {
    const Color us = side_, them = ~us;
    const Square from = m.from(), to = m.to();
    const Piece piece = pieceOn(from);
    // The old en passant file leaves the key before anything else changes.
    if (ep_ != NoSquare) {
        key_ ^= zobrist::EnPassantFile[fileOf(ep_)];
        ep_ = NoSquare;
    }
    ++halfmove_;
    const int oldRights = castling_;
    if (m.kind() == MoveKind::Castling) {
        const bool kingSide = to > from;
        const Square rookTarget = makeSquare(kingSide ? 5 : 3, rankOf(from));
        // Both pieces come off before either goes back, so in Chess960 the king may land on the
        // rook's square or the rook on the king's.
        remove(from);
        remove(to);
        put(makePiece(us, King), castlingKingTarget(us, kingSide));
        put(makePiece(us, Rook), rookTarget);
    } else {
        if (board_[to] != NoPiece) {
            remove(to);
            halfmove_ = 0;
        }
        remove(from);
        if (m.kind() == MoveKind::Promotion) {
            put(makePiece(us, m.promotion()), to);
        } else {
            put(piece, to);
        }
        if (typeOf(piece) == Pawn) {
            halfmove_ = 0;
            if (m.kind() == MoveKind::EnPassant) {
                // The pawn taken stands one rank behind the target, as in enPassant.
                remove(to ^ 8);
            } else if ((from ^ to) == 16) {
                const Square skipped = (from + to) / 2;
                // Set only when an enemy pawn can take, the same rule as setFen, so equal
                // positions keep equal keys.
                if (PawnAttacks[us][skipped] & pieces(them, Pawn)) {
                    ep_ = skipped;
                    key_ ^= zobrist::EnPassantFile[fileOf(ep_)];
                }
            }
        }
    }
    if (castling_) {
        // A king move drops both of its side's rights; moving from or capturing on a castling
        // rook's square drops that one.
        if (typeOf(piece) == King) castling_ &= us == White ? ~(WhiteKingSide | WhiteQueenSide) : ~(BlackKingSide | BlackQueenSide);
        for (int index = 0; index < 4; ++index)
            if (castlingRook_[index] == from || castlingRook_[index] == to) castling_ &= ~(1 << index);
        // Swaps the old rights' key for the new one.
        key_ ^= zobrist::Castling[oldRights] ^ zobrist::Castling[castling_];
    }
    if (us == Black) ++fullmove_;
    side_ = them;
    key_ ^= zobrist::BlackToMove;
    checkers_ = attackersTo(kingSquare(them), occupied()) & pieces(us);
}

// Checkers become none, so the side to move must not be in check.
void Position::makeNullMove() {
    if (ep_ != NoSquare) {
        key_ ^= zobrist::EnPassantFile[fileOf(ep_)];
        ep_ = NoSquare;
    }
    ++halfmove_;
    side_ = ~side_;
    key_ ^= zobrist::BlackToMove;
    checkers_ = 0;
}

// Static exchange test: whether the move keeps at least threshold after the best sequence of
// recaptures on its target square, each side using its least valuable attacker.
bool Position::seeAtLeast(Move m, int threshold) const {
    if (m.kind() == MoveKind::Castling) return threshold <= 0;
    const Square from = m.from(), to = m.to();
    // If even the captured value, plus any promotion gain, falls short of the threshold, the move
    // fails.
    int swap = SeeValue[capturedType(m)] - threshold;
    if (m.kind() == MoveKind::Promotion) swap += SeeValue[m.promotion()] - SeeValue[Pawn];
    if (swap < 0) return false;
    // If losing the moving piece still leaves the threshold met, nothing can refute it: pawn takes
    // knight at threshold 0 passes when the pawn is worth no more than the knight.
    swap = SeeValue[m.kind() == MoveKind::Promotion ? m.promotion() : typeOf(pieceOn(from))] - swap;
    if (swap <= 0) return true;
    Bitboard occ = occupied() ^ bit(from) ^ bit(to);
    // Removing the pawn taken en passant uncovers any slider behind it.
    if (m.kind() == MoveKind::EnPassant) occ ^= bit(to ^ 8);
    Bitboard attackers = attackersTo(to, occ) & occ;
    Color stm = side_;
    int result = 1;
    const Bitboard diagonal = pieces(Bishop) | pieces(Queen), straight = pieces(Rook) | pieces(Queen);
    while (true) {
        stm = ~stm;
        attackers &= occ;
        const Bitboard ours = attackers & pieces(stm);
        if (!ours) break;
        result ^= 1;
        PieceType t = Pawn;
        while (!(ours & pieces(t))) t = PieceType(t + 1);
        if (t == King) {
            // The king may take only if the other side has nothing left.
            return (attackers & pieces(~stm)) ? result ^ 1 : result;
        }
        swap = SeeValue[t] - swap;
        if (swap < result) break;
        occ ^= bit(lsb(ours & pieces(t)));
        // After removing a capturer, sliders lined up behind it join the attackers.
        if (t == Pawn || t == Bishop || t == Queen) attackers |= bishopAttacks(to, occ) & diagonal;
        if (t == Rook || t == Queen) attackers |= rookAttacks(to, occ) & straight;
    }
    return result != 0;
}

bool Position::insufficientMaterial() const {
    if (pieces(Pawn) | pieces(Rook) | pieces(Queen)) return false;
    const Bitboard minors = pieces(Knight) | pieces(Bishop);
    // Bare kings or a single minor piece cannot mate.
    if (popcount(minors) <= 1) return true;
    // Only bishops, all on squares of one colour.
    constexpr Bitboard DarkSquares = 0xAA55AA55AA55AA55ULL;
    return pieces(Knight) == 0 && ((pieces(Bishop) & DarkSquares) == 0 || (pieces(Bishop) & ~DarkSquares) == 0);
}

}  // namespace chess
