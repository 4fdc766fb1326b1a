/*
 * Generates legal moves straight into a MoveList by settling checks and pins before producing
 * anything. generate<Us, Quiets> adds king moves first and stops there on double check; otherwise
 * it builds a target mask (blocking or capturing squares in check, all non-own squares otherwise,
 * only enemy pieces for noisy generation), then adds unpinned pawns in bulk, pinned pawns one by
 * one along their pin line, en passant with its own exposure test, the other pieces, and castling
 * only for full generation out of check. Noisy generation widens to every move when the side is in
 * check.
 */
#include "chess/movegen.h"

namespace chess {

namespace {

// The from square is recovered as to minus the same offset used to shift the pawns, so offsets
// must match the shift direction. Promotions add the queen first and the three others only when
// underPromotions is set.
template <Color Us>
void addPawnMoves(Bitboard targets, int offset, MoveList& list, bool promotion, bool underPromotions) {
    while (targets) {
        const Square to = popLsb(targets);
        // White single push to e4 (28) with offset 8 gives from e3 (20).
        const Square from = to - offset;
        if (promotion) {
            list.add(Move(from, to, MoveKind::Promotion, Queen));
            if (underPromotions) {
                list.add(Move(from, to, MoveKind::Promotion, Knight));
                list.add(Move(from, to, MoveKind::Promotion, Rook));
                list.add(Move(from, to, MoveKind::Promotion, Bishop));
            }
        } else {
            list.add(Move(from, to));
        }
    }
}

// Pawn moves of the unpinned pawns, all at once by shifting the set;
// `targets` limits the squares a move may end on (check evasions).
template <Color Us, bool Quiets>
void pawnMoves(const Position& pos, Bitboard pawns, Bitboard targets, MoveList& list) {
    constexpr Color Them = ~Us;
    constexpr int Up = Us == White ? 8 : -8;
    constexpr Bitboard PromotionRank = rankBB(Us == White ? 7 : 0);
    constexpr Bitboard ThirdRank = rankBB(Us == White ? 2 : 5);
    constexpr Bitboard NotA = ~FileA, NotH = ~(FileA << 7);
    const Bitboard empty = ~pos.occupied();
    const Bitboard enemies = pos.pieces(Them);

    // Single pushes land on empty squares; doubles are built from these, so a blocked first square
    // also blocks the double step.
    const Bitboard single = pawnPush<Us>(pawns) & empty;
    const Bitboard pushTargets = single & targets;
    // Queen promotions count as noisy; the under-promotions go with the quiets.
    addPawnMoves<Us>(pushTargets & PromotionRank, Up, list, true, Quiets);
    if (Quiets) {
        addPawnMoves<Us>(pushTargets & ~PromotionRank, Up, list, false, false);
        // Only pawns that reached the third rank by one push go on, and both squares must be
        // empty; targets is applied to the landing square alone.
        const Bitboard twice = pawnPush<Us>(single & ThirdRank) & empty & targets;
        addPawnMoves<Us>(twice, 2 * Up, list, false, false);
    }
    // Masking out the a-file (h-file) before the shift keeps edge pawns from wrapping to the far
    // side of the board; for White << 7 is up-left, for Black >> 9 is down-left, matching the
    // offsets below.
    const Bitboard left = (Us == White ? (pawns & NotA) << 7 : (pawns & NotA) >> 9) & enemies & targets;
    const Bitboard right = (Us == White ? (pawns & NotH) << 9 : (pawns & NotH) >> 7) & enemies & targets;
    constexpr int LeftOffset = Us == White ? 7 : -9, RightOffset = Us == White ? 9 : -7;
    addPawnMoves<Us>(left & PromotionRank, LeftOffset, list, true, Quiets);
    addPawnMoves<Us>(left & ~PromotionRank, LeftOffset, list, false, false);
    addPawnMoves<Us>(right & PromotionRank, RightOffset, list, true, Quiets);
    addPawnMoves<Us>(right & ~PromotionRank, RightOffset, list, false, false);
}

// One pinned pawn: it may only move along the pin line.
template <Color Us, bool Quiets>
void pinnedPawnMoves(const Position& pos, Square from, Bitboard allowed, MoveList& list) {
    constexpr int Up = Us == White ? 8 : -8;
    const Bitboard empty = ~pos.occupied();
    // Diagonal captures onto any enemy piece; the pin line filters them below.
    Bitboard to = PawnAttacks[Us][from] & pos.pieces(~Us);
    // Pushes are tried in quiet mode, or in noisy mode only from the seventh rank, where a push is
    // a queen promotion.
    if (Quiets || relativeRank(Us, from) == 6) {
        const Bitboard single = bit(from + Up) & empty;
        to |= single;
        // Double step only from the second rank and only when the single step is free.
        if (Quiets && relativeRank(Us, from) == 1 && single) to |= bit(from + 2 * Up) & empty;
    }
    to &= allowed;
    while (to) {
        const Square t = popLsb(to);
        if (relativeRank(Us, t) == 7) {
            list.add(Move(from, t, MoveKind::Promotion, Queen));
            if (Quiets) {
                list.add(Move(from, t, MoveKind::Promotion, Knight));
                list.add(Move(from, t, MoveKind::Promotion, Rook));
                list.add(Move(from, t, MoveKind::Promotion, Bishop));
            }
        } else if (Quiets || pos.pieceOn(t) != NoPiece) {
            list.add(Move(from, t));
        }
    }
}

template <Color Us>
void enPassant(const Position& pos, Bitboard targets, MoveList& list) {
    const Square ep = pos.epSquare();
    if (ep == NoSquare) return;
    // Flipping bit 3 moves one rank towards the pusher's side: e6 (44) ^ 8 gives e5 (36), where
    // the pawn to be taken stands.
    const Square captured = ep ^ 8;
    // The capture must answer a check, if any: by taking the checker or blocking.
    if (!(targets & bit(ep)) && !(pos.checkers() & bit(captured))) return;
    const Square king = pos.kingSquare(Us);
    const Bitboard rookLike = pos.pieces(~Us, Rook) | pos.pieces(~Us, Queen);
    const Bitboard bishopLike = pos.pieces(~Us, Bishop) | pos.pieces(~Us, Queen);
    // Squares from which one of our pawns attacks ep, found through the other colour's pawn table.
    Bitboard from = PawnAttacks[~Us][ep] & pos.pieces(Us, Pawn);
    while (from) {
        const Square f = popLsb(from);
        // Occupancy after the capture, with both pawns gone from their squares and ours on ep;
        // this catches the rank where both pawns leave at once and also covers pinned pawns, which
        // are not filtered out before.
        const Bitboard occ = (pos.occupied() ^ bit(f) ^ bit(captured)) | bit(ep);
        if ((rookAttacks(king, occ) & rookLike) || (bishopAttacks(king, occ) & bishopLike)) continue;
        list.add(Move(f, ep, MoveKind::EnPassant));
    }
}

template <Color Us>
void castling(const Position& pos, MoveList& list) {
    const Square king = pos.kingSquare(Us);
    for (const bool kingSide : {true, false}) {
        const int index = castlingIndex(Us, kingSide);
        // Skips sides whose right bit is clear.
        if (!(pos.castlingRights() & (1 << index))) continue;
        const Square rook = pos.castlingRook(index);
        const Square kingTo = Position::castlingKingTarget(Us, kingSide);
        const Square rookTo = makeSquare(kingSide ? 5 : 3, rankOf(king));
        // King and rook are left out so that in Chess960 each may pass over or land on the other's
        // square.
        const Bitboard others = pos.occupied() ^ bit(king) ^ bit(rook);
        // Both paths include their end squares, so the king's and rook's targets must be empty
        // apart from each other.
        if ((BetweenBB[king][kingTo] | BetweenBB[rook][rookTo]) & others) continue;
        // No square the king stands on, crosses or reaches may be attacked,
        // seen with the castling rook gone.
        Bitboard path = BetweenBB[king][kingTo];
        const Bitboard occ = pos.occupied() ^ bit(rook);
        bool safe = true;
        while (path && safe) safe = !(pos.attackersTo(popLsb(path), occ) & pos.pieces(~Us));
        // Encoded as the king moving to its rook's square; makeMove and moveToText read it that
        // way.
        if (safe) list.add(Move(king, rook, MoveKind::Castling));
    }
}

template <Color Us, bool Quiets>
void generate(const Position& pos, MoveList& list) {
    constexpr Color Them = ~Us;
    const Square king = pos.kingSquare(Us);
    const Bitboard occ = pos.occupied();
    const Bitboard checkers = pos.checkers();
    const bool evasions = checkers != 0;
    const bool allMoves = Quiets || evasions;

    // King moves: to squares no enemy attacks once the king has left its own.
    Bitboard kingTargets = KingAttacks[king] & ~pos.pieces(Us);
    if (!allMoves) kingTargets &= pos.pieces(Them);
    // The king is removed so a slider checking along a line still covers the square behind the
    // king.
    const Bitboard withoutKing = occ ^ bit(king);
    while (kingTargets) {
        const Square to = popLsb(kingTargets);
        if (!(pos.attackersTo(to, withoutKing) & pos.pieces(Them))) list.add(Move(king, to));
    }
    // Against two checkers only a king move helps, and those are already added.
    if (moreThanOne(checkers)) return;

    // For a slider checker this is the squares between plus the checker; for a knight, a pawn or
    // an adjacent checker BetweenBB holds only the checker itself.
    Bitboard targets = evasions ? BetweenBB[king][lsb(checkers)] : ~pos.pieces(Us);
    if (!allMoves) targets &= pos.pieces(Them);
    const Bitboard pinned = pos.pinned(Us);

    if (allMoves)
        pawnMoves<Us, true>(pos, pos.pieces(Us, Pawn) & ~pinned, targets, list);
    else
        pawnMoves<Us, false>(pos, pos.pieces(Us, Pawn) & ~pinned, ~pos.occupied() | pos.pieces(Them), list);
    for (Bitboard b = pos.pieces(Us, Pawn) & pinned; b;) {
        const Square from = popLsb(b);
        if (allMoves)
            pinnedPawnMoves<Us, true>(pos, from, targets & LineBB[king][from], list);
        else
            pinnedPawnMoves<Us, false>(pos, from, LineBB[king][from], list);
    }
    enPassant<Us>(pos, evasions ? targets : ~Bitboard{0}, list);

    Bitboard pieces = pos.pieces(Us) & ~pos.pieces(Pawn) & ~pos.pieces(King);
    // A pinned knight gets no moves below either, since no knight step stays on a line through its
    // own square.
    if (evasions) pieces &= ~pinned;  // a pinned piece can never answer a check
    while (pieces) {
        const Square from = popLsb(pieces);
        Bitboard to = attacksOf(typeOf(pos.pieceOn(from)), from, occ) & targets;
        // A pinned slider keeps only moves along the line through its king.
        if (pinned & bit(from)) to &= LineBB[king][from];
        while (to) list.add(Move(from, popLsb(to)));
    }
    // Castling only for full generation and never out of check, so castling need not test the
    // king's current square.
    if (allMoves && !evasions) castling<Us>(pos, list);
}

}  // namespace

void generateLegal(const Position& pos, MoveList& list) {
    // Clears the list, so a reused list holds only this position's moves.
    list.size = 0;
    if (pos.sideToMove() == White)
        generate<White, true>(pos, list);
    else
        generate<Black, true>(pos, list);
}

void generateNoisy(const Position& pos, MoveList& list) {
    list.size = 0;
    if (pos.sideToMove() == White)
        generate<White, false>(pos, list);
    else
        generate<Black, false>(pos, list);
}

}  // namespace chess
