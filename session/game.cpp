/*
 * Keeps a game as parallel histories: each position reached, starting with the first, each move
 * played, and the key of the position each move left, so positions_ always holds one more entry
 * than moves_ and keys_. Moves come in as text or as named moves and are matched against the
 * generated legal moves before play() appends them. takeBack() shrinks all three histories
 * together. end() judges mate, stalemate, the fifty-move rule, threefold repetition and
 * insufficient material from the last position. Text going out uses xboard's castling words in
 * Fischer random.
 */
#include "session/game.h"

#include <algorithm>

#include "chess/movegen.h"
#include "chess/notation.h"
#include "session/movetext.h"
#include "session/record.h"

namespace osprey {

namespace {

constexpr int FiftyMoveHalfMoves = 100;
constexpr int RepetitionsForDraw = 3;
constexpr std::string_view KingSideCastling[] = {"O-O", "0-0"};
constexpr std::string_view QueenSideCastling[] = {"O-O-O", "0-0-0"};

bool isOneOf(std::string_view text, const std::string_view (&words)[2]) {
    return text == words[0] || text == words[1];
}

// Kingside is judged only by the target square lying above the origin square.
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

}  // namespace

bool isCastlingText(std::string_view text) {
    return isOneOf(text, KingSideCastling) || isOneOf(text, QueenSideCastling);
}

Game::Game() { startAtStart(); }

// Resets to a single start position with no moves or keys, keeping the invariant of one more
// position than moves.
void Game::startAtStart(bool fischerRandom) {
    chess::Position standard;
    standard.setChess960(fischerRandom);
    fischerRandom_ = fischerRandom;
    positions_.assign(1, standard);
    moves_.clear();
    keys_.clear();
}

// Nothing is changed until setFen succeeds, so a bad FEN leaves the game and its Fischer random
// flag as they were.
bool Game::start(std::string_view fen, bool fischerRandom) {
    chess::Position pos;
    pos.setChess960(fischerRandom);
    if (!pos.setFen(std::string(fen))) return false;
    fischerRandom_ = fischerRandom;
    positions_.assign(1, pos);
    moves_.clear();
    keys_.clear();
    return true;
}

Colour Game::sideToMove() const { return position().sideToMove() == chess::White ? White : Black; }

// Counts the positions in which the engine was to move, leaving out the last, whose move is not
// yet played. Example: engine White, three moves from the start: positions W,B,W,B, and the first
// three give 2.
int Game::engineMovesPlayed() const {
    const chess::Color engine = engineColour_ == White ? chess::White : chess::Black;
    return static_cast<int>(std::count_if(positions_.begin(), positions_.end() - 1,
                                          [engine](const chess::Position& p) { return p.sideToMove() == engine; }));
}

bool Game::full() const { return static_cast<int>(moves_.size()) >= MaxGameMoves; }

chess::Move Game::readMove(std::string_view text) const {
    // In Fischer random, castling words are resolved from the legal moves, since the king's
    // squares depend on the start position.
    if (fischerRandom_ && isOneOf(text, KingSideCastling)) return legalCastling(position(), true);
    if (fischerRandom_ && isOneOf(text, QueenSideCastling)) return legalCastling(position(), false);
    return chess::parseMove(position(), std::string(text));
}

// Returns the legal move that named stands for, matched on origin square and promotion piece. An
// exact target with the same castling flag wins at once. A plain move onto the king's castling
// square is also accepted as that castling move, but only when no exact match is found.
chess::Move Game::legalMove(chess::Move named) const {
    if (named.isNone()) return chess::NoMove;
    chess::MoveList legal;
    chess::generateLegal(position(), legal);
    const auto castling = [](chess::Move m) { return m.kind() == chess::MoveKind::Castling; };
    const auto promotion = [](chess::Move m) { return m.kind() == chess::MoveKind::Promotion; };
    chess::Move kingsStep = chess::NoMove;  // castling named by the king's own move
    for (const chess::Move m : legal) {
        if (m.from() != named.from() || promotion(m) != promotion(named)) continue;
        if (promotion(m) && m.promotion() != named.promotion()) continue;
        if (m.to() == named.to() && castling(m) == castling(named)) return m;
        if (castling(m) && !castling(named) &&
            named.to() == chess::Position::castlingKingTarget(position().sideToMove(), m.to() > m.from()))
            kingsStep = m;
    }
    return kingsStep;
}

bool Game::play(chess::Move move) {
    // Checked first, so a full game grows none of its three histories.
    if (full()) return false;
    chess::Position after = position();
    after.makeMove(move);
    // The key of the position being left is stored, before the new position is pushed.
    keys_.push_back(position().key());
    positions_.push_back(after);
    moves_.push_back(move);
    return true;
}

bool Game::play(std::string_view text) {
    const chess::Move move = readMove(text);
    return !move.isNone() && play(move);
}

bool Game::takeBack(int count) {
    // A count of 0 is accepted and changes nothing; a count above the moves played is refused and
    // leaves the game as it was.
    if (count < 0 || count > static_cast<int>(moves_.size())) return false;
    const auto n = static_cast<std::size_t>(count);
    positions_.resize(positions_.size() - n);
    moves_.resize(moves_.size() - n);
    keys_.resize(keys_.size() - n);
    return true;
}

GameEnd Game::end() const {
    const chess::Position& pos = position();
    chess::MoveList legal;
    chess::generateLegal(pos, legal);
    // No legal move: mate if the side to move is in check, and the other colour wins; otherwise
    // stalemate.
    if (legal.size == 0) {
        if (!pos.inCheck()) return GameEnd::Stalemate;
        return pos.sideToMove() == chess::White ? GameEnd::BlackMates : GameEnd::WhiteMates;
    }
    if (pos.halfmoveClock() >= FiftyMoveHalfMoves) return GameEnd::FiftyMoves;
    // Counts every stored position with the current key, the current one included, so three
    // occurrences make the draw.
    const auto seen = std::count_if(positions_.begin(), positions_.end(),
                                    [&pos](const chess::Position& p) { return p.key() == pos.key(); });
    if (seen >= RepetitionsForDraw) return GameEnd::Repetition;
    if (pos.insufficientMaterial()) return GameEnd::InsufficientMaterial;
    return GameEnd::None;
}

bool Game::hasLegalMove() const {
    chess::MoveList legal;
    chess::generateLegal(position(), legal);
    return legal.size > 0;
}

std::string Game::xboardText(chess::Move move) const {
    if (fischerRandom_ && move.kind() == chess::MoveKind::Castling)
        return std::string(castlesKingSide(move) ? KingSideCastling[0] : QueenSideCastling[0]);
    return chess::moveToText(position(), move);
}

// Replays pv in a scratch game from the current position, converting each space-separated word to
// xboard text. It stops at the first word that does not parse or does not fit in room, leaving the
// moves already written in out.
void Game::writeXboardVariation(const char* pv, char* out, std::size_t room) const {
    Game walk;
    walk.fischerRandom_ = fischerRandom_;
    walk.positions_.assign(1, position());
    std::size_t used = 0;
    out[0] = '\0';
    for (std::string_view rest = pv; !rest.empty();) {
        const std::size_t blank = rest.find(' ');
        const std::string_view word = rest.substr(0, blank);
        rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
        const chess::Move move = chess::parseMove(walk.position(), std::string(word));
        if (move.isNone() || !appendMoveText(walk.xboardText(move), out, room, &used)) break;
        walk.play(move);
    }
}

}  // namespace osprey
