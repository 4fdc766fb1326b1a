// One way to think for every front end: think(limits, listener) searches the
// game record's side to move and answers with its move. The limits are one
// plain record that xboard and UCI fill alike; the listener hears each
// finished iteration and reads the input while the engine thinks. The
// classic engine does the work (session/classic.h); think is the place
// where another engine would be chosen instead.
#pragma once

#include <cstdint>

#include "board/types.h"
#include "chess/types.h"
#include "game/outcome.h"
#include "game/position.h"
#include "session/movetext.h"

namespace osprey {

constexpr int NoTime = -1;
constexpr int MostRootMoves = MaxMoves;

struct Limits {
    int depth = 0;                      // plies; 0: as deep as the search goes
    std::uint64_t nodes = 0;            // 0: no node budget
    int moveTimeMs = NoTime;            // this move's time
    int clockMs[2] = {NoTime, NoTime};  // time left, by colour
    int incrementMs[2] = {0, 0};
    int movesToGo = 0;                  // before the clock is filled again; 0: unknown
    int overheadMs = 0;                 // kept back from the clock and the move time
    int mate = 0;                       // moves to a mate looked for, with depth as a further limit; 0: none
    bool infinite = false;              // no answer before a stop
    bool ponder = false;                // the time limits start at ponderhit()
    bool levelClock = false;            // the plain game's level clock instead (see search/deepening.h)
    bool book = true;                   // the book may answer
    bool fixedDepthAlone = false;       // with iterative deepening off, a depth alone is searched at once
    int rootMoveCount = 0;              // 0: every move
    GameMove rootMoves[MostRootMoves];
};

// What one finished iteration found.
struct IterationInfo {
    int depth;
    int centipawns;       // the score from the engine's side
    bool mate;            // score announces a forced mate...
    int mateMoves;        // ...in this many moves (negative: the engine is mated)
    std::uint64_t nodes;  // since the search began
    int ms;
    std::uint64_t nodesSinceThink;  // since think began
    int msSinceThink;
    char pv[MoveTextSize * MaxSearchDepth + 1];  // the principal variation, as move text
    // The strong engine's figures besides.
    bool full;
    int seldepth;
    int multipv;   // the line's rank, best first
    int hashfull;  // per mille
    bool lowerbound;
    bool upperbound;
};

class ThinkListener {
public:
    // Whether iteration() is wanted (the principal variation costs a little).
    virtual bool wantsIterations() { return true; }
    virtual void iteration(const IterationInfo&) {}
    // The root move now searched (numbered from 1), once a search is long.
    virtual void currentMove(int /*depth*/, const char* /*move*/, int /*number*/) {}
    // Reads what input has arrived; true when the search must stop.
    virtual bool pollInput() = 0;
    // None of the limits' root moves can be played: every move is searched.
    virtual void rootMovesIgnored() {}
    // The mate asked for is longer than the deepest search sees: the search
    // goes to its full depth.
    virtual void mateBeyondDepth() {}
    // After a stop: whether the move found must be dropped (the game in
    // hand has changed).
    virtual bool dropMove() { return false; }

protected:
    ~ThinkListener() = default;
};

// The engine's move and the reply it expects, as moves of the game in hand
// (see session/hand.h for their texts and for playing them). The classic
// engine names its moves by their squares and promotion piece (it never
// castles; its en passant reads as a plain move), which is all its texts
// need.
struct ThinkResult {
    bool hasMove;
    chess::Move move;
    bool hasPonder;
    chess::Move ponder;  // a reply to move
    int depth;
    int centipawns;       // the score from the engine's side (0 for a mate)
    std::uint64_t nodes;  // since think began
    int ms;
    bool fromBook;
    bool noLegalMove;     // the side to move had no move: mated or stalemated
    bool mated;
};

// What the engine that thinks now can do: the front ends ask this, never
// which engine it is.
struct EngineAbilities {
    int deepestDepth;   // plies
    int mostMateMoves;  // the longest mate a search of deepestDepth finds
    bool fischerRandom; // plays Fischer Random chess
    bool ponders;       // searches on the opponent's time under xboard
};
EngineAbilities engineAbilities();

// One engine behind think: the classic engine and the strong one each
// implement it once (session/classic.h, session/strong.h), and think hands
// each search to the one the Mode option names.
class ThinkingEngine {
public:
    virtual EngineAbilities abilities() const = 0;
    // Searches the game in hand's side to move, which the engine plays from
    // now on, and answers with its move.
    virtual ThinkResult think(const Limits& limits, ThinkListener& listener) = 0;
    // The time limits of a ponder search start now.
    virtual void ponderhit() = 0;
    // The same, the time planned from these limits and counted from the
    // search's start (xboard's pondering); from the listener's pollInput only.
    virtual void ponderhit(const Limits& limits) = 0;

protected:
    ~ThinkingEngine() = default;
};

// Searches the record's side to move as the engine; the engine plays that
// colour from now on.
ThinkResult think(const Limits& limits, ThinkListener& listener);
// The engine's turn in Strong mode: think's search, its move (in *result)
// played and recorded; the outcome shows the position after it, with no
// move of its own.
const Outcome& playStrongTurn(const Limits& limits, ThinkListener& listener, ThinkResult* result);

// The time limits of a ponder search start now.
void ponderhit();
// The same with the time planned from these limits, the clock as it reads
// now (xboard's pondering), and counted from the ponder search's start: the
// time spent pondering counts toward the aim. From the listener's pollInput
// only.
void ponderhit(const Limits& limits);
// The milliseconds and the nodes since think began.
int msSinceThink();
std::uint64_t nodesSinceThink();

}  // namespace osprey
