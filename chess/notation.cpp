/*
 * Converts between Move and long algebraic text. moveToText writes castling in the form the
 * position's chess960 flag selects; parseMove generates the legal moves and compares the text
 * against each move's own text and, for castling moves, against the other form too, so only legal
 * moves are ever returned.
 */
#include "chess/notation.h"

#include "chess/movegen.h"

namespace chess {

std::string squareText(Square s) { return {char('a' + fileOf(s)), char('1' + rankOf(s))}; }

std::string moveToText(const Position& pos, Move m) {
    if (m.isNone()) return "0000";
    Square to = m.to();
    // Castling moves store the rook square as to; outside Chess960 the text shows the king's
    // target instead.
    if (m.kind() == MoveKind::Castling && !pos.chess960())
        to = Position::castlingKingTarget(pos.sideToMove(), m.to() > m.from());
    std::string text = squareText(m.from()) + squareText(to);
    // Indexed from Knight, so the promotion types Knight to Queen must follow in the order n, b,
    // r, q.
    if (m.kind() == MoveKind::Promotion) text += "nbrq"[m.promotion() - Knight];
    return text;
}

Move parseMove(const Position& pos, const std::string& text) {
    MoveList list;
    generateLegal(pos, list);
    for (const Move m : list) {
        if (moveToText(pos, m) == text) return m;
        // The other castling form: king onto its target, or onto its rook.
        if (m.kind() == MoveKind::Castling) {
            const Square kingTo = Position::castlingKingTarget(pos.sideToMove(), m.to() > m.from());
            const std::string standard = squareText(m.from()) + squareText(kingTo);
            const std::string kingTakesRook = squareText(m.from()) + squareText(m.to());
            // Only when the text cannot mean an ordinary king move.
            if (!pos.chess960() && text == kingTakesRook) return m;
            // A king already on its target would give a text with from equal to to; otherwise the
            // standard form counts as castling only when no ordinary king move has the same text.
            if (pos.chess960() && text == standard && kingTo != m.from()) {
                const Move plain(m.from(), kingTo);
                if (!list.contains(plain)) return m;
            }
        }
    }
    return NoMove;
}

}  // namespace chess
