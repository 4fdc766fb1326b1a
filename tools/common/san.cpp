/*
 * Writes and reads standard algebraic notation by checking it against the position's legal moves,
 * which both functions generate. The writer adds only as much of the origin as tells the move
 * apart, then plays it on a copy to add a check or mate mark. The reader strips the text from both
 * ends (marks, piece, promotion, square, capture sign, origin) and accepts it only when exactly
 * one legal move fits.
 */
#include "common/san.h"

#include "chess/movegen.h"
#include "chess/notation.h"

namespace records {

namespace {

constexpr char PieceLetter[] = "PNBRQK";

// A castling move stays on its rank, so a target on a higher file than its origin is taken as king
// side.
bool kingSideCastling(chess::Move m) { return m.to() > m.from(); }

// The type the letter names (uppercase only: b is a file), or NoPieceType.
chess::PieceType pieceOfLetter(char c) {
    // Starts at Knight, so 'P' never counts as a piece letter here; parseSan strips a leading P
    // itself.
    for (int t = chess::Knight; t <= chess::King; ++t)
        if (PieceLetter[t] == c) return chess::PieceType(t);
    return chess::NoPieceType;
}

bool isFile(char c) { return c >= 'a' && c <= 'h'; }
bool isRank(char c) { return c >= '1' && c <= '8'; }

}  // namespace

std::string moveToSan(const chess::Position& pos, chess::Move move) {
    std::string text;
    if (move.kind() == chess::MoveKind::Castling) {
        text = kingSideCastling(move) ? "O-O" : "O-O-O";
    } else {
        const chess::PieceType type = chess::typeOf(pos.pieceOn(move.from()));
        const bool capture = pos.isCapture(move);
        if (type == chess::Pawn) {
            // A pawn capture names its origin file (exd5); a pawn push needs nothing before the
            // square.
            if (capture) text += char('a' + chess::fileOf(move.from()));
        } else {
            text += PieceLetter[type];
            // Other pieces of the type that can go there: the file tells
            // them apart when it can, else the rank, else both.
            chess::MoveList list;
            chess::generateLegal(pos, list);
            bool others = false, sameFile = false, sameRank = false;
            for (const chess::Move m : list) {
                if (m.to() != move.to() || m.from() == move.from() || m.kind() == chess::MoveKind::Castling ||
                    chess::typeOf(pos.pieceOn(m.from())) != type)
                    continue;
                others = true;
                sameFile |= chess::fileOf(m.from()) == chess::fileOf(move.from());
                sameRank |= chess::rankOf(m.from()) == chess::rankOf(move.from());
            }
            // Example: queens on a1, a5 and e1 can all reach e5. Moving the a1 queen finds a5 on
            // its file and e1 on its rank, so the text is Qa1e5. Knights on b1 and f1 going to d2
            // give Nbd2.
            if (others) {
                if (!sameFile)
                    text += char('a' + chess::fileOf(move.from()));
                else if (!sameRank)
                    text += char('1' + chess::rankOf(move.from()));
                else
                    text += chess::squareText(move.from());
            }
        }
        if (capture) text += 'x';
        text += chess::squareText(move.to());
        if (move.kind() == chess::MoveKind::Promotion) {
            text += '=';
            text += PieceLetter[move.promotion()];
        }
    }
    // In check with no legal reply is mate (#); in check otherwise gives +.
    chess::Position after = pos;
    after.makeMove(move);
    if (after.inCheck()) {
        chess::MoveList replies;
        chess::generateLegal(after, replies);
        text += replies.size == 0 ? '#' : '+';
    }
    return text;
}

chess::Move parseSan(const chess::Position& pos, std::string_view text) {
    while (!text.empty() && std::string_view("+#!?").find(text.back()) != std::string_view::npos)
        text.remove_suffix(1);
    chess::MoveList list;
    chess::generateLegal(pos, list);

    if (text == "O-O" || text == "0-0" || text == "O-O-O" || text == "0-0-0") {
        const bool kingSide = text.size() == 3;
        for (const chess::Move m : list)
            if (m.kind() == chess::MoveKind::Castling && kingSideCastling(m) == kingSide) return m;
        return chess::NoMove;
    }

    // [piece][from file][from rank][x]square[[=]promotion]
    chess::PieceType type = chess::Pawn;
    if (!text.empty() && text.front() == 'P') {  // a pawn named, as some programs write it
        text.remove_prefix(1);
    } else if (!text.empty() && pieceOfLetter(text.front()) != chess::NoPieceType) {
        type = pieceOfLetter(text.front());
        text.remove_prefix(1);
    }
    chess::PieceType promotion = chess::NoPieceType;
    // The promotion letter comes off the end before the square is read, so e8=Q and e8Q both leave
    // e8. A promotion on a piece move, or to a king, names nothing.
    if (!text.empty() && pieceOfLetter(text.back()) != chess::NoPieceType) {
        promotion = pieceOfLetter(text.back());
        text.remove_suffix(1);
        if (!text.empty() && text.back() == '=') text.remove_suffix(1);
        if (type != chess::Pawn || promotion == chess::King) return chess::NoMove;
    }
    // Read from the back: exd5 gives the target d5, then the capture sign, leaving e as the origin
    // file.
    if (text.size() < 2 || !isFile(text[text.size() - 2]) || !isRank(text.back())) return chess::NoMove;
    const chess::Square to = chess::makeSquare(text[text.size() - 2] - 'a', text.back() - '1');
    text.remove_suffix(2);
    bool capture = false;
    if (!text.empty() && text.back() == 'x') {
        capture = true;
        text.remove_suffix(1);
    }
    int fromFile = -1, fromRank = -1;
    if (!text.empty() && isFile(text.front())) {
        fromFile = text.front() - 'a';
        text.remove_prefix(1);
    }
    if (!text.empty() && isRank(text.front())) {
        fromRank = text.front() - '1';
        text.remove_prefix(1);
    }
    if (!text.empty()) return chess::NoMove;

    chess::Move found = chess::NoMove;
    int count = 0;
    // A missing x does not rule out captures. A missing promotion letter does rule out promotions,
    // since becomes must equal promotion.
    for (const chess::Move m : list) {
        if (m.kind() == chess::MoveKind::Castling || m.to() != to) continue;
        if (chess::typeOf(pos.pieceOn(m.from())) != type) continue;
        if (fromFile >= 0 && chess::fileOf(m.from()) != fromFile) continue;
        if (fromRank >= 0 && chess::rankOf(m.from()) != fromRank) continue;
        if (capture && !pos.isCapture(m)) continue;
        const chess::PieceType becomes = m.kind() == chess::MoveKind::Promotion ? m.promotion() : chess::NoPieceType;
        if (becomes != promotion) continue;
        found = m;
        ++count;
    }
    // No match and several matches both give NoMove, so Nd2 with two knights able to go there is
    // rejected.
    return count == 1 ? found : chess::NoMove;
}

}  // namespace records
