/*
 * Plays a Fischer Random game beside the game record. Each accepted move appends both the move and
 * the position after it, so positions_ always holds one more entry than moves_, and now() is its
 * last entry. Move text is read and written in xboard's letters, with castling turned into O-O or
 * O-O-O. Thinking hands the start FEN and the move list to the strong engine, searches, and then
 * releases that position. The game's end is judged from the current position, with repetitions
 * counted by key over every stored position.
 */
#include "session/variantgame.h"

#include <algorithm>

#include "chess/movegen.h"
#include "chess/notation.h"
#include "session/movetext.h"
#include "session/options.h"
#include "session/record.h"
#include "session/strong.h"

namespace osprey {

namespace {

constexpr int FiftyMoveHalfMoves = 100;
constexpr int RepetitionsForDraw = 3;
constexpr std::string_view KingSideCastling[] = {"O-O", "0-0"};
constexpr std::string_view QueenSideCastling[] = {"O-O-O", "0-0-0"};

bool isOneOf(std::string_view text, const std::string_view (&words)[2]) {
    return text == words[0] || text == words[1];
}

// Castling is written as the king taking its rook, so the comparison treats the kingside as the
// side whose rook square numbers higher than the king's square.
bool castlesKingSide(chess::Move move) { return move.to() > move.from(); }

// The legal castling move on one side, or none.
chess::Move legalCastling(const chess::Position& pos, bool kingSide) {
    chess::MoveList legal;
    chess::generateLegal(pos, legal);
    for (const chess::Move move : legal) {
        if (move.kind() == chess::MoveKind::Castling && castlesKingSide(move) == kingSide) return move;
    }
    return chess::NoMove;
}

// The legal move that xboard's text names in pos (whose castling is written
// as the king taking its rook), or none.
chess::Move readXboardMove(const chess::Position& pos, std::string_view text) {
    if (isOneOf(text, KingSideCastling)) return legalCastling(pos, true);
    if (isOneOf(text, QueenSideCastling)) return legalCastling(pos, false);
    return chess::parseMove(pos, std::string(text));
}

std::string xboardMoveText(const chess::Position& pos, chess::Move move) {
    if (move.kind() == chess::MoveKind::Castling)
        return std::string(castlesKingSide(move) ? KingSideCastling[0] : QueenSideCastling[0]);
    return chess::moveToText(pos, move);
}

}  // namespace

bool isCastlingText(std::string_view text) {
    return isOneOf(text, KingSideCastling) || isOneOf(text, QueenSideCastling);
}

void VariantGame::start() {
    chess::Position standard;
    standard.setChess960(true);
    // The FEN is stored as the position writes it back, not as given, so later searches get the
    // canonical text.
    startFen_ = standard.fen();
    positions_.assign(1, standard);
    moves_.clear();
}

bool VariantGame::start(std::string_view fen) {
    chess::Position pos;
    pos.setChess960(true);
    if (!pos.setFen(std::string(fen))) return false;
    startFen_ = pos.fen();  // the castling rooks by their files
    positions_.assign(1, pos);
    moves_.clear();
    return true;
}

Colour VariantGame::sideToMove() const { return now().sideToMove() == chess::White ? White : Black; }

int VariantGame::engineMovesPlayed() const {
    const chess::Color engine = engineColour_ == White ? chess::White : chess::Black;
    // The last position is left out because no move has been played from it yet. Every earlier
    // position in which the engine's colour was to move stands for one move it played.
    return static_cast<int>(std::count_if(positions_.begin(), positions_.end() - 1,
                                          [engine](const chess::Position& p) { return p.sideToMove() == engine; }));
}

bool VariantGame::full() const { return static_cast<int>(moves_.size()) >= MaxGameMoves; }

void VariantGame::playMove(chess::Move move) {
    chess::Position after = now();
    after.makeMove(move);
    positions_.push_back(after);
    moves_.push_back(move);
}

bool VariantGame::play(std::string_view text) {
    const chess::Move move = readXboardMove(now(), text);
    // A legal move is still refused once the game holds MaxGameMoves, so the two vectors never
    // grow past that size.
    if (move.isNone() || full()) return false;
    playMove(move);
    return true;
}

bool VariantGame::takeBack(int count) {
    // A count of zero succeeds and changes nothing. Both vectors shrink by the same count, so
    // positions_ keeps its extra start entry.
    if (count < 0 || count > static_cast<int>(moves_.size())) return false;
    positions_.resize(positions_.size() - static_cast<std::size_t>(count));
    moves_.resize(moves_.size() - static_cast<std::size_t>(count));
    return true;
}

GameEnd VariantGame::end() const {
    const chess::Position& pos = now();
    chess::MoveList legal;
    chess::generateLegal(pos, legal);
    if (legal.size == 0) {
        if (!pos.inCheck()) return GameEnd::Stalemate;
        return pos.sideToMove() == chess::White ? GameEnd::BlackMates : GameEnd::WhiteMates;
    }
    // Checkmate and stalemate are checked first, so a mate given on the hundredth half-move is
    // still a mate.
    if (pos.halfmoveClock() >= FiftyMoveHalfMoves) return GameEnd::FiftyMoves;
    // The count includes the current position itself. Example: the same key at indexes 0, 4 and 8
    // gives 3, which is a repetition draw.
    const auto seen = std::count_if(positions_.begin(), positions_.end(),
                                    [&pos](const chess::Position& p) { return p.key() == pos.key(); });
    if (seen >= RepetitionsForDraw) return GameEnd::Repetition;
    if (pos.insufficientMaterial()) return GameEnd::InsufficientMaterial;
    return GameEnd::None;
}

ThinkResult VariantGame::think(const Limits& limits, ThinkListener& listener) {
    ThinkResult result{};
    // Outside Strong mode the result stays empty, and engineColour_ is not changed.
    if (!strongMode()) return result;  // the classic engine knows the game record's game only
    engineColour_ = sideToMove();
    std::string moves;
    for (std::size_t i = 0; i < moves_.size(); ++i) {
        if (i > 0) moves += ' ';
        // Each move is written from the position it was played in, which is positions_[i], the one
        // just before it.
        moves += chess::moveToText(positions_[i], moves_[i]);
    }
    std::string_view badMove;
    // The search runs only when setStrongPosition returns null. Otherwise the empty result is
    // returned.
    if (setStrongPosition(startFen_, moves, &badMove, true) == nullptr) result = osprey::think(limits, listener);
    // This runs whether or not the search ran.
    forgetStrongPosition();  // the game record's game is in hand again
    return result;
}

VariantTurn VariantGame::playEngineTurn(const Limits& limits, ThinkListener& listener) {
    const ThinkResult thought = think(limits, listener);
    VariantTurn turn{};
    if (thought.hasMove && !full()) {
        // The move the search returns is read back against the current position. A move that
        // cannot be read leaves moved false.
        const chess::Move move = chess::parseMove(now(), thought.move);
        if (!move.isNone()) {
            turn.moved = true;
            // The text is made before playMove, because xboardMoveText needs the position the move
            // is played from.
            turn.move = xboardMoveText(now(), move);
            playMove(move);
        }
    }
    // The end is reported even when no move was played, for example when the game is already over
    // or full.
    turn.end = end();
    return turn;
}

void VariantGame::writeXboardVariation(const char* pv, char* out, std::size_t room) const {
    chess::Position pos = now();
    std::size_t used = 0;
    // If the first word cannot be read or does not fit, out is left empty. This requires room of
    // at least one.
    out[0] = '\0';
    for (std::string_view rest = pv; !rest.empty();) {
        const std::size_t blank = rest.find(' ');
        const std::string_view word = rest.substr(0, blank);
        // Words are split on single spaces. The last word has no blank after it, so rest becomes
        // empty and the loop ends.
        rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
        const chess::Move move = chess::parseMove(pos, std::string(word));
        // Stops at the first word that is not a legal move, or at the first move appendMoveText
        // cannot fit, so out holds only whole moves.
        if (move.isNone() || !appendMoveText(xboardMoveText(pos, move), out, room, &used)) break;
        pos.makeMove(move);
    }
}

}  // namespace osprey
