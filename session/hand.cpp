#include "session/hand.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "board/square.h"
#include "chess/movegen.h"
#include "chess/notation.h"
#include "game/fen.h"
#include "session/classic.h"
#include "session/movetext.h"
#include "session/options.h"
#include "session/play.h"
#include "session/record.h"

namespace osprey {

namespace {

// Made when first used: a position needs the full rules' tables, which no
// other unit's statics may rely on.
Game& theGame() {
    static Game game;
    return game;
}
bool inStep = true;  // the record holds the game

// ---------------------------------------------------------------------------
// The adapter between the record's game and the full rules

// The record's squares count rows from the eighth rank; the full rules'
// ranks from the first.
chess::Square fullRulesSquare(Square real) { return mirrorRank(real); }

// The legal move of the game in hand that the record's move names (castling
// as the king's two-square step).
chess::Move fullRulesMove(GameMove move) {
    const chess::Position& pos = theGame().position();
    const bool promotes =
        chess::typeOf(pos.pieceOn(fullRulesSquare(move.from))) == chess::Pawn && isLastRow(move.to);
    return theGame().legalMove(namedInFullRules(move, promotes));
}

// The game in hand from the record's: its start, then its moves.
void followRecord() {
    char fen[FenBufferSize];
    writeFen(gameRecord.start, fen);
    inStep = theGame().start(fen);
    for (int i = 0; inStep && i < gameRecord.moveCount; ++i) {
        const chess::Move move = fullRulesMove(gameRecord.moves[i]);
        inStep = !move.isNone() && theGame().play(move);
    }
    if (!inStep) theGame().startAtStart();
    theGame().setEngineColour(gameRecord.engineColour);
}

void copyText(std::string_view text, char* out, std::size_t room) {
    const std::size_t n = text.size() < room - 1 ? text.size() : room - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace

const Game& gameInHand() { return theGame(); }

chess::Move namedInFullRules(GameMove move, bool promotes) {
    const chess::Square from = fullRulesSquare(move.from);
    const chess::Square to = fullRulesSquare(move.to);
    if (!promotes) return chess::Move(from, to);
    return chess::Move(from, to, chess::MoveKind::Promotion,
                       move.promotion == Empty ? chess::Queen
                                               : static_cast<chess::PieceType>(move.promotion - osprey::Pawn));
}

std::string handMoveText(chess::Move move) { return chess::moveToText(theGame().position(), move); }

std::string handReplyText(chess::Move move, chess::Move reply) {
    const chess::Move legal = theGame().legalMove(move);
    if (legal.isNone()) return handMoveText(reply);  // the record's moves: no castling, no position needed
    chess::Position after = theGame().position();
    after.makeMove(legal);
    return chess::moveToText(after, reply);
}
bool recordInStep() { return inStep && !theGame().fischerRandom(); }

void startHandGame(Colour engineColour, bool fischerRandom) {
    theGame().startAtStart(fischerRandom);
    theGame().setEngineColour(engineColour);
    inStep = !fischerRandom;
    if (inStep) startRecord(startPosition(), engineColour);
}

void takeRecordGame() { followRecord(); }

bool setUpHandGame(std::string_view fen, const char** why) {
    *why = nullptr;
    if (theGame().fischerRandom()) {
        const Colour engine = theGame().engineColour();
        if (!theGame().start(fen, true)) return false;
        theGame().setEngineColour(engine);
        return true;
    }
    Position p;
    if ((*why = readPosition(fen, &p)) != nullptr) return false;
    startRecord(p, gameRecord.engineColour);
    followRecord();
    return true;
}

namespace {

// Calls play for each move of a list separated by blanks, until one fails;
// that one's text, or an empty view.
template <class Play>
std::string_view playEach(std::string_view moves, Play play) {
    for (std::size_t at = 0;;) {
        const std::size_t from = moves.find_first_not_of(' ', at);
        if (from == std::string_view::npos) return {};
        const std::size_t to = std::min(moves.find(' ', from), moves.size());
        const std::string_view word = moves.substr(from, to - from);
        if (!play(word)) return word;
        at = to;
    }
}

// The record at the position given, with its moves; false, and the record
// as it was, when the classic rules cannot hold them.
bool recordGiven(std::string_view fen, std::string_view moves, const char** why, std::string_view* badMove) {
    Position start = startPosition();
    if (!fen.empty() && (*why = readPosition(fen, &start)) != nullptr) return false;
    const GameRecord before = gameRecord;
    startRecord(start, start.toMove);
    *badMove = playEach(moves, [](std::string_view word) {
        GameMove m;
        return readMoveText(word, &m) && playGameMove(m);
    });
    if (badMove->empty()) return true;
    gameRecord = before;
    layOutBoard();
    return false;
}

}  // namespace

bool setUpHandGame(std::string_view fen, std::string_view moves, const char** why, std::string_view* badMove) {
    *why = nullptr;
    *badMove = {};
    // The engine that thinks decides what it can play: the record's rules for
    // the classic engine, the full rules for the strong one (the record then
    // follows where it can, for the built-in book).
    if (!strongEnginePlays()) {
        if (!recordGiven(fen, moves, why, badMove)) return false;
        followRecord();
        return true;
    }
    Game given;
    if (!fen.empty() && !given.start(fen)) {
        *why = "bad FEN";
        return false;
    }
    *badMove = playEach(moves, [&given](std::string_view word) { return given.play(word); });
    if (!badMove->empty()) return false;
    const char* classicWhy = nullptr;
    std::string_view classicBad;
    const bool holds = recordGiven(fen, moves, &classicWhy, &classicBad);
    theGame() = given;
    theGame().setEngineColour(theGame().sideToMove());
    inStep = holds;
    return true;
}

bool playHandMove(std::string_view text) {
    if (theGame().fischerRandom() || !inStep) return theGame().play(text);
    GameMove move;
    if (!readMoveText(text, &move)) return false;
    const chess::Move full = fullRulesMove(move);
    if (!playGameMove(move)) return false;
    if (full.isNone() || !theGame().play(full)) followRecord();
    return true;
}

bool playHandMove(chess::Move move) {
    const chess::Move legal = theGame().legalMove(move);
    return !legal.isNone() && playHandMove(handMoveText(legal));
}

bool takeBackHandMoves(int count) {
    if (!theGame().takeBack(count)) return false;
    if (recordInStep()) takeBackMoves(count);
    return true;
}

bool handPlayable() { return !theGame().fischerRandom() || engineAbilities().fischerRandom; }

bool handReadsAsMove(std::string_view word) { return theGame().fischerRandom() && isCastlingText(word); }

bool handPictures() { return recordInStep(); }

bool handPonders() { return engineAbilities().ponders && !theGame().fischerRandom(); }

void writeHandVariation(const char* pv, char* out, std::size_t room) {
    if (theGame().fischerRandom()) {
        theGame().writeXboardVariation(pv, out, room);
        return;
    }
    copyText(pv, out, room);
}

void setHandEngineColour(Colour colour) {
    theGame().setEngineColour(colour);
    if (recordInStep()) setEngineColour(colour);
}

HandTurn playHandTurn(const Limits& limits, ThinkListener& listener) {
    HandTurn turn{};
    turn.picture = nullptr;
    if (theGame().fischerRandom()) {
        turn.texts = TurnTexts::MoveAndEnd;
        if ((turn.end = theGame().end()) != GameEnd::None) return turn;
        theGame().setEngineColour(theGame().sideToMove());
        turn.result = think(limits, listener);
        if (turn.result.hasMove && !theGame().full()) {
            const chess::Move move = theGame().legalMove(turn.result.move);
            if (!move.isNone()) {
                turn.moved = true;
                copyText(theGame().xboardText(move), turn.move, sizeof turn.move);
                theGame().play(move);
            }
        }
        turn.end = theGame().end();
        return turn;
    }
    const int movesBefore = gameRecord.moveCount;
    const Position before = gameRecord.current;
    if (!strongEnginePlays()) {
        turn.texts = TurnTexts::Console;
        turn.picture = &playEngineTurn(limits, listener);
    } else {
        turn.texts = TurnTexts::MoveAndPicture;
        turn.picture = &playStrongTurn(limits, listener, &turn.result);
    }
    // The move the record took, played in the game in hand too.
    turn.moved = gameRecord.moveCount > movesBefore;
    if (turn.moved) {
        const GameMove move = gameRecord.moves[gameRecord.moveCount - 1];
        char text[MoveTextSize];
        writeMoveText(before, move, text);
        copyText(text, turn.move, sizeof turn.move);
        turn.promotionLetter = text[4];
        const chess::Move full = fullRulesMove(move);
        if (full.isNone() || !theGame().play(full)) followRecord();
    }
    theGame().setEngineColour(gameRecord.engineColour);
    turn.end = theGame().end();
    return turn;
}

}  // namespace osprey
