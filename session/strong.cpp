/*
 * Runs the strong engine for think: it turns the session's Limits into the engine's own, searches
 * the game in hand, and passes each report through Relay to the session's ThinkListener.
 * strongEngine makes the engine on first use from the current options, and later option changes
 * reach it through strongOptionChanged, only while Strong mode plays. Book and network files are
 * also read on demand: openBookFile and openNetworkFile remember the path last tried and act only
 * when the option names another. searchRoot points at the position under search while a search
 * runs, so a ponderhit with limits can plan its time from it.
 */
#include "session/strong.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bookfile/polyglot.h"
#include "chess/movegen.h"
#include "chess/notation.h"
#include "chess/perft.h"
#include "game/fen.h"
#include "session/classic.h"
#include "session/movetext.h"
#include "session/hand.h"
#include "session/record.h"
#include "session/timeplan.h"
#include "strong/engine.h"
#include "strong/level.h"

namespace osprey {

namespace {

// A think that names no limit at all (xboard's plain game with no clock
// given) takes this long in Strong mode at full strength.
constexpr std::int64_t UnlimitedThinkMs = 5000;
// A mate in n moves needs up to 2n-1 plies, so 120 plies of depth allow mates of at most 60 moves.
constexpr int MostMateMoves = StrongMostDepth / 2;

// Null until strongEngine first runs, so a session that never uses Strong mode builds no engine.
std::unique_ptr<strong::Engine> engine;
PolyglotBook bookFile;
std::string bookPath;  // the file bookFile was read from
std::string bookNote;
std::string networkPath;    // the file the EvalFile option named when last read
std::string networkInUse;   // the file of the network in use ("": the built-in one)
std::string networkNote;

// The position the strong engine searches now, while it does.
const chess::Position* searchRoot = nullptr;

// The levels' seed: drawn afresh for each new game unless one is set.
std::uint64_t levelSeed = 0;
// Set by setLevelSeed; after that, startStrongGame keeps levelSeed instead of drawing a new one.
bool levelSeedSet = false;
// Any Evaluation value other than NetworkEvaluation selects the handcrafted evaluation.
strong::Evaluation evaluationOption() {
    return optionValue(OptionId::Evaluation) == NetworkEvaluation ? strong::Evaluation::Network
                                                                  : strong::Evaluation::Handcrafted;
}

// Created on first use with the options' current Hash, Threads, MultiPV and evaluation; after
// that, only strongOptionChanged changes these.
strong::Engine& strongEngine() {
    if (!engine) {
        engine = std::make_unique<strong::Engine>();
        engine->setHash(static_cast<std::size_t>(optionValue(OptionId::Hash)));
        engine->setThreads(optionValue(OptionId::Threads));
        engine->setMultiPV(optionValue(OptionId::MultiPV));
        engine->setEvaluation(evaluationOption());
    }
    return *engine;
}

// Reads the network file the option names (none: the built-in network),
// unless it is read already; a file that cannot be used leaves the network
// in use.
const char* openNetworkFile() {
    const std::string path(stringOptionValue(OptionId::EvalFile));
    if (path == networkPath) return nullptr;
    // The path is remembered before the attempt, so a file that fails is not tried again until the
    // option names another path.
    networkPath = path;
    std::string error;
    if (strongEngine().setNetworkFile(path, error)) {
        networkInUse = path;
        return nullptr;
    }
    // The returned text lives in networkNote and stays valid until the next failure rewrites it.
    networkNote = "network file not used: " + error + "; ";
    networkNote += networkInUse.empty() ? "the built-in network stays" : "the network of " + networkInUse + " stays";
    return networkNote.c_str();
}

// Reads the book file the option names, unless it is read already.
const char* openBookFile() {
    const std::string path(stringOptionValue(OptionId::BookFile));
    if (path == bookPath) return nullptr;
    bookPath = path;
    // The old book is closed before the new path is tried, so an empty or failing path leaves no
    // book open and bookMove falls back to the built-in book.
    bookFile.close();
    if (path.empty()) return nullptr;
    std::string error;
    if (bookFile.open(path, error)) return nullptr;
    bookNote = "book file not used: ";
    bookNote += error;
    return bookNote.c_str();
}

// The game in hand, its castling written as the option Chess960 says (always
// as the king taking its rook in a Fischer Random game).
chess::Position positionInHand() {
    chess::Position pos = gameInHand().position();
    pos.setChess960(gameInHand().fischerRandom() || optionValue(OptionId::Chess960) != 0);
    return pos;
}

std::uint32_t randomSeed() {
    // The call counter makes two seeds drawn within one clock tick differ.
    static std::uint32_t calls = 0;
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(now) ^ (++calls * 2654435761u);
}

// A book move: from the book file when one is set, else from the built-in
// book when the record holds the game.
chess::Move bookMove(const chess::Position& pos) {
    if (bookFile.isOpen()) {
        // Past BookDepth full moves, or when the FEN gives no book position, the book file offers
        // no move.
        if (pos.fullmoveNumber() > optionValue(OptionId::BookDepth)) return chess::Move();
        const auto book = bookPositionFromFen(pos.fen());
        if (!book) return chess::Move();
        const auto text = bookFile.pick(*book, optionValue(OptionId::BookBestMove) != 0, randomSeed());
        return text ? chess::parseMove(pos, *text) : chess::Move();
    }
    GameMove move;
    // The built-in book answers in game moves of the record, so it is asked only when the record
    // is in step with the game in hand, and its move is carried over as text.
    if (!recordInStep() || !classicBookMove(&move)) return chess::Move();
    char text[MoveTextSize];
    writeMoveText(gameRecord.current, move, text);
    return chess::parseMove(pos, text);
}

strong::Limits strongLimits(const Limits& limits, const chess::Position& pos) {
    strong::Limits out;
    out.depth = limits.depth;
    // A node budget above INT64_MAX is clamped to it, since the strong engine takes a signed
    // 64-bit count.
    out.nodes = static_cast<std::int64_t>(std::min<std::uint64_t>(limits.nodes, INT64_MAX));
    const Colour mover = pos.sideToMove() == chess::White ? White : Black;
    TimePlan plan = planMove(limits, mover);
    // Example: a mate of 80 moves asked for becomes 60, MostMateMoves.
    out.mate = std::min(limits.mate, MostMateMoves);
    out.infinite = limits.infinite;
    out.ponder = limits.ponder;
    // Only when nothing bounds the search (no depth, nodes, clock plan, mate, infinite or ponder)
    // does it get UnlimitedThinkMs as both its soft and its hard limit.
    const bool noLimit = out.depth == 0 && out.nodes == 0 && !plan.limited() && out.mate == 0 && !out.infinite &&
                         !out.ponder;
    if (noLimit) plan.softMs = plan.hardMs = UnlimitedThinkMs;
    out.softMs = plan.softMs;
    out.hardMs = plan.hardMs;
    for (int i = 0; i < limits.rootMoveCount; ++i) {
        char text[MoveTextSize];
        // Root moves are written from the record's current position and parsed in pos; any that do
        // not parse are dropped, and an empty list leaves every move searched.
        writeMoveText(gameRecord.current, limits.rootMoves[i], text);
        const chess::Move move = chess::parseMove(pos, text);
        if (!move.isNone()) out.searchmoves.push_back(move);
    }
    return out;
}

// Move text of the principal variation, whole moves only, as much as fits.
void writeVariation(const chess::Position& root, const std::vector<chess::Move>& pv, char* out, std::size_t room) {
    std::size_t used = 0;
    out[0] = '\0';
    chess::Position pos = root;
    for (const chess::Move move : pv) {
        chess::MoveList legal;
        chess::generateLegal(pos, legal);
        // Each move is checked for legality in the position reached; the text stops at the first
        // move that is not legal or would not fit in room, and out stays terminated.
        if (!legal.contains(move)) break;
        if (!appendMoveText(chess::moveToText(pos, move), out, room, &used)) break;
        pos.makeMove(move);
    }
}

class Relay final : public strong::Listener {
public:
    Relay(ThinkListener& listener, const chess::Position& root) : listener_(listener), root_(root) {}

    void onInfo(const strong::Info& report) override {
        if (!listener_.wantsIterations()) return;
        IterationInfo info{};
        info.depth = report.depth;
        // For a mate the score holds the mate distance, so it goes to mateMoves and the centipawns
        // read 0.
        info.centipawns = report.mate ? 0 : report.score;
        info.mate = report.mate;
        info.mateMoves = report.mate ? report.score : 0;
        // The strong engine's counts start with this think, so its totals serve as the since-think
        // figures too.
        info.nodes = info.nodesSinceThink = report.nodes;
        // Clamped so that a very long search does not overflow the int.
        info.ms = info.msSinceThink = static_cast<int>(std::min<std::int64_t>(report.timeMs, INT32_MAX));
        info.full = true;
        info.seldepth = report.seldepth;
        info.multipv = report.multipv;
        info.hashfull = report.hashfull;
        info.lowerbound = report.lowerbound;
        info.upperbound = report.upperbound;
        writeVariation(root_, report.pv, info.pv, sizeof info.pv);
        listener_.iteration(info);
    }

    void onCurrMove(int depth, chess::Move move, int number) override {
        listener_.currentMove(depth, chess::moveToText(root_, move).c_str(), number);
    }

    void poll() override {
        if (listener_.pollInput()) strongEngine().stop();
    }

private:
    ThinkListener& listener_;
    // Held by reference, so the root must outlive the Relay, as pos does in thinkStrong.
    const chess::Position& root_;
};

}  // namespace

const char* strongOptionChanged(OptionId id) {
    // A change of mode or strength applies the evaluation and both files again; when both files
    // fail, the book's note is returned and the network's is not.
    if (id == OptionId::Mode || id == OptionId::LimitStrength) {
        if (!strongEnginePlays()) return nullptr;
        strongEngine().setEvaluation(evaluationOption());
        const char* book = openBookFile();
        const char* network = openNetworkFile();
        return book != nullptr ? book : network;
    }
    // While the classic engine plays, changes to the strong engine's options do nothing here.
    if (!strongEnginePlays()) return nullptr;
    strong::Engine& e = strongEngine();
    switch (id) {
        case OptionId::Hash:
            if (!e.setHash(static_cast<std::size_t>(optionValue(OptionId::Hash))))
                return "hash table not resized: the memory could not be had; the old table is kept";
            return nullptr;
        case OptionId::Threads: e.setThreads(optionValue(OptionId::Threads)); return nullptr;
        case OptionId::MultiPV: e.setMultiPV(optionValue(OptionId::MultiPV)); return nullptr;
        case OptionId::ClearHash: e.clearHash(); return nullptr;
        // Resetting the remembered path makes openBookFile read the file again even when its name
        // is unchanged, for any name other than that lone newline.
        case OptionId::BookFile: bookPath = "\n"; return openBookFile();
        case OptionId::Evaluation:
            e.setEvaluation(evaluationOption());
            return nullptr;
        case OptionId::EvalFile: networkPath = "\n"; return openNetworkFile();
        default: return nullptr;
    }
}

void startStrongGame() {
    if (engine) engine->newGame();
    // Two 32-bit seeds fill the high and low halves of the 64-bit level seed.
    if (!levelSeedSet) levelSeed = (std::uint64_t(randomSeed()) << 32) ^ randomSeed();
}

void setLevelSeed(std::uint64_t seed) {
    levelSeed = seed;
    levelSeedSet = true;
}

namespace {

// The square the opponent's last move captured on, or none.
chess::Square lastCaptureSquare() {
    const Game& game = gameInHand();
    const int last = game.moveCount() - 1;
    if (last < 0) return chess::NoSquare;
    const chess::Move move = game.moveAt(last);
    // The capture is judged in the position before the last move, where the captured piece still
    // stands.
    return game.positionBefore(last).isCapture(move) ? move.to() : chess::NoSquare;
}

ThinkResult thinkStrong(const Limits& limits, ThinkListener& listener) {
    ThinkResult result{};
    // Making the engine and reading the files first lets this search use the files the options
    // name now.
    strongEngine();
    openBookFile();
    openNetworkFile();
    const chess::Position pos = positionInHand();
    chess::MoveList legal;
    chess::generateLegal(pos, legal);
    // With no legal move, nothing is searched: the side to move is mated when in check and
    // stalemated otherwise.
    if (legal.size == 0) {
        result.noLegalMove = true;
        result.mated = pos.inCheck();
        return result;
    }
    // The engine takes the record's side to move only when the record is in step with the game in
    // hand.
    if (recordInStep()) setEngineColour(gameRecord.current.toMove);

    // Several lines asked for are an analysis: the book does not answer.
    if (limits.book && bookAnswers() && optionValue(OptionId::MultiPV) == 1 && limits.rootMoveCount == 0) {
        const chess::Move move = bookMove(pos);
        if (!move.isNone()) {
            result.hasMove = true;
            result.fromBook = true;
            result.move = move;
            return result;
        }
    }

    strong::Engine& e = strongEngine();
    e.setPosition(pos, gameInHand().history());
    strong::Limits searchLimits = strongLimits(limits, pos);
    if (limits.rootMoveCount > 0 && searchLimits.searchmoves.empty()) listener.rootMovesIgnored();
    Relay relay(listener, pos);
    // Set only for the length of the search; ponderhit(limits) reads it from within pollInput.
    searchRoot = &pos;
    strong::Result found =
        levelElo() != 0 ? strong::searchAtLevel(e, searchLimits, relay, pos, strong::levelFor(levelElo()), levelSeed,
                                                lastCaptureSquare(), optionValue(OptionId::MultiPV))
                        : e.search(searchLimits, relay);
    searchRoot = nullptr;
    result.depth = found.depth;
    result.centipawns = found.mate ? 0 : found.score;
    result.nodes = found.nodes;
    result.ms = static_cast<int>(std::min<std::int64_t>(found.timeMs, INT32_MAX));
    // After a stop whose game has changed, or with no best move, the result keeps its figures but
    // carries no move.
    if (listener.dropMove() || found.best.isNone()) return result;
    result.hasMove = true;
    result.move = found.best;
    if (!found.ponder.isNone()) {
        chess::Position after = pos;
        after.makeMove(found.best);
        chess::MoveList replies;
        chess::generateLegal(after, replies);
        // The ponder move is kept only if it is legal after the best move.
        if (replies.contains(found.ponder)) {
            result.hasPonder = true;
            result.ponder = found.ponder;
        }
    }
    return result;
}

class StrongThinker final : public ThinkingEngine {
public:
    // Deepest search 120 plies, mates up to 60 moves, and both Fischer Random and pondering
    // offered.
    EngineAbilities abilities() const override { return EngineAbilities{StrongMostDepth, MostMateMoves, true, true}; }
    ThinkResult think(const Limits& limits, ThinkListener& listener) override { return thinkStrong(limits, listener); }
    void ponderhit() override {
        if (engine) engine->ponderhit();
    }
    void ponderhit(const Limits& limits) override {
        if (!engine) return;
        // Outside a search there is no root to plan from, so the plain ponderhit is used.
        if (searchRoot == nullptr) engine->ponderhit();
        else engine->ponderhit(strongLimits(limits, *searchRoot));
    }
};

StrongThinker thinker;

}  // namespace

ThinkingEngine& strongThinker() { return thinker; }

std::uint64_t strongPerft(int depth, void (*line)(const char* move, std::uint64_t count)) {
    const chess::Position pos = positionInHand();
    std::uint64_t total = 0;
    // Example: with two root moves counting 20 and 22, line is called twice and 42 is returned.
    for (const auto& [move, count] : chess::perftDivide(pos, depth)) {
        line(move.c_str(), count);
        total += count;
    }
    return total;
}

}  // namespace osprey
