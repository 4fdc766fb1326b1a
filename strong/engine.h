// The strong engine's whole interface: set a position and options, then
// search() under limits, reporting through a Listener. It knows no protocol;
// the callers turn commands into Limits and Info into text.
//
// search() runs on the caller's thread (the main search thread); helper
// threads, made when setThreads() is called, join it. stop() and ponderhit()
// may be called from any thread while search() runs, or from Listener::poll().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chess/position.h"

namespace strong {

struct Limits {
    int depth = 0;               // 0: no depth limit
    std::int64_t nodes = 0;      // 0: no node limit
    // The move's time as the caller planned it, in ms from the search's
    // start (from the ponder hit when pondering): an aim that the search
    // shortens or stretches by how settled it is, and a limit it never
    // passes. 0: no time limit.
    std::int64_t softMs = 0, hardMs = 0;
    int mate = 0;                // find a mate in this many moves
    bool infinite = false;
    bool ponder = false;
    std::vector<chess::Move> searchmoves;  // empty: all moves
};

// One line of one iteration. The score is from the side to move's view, in
// centipawns, or when `mate` is set, in moves to mate (negative: mated).
struct Info {
    int depth = 0, seldepth = 0, multipv = 1;
    int score = 0;
    bool mate = false;
    bool lowerbound = false, upperbound = false;
    std::uint64_t nodes = 0, nps = 0;
    std::int64_t timeMs = 0;
    int hashfull = 0;
    std::vector<chess::Move> pv;
};

struct Result {
    chess::Move best, ponder;  // best is NoMove only when there is no legal move
    int depth = 0;
    int score = 0;
    bool mate = false;
    std::uint64_t nodes = 0;
    std::int64_t timeMs = 0;
};

// A root line as the last search left it: its move and its score, on the
// search's own scale (mates included; -32001 for a move it did not score).
struct RootLine {
    chess::Move move;
    int score;
};

class Listener {
public:
    virtual ~Listener() = default;
    virtual void onInfo(const Info&) = 0;
    // The root move being searched (number from 1), after the first second.
    virtual void onCurrMove(int /*depth*/, chess::Move, int /*number*/) {}
    // Called by the main thread every few thousand nodes.
    virtual void poll() {}
};

// What the search scores positions with: the hand-crafted evaluation or the
// network (the built-in one unless a file is given).
enum class Evaluation { Handcrafted, Network };

// The most search threads and table megabytes the engine takes. WebAssembly
// runs one thread, and its table fits the module's memory (1 GiB at most,
// which a resize must hold twice: the old table stays until the new one is had).
#ifdef OSPREY_WASM
constexpr int MostThreads = 1;
constexpr int MostHashMb = 256;
#else
constexpr int MostThreads = 256;
constexpr int MostHashMb = 65536;
#endif

class EngineState;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Table size in megabytes; false (old table kept) if it cannot be had.
    bool setHash(std::size_t mb);
    void setThreads(int count);  // 1..MostThreads
    void setMultiPV(int lines);  // 1..256
    void clearHash();
    // A change empties the table, whose entries hold the other's scores.
    void setEvaluation(Evaluation evaluation);
    // The network read from a file (empty: the built-in one) for the Network
    // evaluation; false, with the reason in `error`, keeps the one in use.
    bool setNetworkFile(const std::string& path, std::string& error);
    // Forgets the table and every history, for a new game.
    void newGame();
    // The position to search, and the keys of the game's earlier positions
    // (oldest first) for repetitions.
    void setPosition(const chess::Position& pos, const std::vector<chess::Key>& history);
    Result search(const Limits& limits, Listener& listener);
    void stop();
    // The search goes on under its time limits, counted from now.
    void ponderhit();
    // A ponderhit whose time is planned again (softMs and hardMs of these
    // limits, for a clock read since the ponder search began) and counted
    // from the search's start, so that a long ponder moves at once. Only from
    // Listener::poll(), on the search's own thread, which alone reads the plan.
    void ponderhit(const Limits& limits);

    // The last search's root lines, best first, as many as MultiPV asked
    // for and most allows (the main thread's); how many were written.
    int rootLines(RootLine* out, int most) const;

    int threads() const;
    std::size_t hashMb() const;

private:
    std::unique_ptr<EngineState> state_;
};

// Node count of a fixed set of fixed-depth searches (one thread, 16 MB): a
// signature that changes only when the search does. Prints each position's
// line through `line` when given.
std::uint64_t bench(int depth, void (*line)(const char*) = nullptr, Evaluation evaluation = Evaluation::Handcrafted);

}  // namespace strong
