// The search proper: one Worker per thread, each with its own position,
// stack, move-ordering tables, pawn table and node count; only the
// transposition table and the stop flag are shared (through SharedSearch).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "chess/movegen.h"
#include "chess/position.h"
#include "strong/engine.h"
#include "strong/eval.h"
#include "strong/nnue.h"
#include "strong/timeman.h"
#include "strong/tt.h"

namespace strong {

constexpr int MaxPly = 120;
constexpr int Infinite = 32001;
constexpr int MateScore = 32000;
constexpr int MateInMaxPly = MateScore - MaxPly;

class Worker;

// What every thread of one search reads; the main thread alone writes the
// stop flag's setters and the report.
struct SharedSearch {
    TranspositionTable* tt = nullptr;
    Limits limits;
    TimeManager time;  // the main thread's alone
    chess::Position root;
    std::vector<chess::Key> history;
    int multiPV = 1;
    const nnue::Network* network = nullptr;  // the evaluation: the network, or the hand-crafted one when null
    std::atomic<bool> stop{false};
    std::atomic<bool> pondering{false};
    std::atomic<std::int64_t> startNs{0};      // steady clock: the search's start, for reports
    std::atomic<std::int64_t> planStartNs{0};  // the time plan counts from here; a ponderhit moves it
    std::vector<Worker*> workers;
    Listener* listener = nullptr;

    static std::int64_t nowNs() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    std::int64_t elapsedMs() const { return (nowNs() - startNs.load(std::memory_order_relaxed)) / 1000000; }
    std::int64_t plannedElapsedMs() const { return (nowNs() - planStartNs.load(std::memory_order_relaxed)) / 1000000; }
    std::uint64_t totalNodes() const;
};

struct RootMove {
    chess::Move move;
    int score = -Infinite;
    int previousScore = -Infinite;
    int seldepth = 0;
    std::vector<chess::Move> pv;
};

class Worker {
public:
    Worker(int id, SharedSearch& shared);
    // Iterative deepening on the shared root until stopped or a limit is met.
    void run();
    void clearHistory();
    // Before a search's threads start: every count must be the new search's
    // before the main thread first adds them up.
    void resetNodes() { nodes_.store(0, std::memory_order_relaxed); }

    int id() const { return id_; }
    std::uint64_t nodes() const { return nodes_.load(std::memory_order_relaxed); }
    int completedDepth() const { return completedDepth_; }
    const std::vector<RootMove>& rootMoves() const { return rootMoves_; }

private:
    struct Frame {
        chess::Move move;       // the move that led from this ply to the next
        int movedPiece = 0;     // the piece it moved (chess::Piece)
        int staticEval = 0;
        chess::Move killers[2];
        bool nullMove = false;
    };

    template <bool PvNode>
    int search(const chess::Position& pos, int alpha, int beta, int depth, int ply, bool cutNode);
    int qsearch(const chess::Position& pos, int alpha, int beta, int ply);
    void scoreMoves(const chess::Position& pos, const chess::MoveList& list, int* scores, chess::Move ttMove, int ply) const;
    void updateQuietStats(const chess::Position& pos, chess::Move best, const chess::Move* quiets, int quietCount,
                          int depth, int ply);
    bool isDraw(const chess::Position& pos, int ply) const;
    // The static evaluation of the position at this ply of the path.
    int staticEval(const chess::Position& pos, int ply);
    // The network's accumulators of the next ply follow from this ply's
    // through the move (or no move), when the next ply is evaluated.
    void markMove(const chess::Position& pos, chess::Move m, int ply);
    void markNullMove(int ply);
    void countNode();
    void checkLimits();
    void report(int depth);
    void searchRoot(int depth);

    int id_;
    SharedSearch& shared_;
    std::atomic<std::uint64_t> nodes_{0};
    int completedDepth_ = 0;
    int seldepth_ = 0;
    int rootDepth_ = 0;
    int pvIndex_ = 0;
    std::uint64_t nextCheck_ = 0, nextPoll_ = 0;
    std::vector<RootMove> rootMoves_;
    std::vector<chess::Key> keys_;  // the game's keys, then one per ply of the path
    std::size_t rootKeyIndex_ = 0;
    Frame stack_[MaxPly + 8];
    chess::Move pv_[MaxPly + 2][MaxPly + 2];
    int pvLength_[MaxPly + 2] = {};

    PawnTable pawns_;
    std::unique_ptr<std::int16_t[]> history_;       // [colour][from][to]
    std::unique_ptr<std::int16_t[]> continuation_;  // [previous piece][previous to][piece][to]
    std::unique_ptr<chess::Move[]> counters_;       // [previous piece][previous to]
    // The network's accumulators by ply; computed_[p]: brought up to date,
    // else they are the parent's with deltas_[p].
    std::unique_ptr<nnue::Accumulator[]> accumulators_;
    nnue::Delta deltas_[MaxPly + 8];
    bool computed_[MaxPly + 8] = {};
};

}  // namespace strong
