#include "strong/search.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

namespace strong {

using namespace chess;

namespace {

// Late-move reductions by depth and move number: base + ln(depth) ln(move) / divisor.
constexpr double LmrBase = 0.75, LmrDivisor = 2.25;

struct ReductionTable {
    int r[64][64];
    ReductionTable() {
        for (int d = 0; d < 64; ++d)
            for (int m = 0; m < 64; ++m)
                r[d][m] = (d == 0 || m == 0) ? 0 : int(LmrBase + std::log(d) * std::log(m) / LmrDivisor);
    }
};
const ReductionTable Reductions;

int reduction(int depth, int moveNumber) { return Reductions.r[std::min(depth, 63)][std::min(moveNumber, 63)]; }

constexpr int HistoryMax = 16384;

void gravity(std::int16_t& entry, int bonus) {
    bonus = std::clamp(bonus, -HistoryMax, HistoryMax);
    entry = std::int16_t(entry + bonus - entry * std::abs(bonus) / HistoryMax);
}

// The history bonus of a move at a depth: quadratic in the depth, capped.
constexpr int HistoryBonusSquare = 16, HistoryBonusLinear = 32, HistoryBonusMax = 1600;

int historyBonus(int depth) {
    return std::min(HistoryBonusSquare * depth * depth + HistoryBonusLinear * depth, HistoryBonusMax);
}

// Mate scores are stored relative to the node, not the root.
int toTable(int score, int ply) {
    if (score >= MateInMaxPly) return score + ply;
    if (score <= -MateInMaxPly) return score - ply;
    return score;
}
int fromTable(int score, int ply) {
    if (score >= MateInMaxPly) return score - ply;
    if (score <= -MateInMaxPly) return score + ply;
    return score;
}

bool isQuiet(const Position& pos, Move m) {
    return !pos.isCapture(m) && m.kind() != MoveKind::Promotion;
}

int pieceIndex(Piece p) { return colorOf(p) * 6 + typeOf(p); }

// Picks the best-scored move at or after `from` and moves it there.
Move pickNext(MoveList& list, int* scores, int from) {
    int best = from;
    for (int i = from + 1; i < list.size; ++i)
        if (scores[i] > scores[best]) best = i;
    std::swap(list.moves[from], list.moves[best]);
    std::swap(scores[from], scores[best]);
    return list.moves[from];
}

}  // namespace

std::uint64_t SharedSearch::totalNodes() const {
    std::uint64_t total = 0;
    for (const Worker* w : workers) total += w->nodes();
    return total;
}

Worker::Worker(int id, SharedSearch& shared)
    : id_(id),
      shared_(shared),
      history_(std::make_unique<std::int16_t[]>(2 * 64 * 64)),
      continuation_(std::make_unique<std::int16_t[]>(12 * 64 * 12 * 64)),
      counters_(std::make_unique<Move[]>(12 * 64)),
      accumulators_(std::make_unique_for_overwrite<nnue::Accumulator[]>(MaxPly + 8)) {
    clearHistory();
}

void Worker::clearHistory() {
    std::fill_n(history_.get(), 2 * 64 * 64, std::int16_t(0));
    std::fill_n(continuation_.get(), 12 * 64 * 12 * 64, std::int16_t(0));
    std::fill_n(counters_.get(), 12 * 64, NoMove);
    pawns_.clear();
}

void Worker::countNode() { nodes_.store(nodes_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }

// The main thread watches the clock and the node budget, and lets the caller poll.
void Worker::checkLimits() {
    const Limits& limits = shared_.limits;
    const std::uint64_t n = nodes();
    if (limits.nodes > 0) {
        const std::uint64_t total = shared_.workers.size() == 1 ? n : shared_.totalNodes();
        if (total >= std::uint64_t(limits.nodes)) shared_.stop.store(true, std::memory_order_relaxed);
    }
    if (n < nextCheck_) return;
    // The clock often enough that a slow node (a build with checks, a slow
    // machine) cannot carry a search far past its limit; the caller less often.
    nextCheck_ = n + 256;
    if (shared_.listener && n >= nextPoll_) {
        nextPoll_ = n + 2048;
        shared_.listener->poll();
    }
    if (completedDepth_ >= 1 && !shared_.pondering.load(std::memory_order_relaxed) &&
        shared_.time.stopNow(shared_.plannedElapsedMs()))
        shared_.stop.store(true, std::memory_order_relaxed);
}

bool Worker::isDraw(const Position& pos, int ply) const {
    if (pos.halfmoveClock() >= 100) {
        if (!pos.inCheck()) return true;
        MoveList list;
        generateLegal(pos, list);
        return list.size > 0;  // checkmate wins over the fifty-move rule
    }
    if (pos.insufficientMaterial()) return true;
    const std::size_t here = rootKeyIndex_ + std::size_t(ply);
    const std::size_t reach = std::min<std::size_t>(std::size_t(pos.halfmoveClock()), here);
    for (std::size_t back = 4; back <= reach; back += 2)
        if (keys_[here - back] == pos.key()) return true;
    return false;
}

int Worker::staticEval(const Position& pos, int ply) {
    const nnue::Network* net = shared_.network;
    if (!net) return evaluate(pos, pawns_);
    int computed = ply;
    while (!computed_[computed]) --computed;  // the root's are always computed
    for (int p = computed + 1; p <= ply; ++p) {
        nnue::update(*net, accumulators_[p - 1], deltas_[p], accumulators_[p], nnue::bestSimd());
        computed_[p] = true;
    }
#ifndef NDEBUG
    // Debug builds check the lazy updates against a fresh count.
    nnue::Accumulator fresh;
    nnue::refresh(*net, pos, fresh, nnue::Simd::Portable);
    for (const Color view : {White, Black})
        assert(std::memcmp(fresh.values[view], accumulators_[ply].values[view],
                           sizeof(std::int16_t) * std::size_t(net->hidden())) == 0);
#endif
    const int score = nnue::evaluate(*net, accumulators_[ply], pos.sideToMove(), popcount(pos.occupied()),
                                     nnue::bestSimd());
    return std::clamp(score, -MateInMaxPly + 1, MateInMaxPly - 1);
}

void Worker::markMove(const Position& pos, Move m, int ply) {
    if (!shared_.network) return;
    deltas_[ply + 1] = nnue::deltaOf(pos, m);
    computed_[ply + 1] = false;
}

void Worker::markNullMove(int ply) {
    if (!shared_.network) return;
    deltas_[ply + 1] = nnue::Delta{};
    computed_[ply + 1] = false;
}

void Worker::scoreMoves(const Position& pos, const MoveList& list, int* scores, Move ttMove, int ply) const {
    const Frame& frame = stack_[ply];
    const Color us = pos.sideToMove();
    Move counter = NoMove;
    const std::int16_t* cont = nullptr;
    if (ply > 0 && !stack_[ply - 1].move.isNone()) {
        const int prev = pieceIndex(Piece(stack_[ply - 1].movedPiece)) * 64 + stack_[ply - 1].move.to();
        counter = counters_[prev];
        cont = &continuation_[std::size_t(prev) * 12 * 64];
    }
    // The order's tiers, far enough apart that the scores within one (victim
    // and attacker, or the histories) never reach the next. Losing captures
    // and under-promotions score below zero: they are reduced like quiet moves.
    constexpr int TableMove = 1 << 30, GoodCapture = 1 << 28, Killer = 1 << 27, Counter = 1 << 26;
    constexpr int UnderPromotion = -(1 << 24), LosingCapture = -(1 << 20);
    constexpr int QueenPromotion = 8000, VictimWeight = 16;
    for (int i = 0; i < list.size; ++i) {
        const Move m = list.moves[i];
        if (m == ttMove) {
            scores[i] = TableMove;
        } else if (!isQuiet(pos, m)) {
            const int victim = SeeValue[pos.capturedType(m)];
            const int attacker = typeOf(pos.pieceOn(m.from()));
            if (m.kind() == MoveKind::Promotion && m.promotion() != Queen)
                scores[i] = UnderPromotion;
            else if (pos.seeAtLeast(m, 0))
                scores[i] = GoodCapture + victim * VictimWeight - attacker +
                            (m.kind() == MoveKind::Promotion ? QueenPromotion : 0);
            else
                scores[i] = LosingCapture + victim * VictimWeight - attacker;
        } else if (m == frame.killers[0]) {
            scores[i] = Killer + 1;
        } else if (m == frame.killers[1]) {
            scores[i] = Killer;
        } else if (m == counter) {
            scores[i] = Counter;
        } else {
            const int piece = pieceIndex(pos.pieceOn(m.from()));
            scores[i] = history_[(us * 64 + m.from()) * 64 + m.to()] + (cont ? cont[piece * 64 + m.to()] : 0);
        }
    }
}

void Worker::updateQuietStats(const Position& pos, Move best, const Move* quiets, int quietCount, int depth, int ply) {
    Frame& frame = stack_[ply];
    if (frame.killers[0] != best) {
        frame.killers[1] = frame.killers[0];
        frame.killers[0] = best;
    }
    const Color us = pos.sideToMove();
    const int bonus = historyBonus(depth);
    std::int16_t* cont = nullptr;
    if (ply > 0 && !stack_[ply - 1].move.isNone()) {
        const int prev = pieceIndex(Piece(stack_[ply - 1].movedPiece)) * 64 + stack_[ply - 1].move.to();
        counters_[prev] = best;
        cont = &continuation_[std::size_t(prev) * 12 * 64];
    }
    for (int i = 0; i < quietCount; ++i) {
        const Move m = quiets[i];
        const int b = m == best ? bonus : -bonus;
        gravity(history_[(us * 64 + m.from()) * 64 + m.to()], b);
        if (cont) gravity(cont[pieceIndex(pos.pieceOn(m.from())) * 64 + m.to()], b);
    }
}

int Worker::qsearch(const Position& pos, int alpha, int beta, int ply) {
    countNode();
    if (id_ == 0) checkLimits();
    if (shared_.stop.load(std::memory_order_relaxed)) return 0;
    seldepth_ = std::max(seldepth_, ply);
    if (pos.insufficientMaterial()) return 0;
    const bool inCheck = pos.inCheck();
    if (ply >= MaxPly) return inCheck ? 0 : staticEval(pos, ply);

    TTData tt;
    const bool ttHit = shared_.tt->probe(pos.key(), tt);
    if (ttHit) {
        const int score = fromTable(tt.score, ply);
        if ((tt.bound == BoundExact) || (tt.bound == BoundLower && score >= beta) ||
            (tt.bound == BoundUpper && score <= alpha))
            return score;
    }

    int bestScore = -Infinite, standPat = -Infinite;
    if (!inCheck) {
        standPat = ttHit ? tt.eval : staticEval(pos, ply);
        if (standPat >= beta) return standPat;
        alpha = std::max(alpha, standPat);
        bestScore = standPat;
    }

    MoveList list;
    generateNoisy(pos, list);
    int scores[MaxMoves];
    for (int i = 0; i < list.size; ++i) {
        const Move m = list.moves[i];
        scores[i] = SeeValue[pos.capturedType(m)] * 16 - typeOf(pos.pieceOn(m.from())) +
                    (m.kind() == MoveKind::Promotion ? SeeValue[m.promotion()] * 16 : 0) + (m == tt.move ? 1 << 24 : 0);
    }
    Move bestMove = NoMove;
    const int oldAlpha = alpha;
    int moveCount = 0;
    for (int i = 0; i < list.size; ++i) {
        const Move m = pickNext(list, scores, i);
        ++moveCount;
        if (!inCheck) {
            // Futility: even winning the piece, and a margin more, cannot reach alpha.
            constexpr int QsFutilityMargin = 200;
            const int bestCase = standPat + SeeValue[pos.capturedType(m)] + QsFutilityMargin;
            if (m.kind() != MoveKind::Promotion && bestCase <= alpha) {
                bestScore = std::max(bestScore, bestCase);
                continue;
            }
            if (!pos.seeAtLeast(m, 0)) continue;
        }
        Position next = pos;
        next.makeMove(m);
        markMove(pos, m, ply);
        const int score = -qsearch(next, -beta, -alpha, ply + 1);
        if (shared_.stop.load(std::memory_order_relaxed)) return 0;
        if (score > bestScore) {
            bestScore = score;
            if (score > alpha) {
                bestMove = m;
                alpha = score;
                if (score >= beta) break;
            }
        }
    }
    if (inCheck && moveCount == 0) return -MateScore + ply;
    const Bound bound = bestScore >= beta ? BoundLower : bestScore > oldAlpha ? BoundExact : BoundUpper;
    shared_.tt->store(pos.key(), bestMove, toTable(bestScore, ply), standPat == -Infinite ? 0 : standPat, 0, bound);
    return bestScore;
}

template <bool PvNode>
int Worker::search(const Position& pos, int alpha, int beta, int depth, int ply, bool cutNode) {
    const bool root = ply == 0;
    if (PvNode) pvLength_[ply] = ply;
    keys_[rootKeyIndex_ + std::size_t(ply)] = pos.key();

    // Step 1. Quiescence at the horizon.
    if (depth <= 0) return qsearch(pos, alpha, beta, ply);
    countNode();
    if (id_ == 0) checkLimits();
    if (shared_.stop.load(std::memory_order_relaxed)) return 0;
    if (PvNode) seldepth_ = std::max(seldepth_, ply);

    const bool inCheck = pos.inCheck();
    // Step 2. Draws, the ply limit and mate-distance pruning.
    if (!root) {
        if (isDraw(pos, ply)) return 0;
        if (ply >= MaxPly) return inCheck ? 0 : staticEval(pos, ply);
        alpha = std::max(alpha, -MateScore + ply);
        beta = std::min(beta, MateScore - ply - 1);
        if (alpha >= beta) return alpha;
    }

    // Step 3. The transposition table.
    TTData tt;
    const bool ttHit = shared_.tt->probe(pos.key(), tt);
    const int ttScore = ttHit ? fromTable(tt.score, ply) : 0;
    const Move ttMove = root ? (rootMoves_[pvIndex_].move) : (ttHit ? tt.move : NoMove);
    if (!PvNode && ttHit && tt.depth >= depth &&
        (tt.bound == BoundExact || (tt.bound == BoundLower && ttScore >= beta) ||
         (tt.bound == BoundUpper && ttScore <= alpha)))
        return ttScore;

    // Step 4. The static evaluation, and whether it improves on two plies ago.
    Frame& frame = stack_[ply];
    int eval;
    if (inCheck) {
        eval = frame.staticEval = -Infinite;
    } else {
        eval = frame.staticEval = ttHit ? tt.eval : staticEval(pos, ply);
        if (ttHit && ttScore != 0 &&
            ((tt.bound == BoundLower && ttScore > eval) || (tt.bound == BoundUpper && ttScore < eval)))
            eval = ttScore;
    }
    const bool improving = !inCheck && ply >= 2 && frame.staticEval > stack_[ply - 2].staticEval;
    stack_[ply + 1].killers[0] = stack_[ply + 1].killers[1] = NoMove;
    const bool mateHunt = shared_.limits.mate > 0;

    if (!PvNode && !inCheck && !mateHunt) {
        // Step 5. Reverse futility: far enough above beta to stop here (a
        // margin per ply of depth, one ply less when improving).
        constexpr int ReverseFutilityDepth = 8, ReverseFutilityMargin = 80;
        if (depth <= ReverseFutilityDepth && eval - ReverseFutilityMargin * (depth - improving) >= beta &&
            eval < MateInMaxPly)
            return eval;

        // Step 6. Null move, not when only pawns are left (zugzwang). It
        // reduces by base + depth / divisor, and a ply more per step of the
        // evaluation above beta, up to a few.
        constexpr int NullMoveDepth = 3;
        constexpr int NullMoveBase = 3, NullMoveDepthDivisor = 3, NullMoveEvalStep = 200, NullMoveEvalPlies = 3;
        if (depth >= NullMoveDepth && eval >= beta && !stack_[ply - 1].nullMove &&
            pos.nonPawnMaterial(pos.sideToMove()) && beta > -MateInMaxPly) {
            const int r = NullMoveBase + depth / NullMoveDepthDivisor +
                          std::min((eval - beta) / NullMoveEvalStep, NullMoveEvalPlies);
            Position next = pos;
            next.makeNullMove();
            markNullMove(ply);
            frame.move = NoMove;
            frame.nullMove = true;
            const int score = -search<false>(next, -beta, -beta + 1, depth - r, ply + 1, !cutNode);
            frame.nullMove = false;
            if (shared_.stop.load(std::memory_order_relaxed)) return 0;
            if (score >= beta) return score >= MateInMaxPly ? beta : score;
        }

        // Step 7. Razoring: hopeless shallow nodes (a margin per ply below
        // alpha) go straight to quiescence.
        constexpr int RazorDepth = 2, RazorMargin = 250;
        if (depth <= RazorDepth && eval + RazorMargin * depth <= alpha) {
            const int score = qsearch(pos, alpha, alpha + 1, ply);
            if (score <= alpha) return score;
        }
    }

    // Step 8. Internal iterative reduction: no table move, so search less
    // (not when hunting a mate: that search is full width).
    constexpr int IirDepth = 4;
    if (depth >= IirDepth && ttMove.isNone() && !root && !mateHunt) --depth;

    // Step 9. The moves, best first.
    MoveList list;
    int scores[MaxMoves];
    if (root) {
        list.size = 0;
        for (std::size_t i = std::size_t(pvIndex_); i < rootMoves_.size(); ++i) list.add(rootMoves_[i].move);
        for (int i = 0; i < list.size; ++i) scores[i] = list.size - i;  // keep the last iteration's order
    } else {
        generateLegal(pos, list);
        scoreMoves(pos, list, scores, ttMove, ply);
    }
    if (list.size == 0) return inCheck ? -MateScore + ply : 0;

    Move quiets[MaxMoves];
    int quietCount = 0;
    int bestScore = -Infinite, moveCount = 0;
    Move bestMove = NoMove;
    const int oldAlpha = alpha;
    frame.nullMove = false;

    for (int i = 0; i < list.size; ++i) {
        const Move m = root ? list.moves[i] : pickNext(list, scores, i);
        ++moveCount;
        const bool quiet = isQuiet(pos, m);

        // Step 10. Pruning of late and hopeless moves: quiet moves past a
        // count of (base + depth^2) / (2 - improving); quiet moves whose
        // evaluation plus a margin (base and per ply of the reduced depth)
        // stays below alpha; quiet moves that lose more than a margin per
        // reduced ply squared in exchanges, and captures that lose more than
        // a margin per ply.
        constexpr int LateMoveDepth = 8, LateMoveBase = 3;
        constexpr int FutilityDepth = 6, FutilityBase = 100, FutilityMargin = 90;
        constexpr int QuietSeeDepth = 7, QuietSeeMargin = 50;
        constexpr int NoisySeeDepth = 6, NoisySeeMargin = 90;
        if (!root && bestScore > -MateInMaxPly && !mateHunt && pos.nonPawnMaterial(pos.sideToMove())) {
            const int lmrDepth = std::max(0, depth - 1 - reduction(depth, moveCount));
            if (quiet && !inCheck) {
                if (depth <= LateMoveDepth && moveCount > (LateMoveBase + depth * depth) / (2 - improving)) continue;
                if (lmrDepth <= FutilityDepth && eval + FutilityBase + FutilityMargin * lmrDepth <= alpha) continue;
                if (lmrDepth <= QuietSeeDepth && !pos.seeAtLeast(m, -QuietSeeMargin * lmrDepth * lmrDepth)) continue;
            } else if (!quiet && depth <= NoisySeeDepth && !pos.seeAtLeast(m, -NoisySeeMargin * depth)) {
                continue;
            }
        }

        if (root && id_ == 0 && shared_.listener && shared_.elapsedMs() > 1000)
            shared_.listener->onCurrMove(rootDepth_, m, moveCount + pvIndex_);

        Position next = pos;
        next.makeMove(m);
        markMove(pos, m, ply);
        shared_.tt->prefetch(next.key());
        if (PvNode) pvLength_[ply + 1] = ply + 1;  // no stale line if the child is not searched as a PV node
        frame.move = m;
        frame.movedPiece = pos.pieceOn(m.from());
        const bool givesCheck = next.inCheck();

        // Step 11. Check extension.
        const int extension = givesCheck && ply < 2 * rootDepth_ ? 1 : 0;
        const int newDepth = depth - 1 + extension;

        // Step 12. Late-move reductions (none in a mate hunt), then the
        // principal-variation search. A quiet move's history moves its
        // reduction by a ply per step.
        constexpr int LmrDepth = 3, LmrHistoryStep = 8192;
        int score;
        if (depth >= LmrDepth && moveCount > 1 + (root ? 1 : 0) && (quiet || scores[i] < 0) && !mateHunt) {
            int r = reduction(depth, moveCount);
            r += !PvNode;
            r += cutNode;
            r -= givesCheck;
            r += !improving;
            if (quiet) r -= scores[i] / LmrHistoryStep;
            const int reduced = std::clamp(newDepth - r, 1, newDepth);
            score = -search<false>(next, -alpha - 1, -alpha, reduced, ply + 1, true);
            if (score > alpha && reduced < newDepth)
                score = -search<false>(next, -alpha - 1, -alpha, newDepth, ply + 1, !cutNode);
        } else if (!PvNode || moveCount > 1) {
            score = -search<false>(next, -alpha - 1, -alpha, newDepth, ply + 1, !cutNode);
        } else {
            score = alpha + 1;  // the first move of a PV node goes straight to the full window
        }
        if (PvNode && (moveCount == 1 || (score > alpha && (root || score < beta))))
            score = -search<true>(next, -beta, -alpha, newDepth, ply + 1, false);

        if (shared_.stop.load(std::memory_order_relaxed)) return 0;

        if (root) {
            RootMove& rm = *std::find_if(rootMoves_.begin() + pvIndex_, rootMoves_.end(),
                                         [m](const RootMove& r) { return r.move == m; });
            if (moveCount == 1 || score > alpha) {
                rm.score = score;
                rm.seldepth = seldepth_;
                rm.pv.assign(1, m);
                for (int p = 1; p < pvLength_[1]; ++p) rm.pv.push_back(pv_[1][p]);
            } else {
                rm.score = -Infinite;
            }
        }

        if (score > bestScore) {
            bestScore = score;
            if (score > alpha) {
                bestMove = m;
                if (PvNode && !root) {
                    pv_[ply][ply] = m;
                    for (int p = ply + 1; p < pvLength_[ply + 1]; ++p) pv_[ply][p] = pv_[ply + 1][p];
                    pvLength_[ply] = std::max(pvLength_[ply + 1], ply + 1);
                }
                if (score >= beta) break;
                alpha = score;
            }
        }
        if (quiet && m != bestMove && quietCount < MaxMoves) quiets[quietCount++] = m;
    }

    // Step 13. Learn from the cut-off, and store the result.
    if (bestScore >= beta && isQuiet(pos, bestMove)) {
        quiets[quietCount++] = bestMove;
        updateQuietStats(pos, bestMove, quiets, quietCount, depth, ply);
    }
    if (bestScore == -Infinite) bestScore = alpha;  // every move was pruned
    if (!(root && pvIndex_ > 0)) {
        const Bound bound = bestScore >= beta ? BoundLower : bestScore > oldAlpha ? BoundExact : BoundUpper;
        shared_.tt->store(pos.key(), bestMove, toTable(bestScore, ply),
                          frame.staticEval == -Infinite ? 0 : frame.staticEval, depth, bound);
    }
    return bestScore;
}

void Worker::searchRoot(int depth) {
    const int lines = std::min<int>(shared_.multiPV, int(rootMoves_.size()));
    for (RootMove& rm : rootMoves_) rm.previousScore = rm.score;
    for (pvIndex_ = 0; pvIndex_ < lines; ++pvIndex_) {
        // Aspiration windows from this depth on, this wide each side at
        // first, growing by half each time; past the widest, the full window.
        constexpr int AspirationDepth = 5, AspirationDelta = 15, AspirationWidest = 1000;
        seldepth_ = 0;
        const int previous = rootMoves_[pvIndex_].previousScore;
        int delta = AspirationDelta;
        int alpha = -Infinite, beta = Infinite;
        if (depth >= AspirationDepth && previous > -MateInMaxPly && previous < MateInMaxPly) {
            alpha = std::max(previous - delta, -Infinite);
            beta = std::min(previous + delta, Infinite);
        }
        while (true) {
            // Moves this pass does not reach must not keep last pass's scores.
            for (std::size_t i = std::size_t(pvIndex_); i < rootMoves_.size(); ++i) rootMoves_[i].score = -Infinite;
            const int score = search<true>(shared_.root, alpha, beta, depth, 0, false);
            std::stable_sort(rootMoves_.begin() + pvIndex_, rootMoves_.end(),
                             [](const RootMove& a, const RootMove& b) { return a.score > b.score; });
            if (shared_.stop.load(std::memory_order_relaxed)) break;
            if (score <= alpha) {
                beta = (alpha + beta) / 2;
                alpha = std::max(score - delta, -Infinite);
            } else if (score >= beta) {
                beta = std::min(score + delta, Infinite);
            } else {
                break;
            }
            delta += delta / 2;
            if (delta > AspirationWidest) alpha = -Infinite, beta = Infinite;
        }
        std::stable_sort(rootMoves_.begin(), rootMoves_.begin() + pvIndex_ + 1,
                         [](const RootMove& a, const RootMove& b) { return a.score > b.score; });
        if (shared_.stop.load(std::memory_order_relaxed)) break;
    }
}

void Worker::report(int depth) {
    if (!shared_.listener) return;
    const int lines = std::min<int>(shared_.multiPV, int(rootMoves_.size()));
    const std::uint64_t nodes = shared_.totalNodes();
    const std::int64_t ms = shared_.elapsedMs();
    for (int i = 0; i < lines; ++i) {
        const RootMove& rm = rootMoves_[std::size_t(i)];
        const int score = rm.score == -Infinite ? rm.previousScore : rm.score;
        if (score == -Infinite) continue;
        Info info;
        info.depth = depth;
        info.seldepth = std::max(rm.seldepth, 1);
        info.multipv = i + 1;
        info.mate = std::abs(score) >= MateInMaxPly;
        info.score = !info.mate ? score : score > 0 ? (MateScore - score + 1) / 2 : -(MateScore + score) / 2;
        info.nodes = nodes;
        info.timeMs = ms;
        info.nps = ms > 0 ? nodes * 1000 / std::uint64_t(ms) : nodes;
        info.hashfull = shared_.tt->hashfull();
        info.pv = rm.pv;
        shared_.listener->onInfo(info);
    }
}

// Plies searched past a mate found before the search settles on it.
constexpr int MatePastPlies = 8;

void Worker::run() {
    const Position& root = shared_.root;
    nextCheck_ = nextPoll_ = 0;
    completedDepth_ = 0;
    rootMoves_.clear();
    MoveList list;
    generateLegal(root, list);
    for (const Move m : list) {
        const auto& only = shared_.limits.searchmoves;
        if (only.empty() || std::find(only.begin(), only.end(), m) != only.end()) rootMoves_.push_back({m, -Infinite, -Infinite, 0, {m}});
    }
    if (rootMoves_.empty()) return;
    keys_.assign(shared_.history.begin(), shared_.history.end());
    rootKeyIndex_ = keys_.size();
    keys_.resize(keys_.size() + MaxPly + 8, 0);
    for (Frame& f : stack_) f = Frame{};
    if (shared_.network) {
        nnue::refresh(*shared_.network, root, accumulators_[0], nnue::bestSimd());
        computed_[0] = true;
    }
    stack_[0].nullMove = false;

    const Limits& limits = shared_.limits;
    int maxDepth = limits.depth > 0 ? std::min(limits.depth, MaxPly - 1) : MaxPly - 1;
    // A mate in N moves is 2N-1 plies deep, and a mate hunt neither prunes
    // nor reduces, so that depth finds a mate in N: no need to go on.
    if (limits.mate > 0) maxDepth = std::min(maxDepth, 2 * std::min(limits.mate, MaxPly / 2) - 1);
    for (int depth = 1; depth <= maxDepth; ++depth) {
        // Helpers spread over the depths so that they are not in lockstep.
        if (id_ > 0 && depth > 1 && depth < maxDepth && (depth + id_) % 3 == 0) continue;
        rootDepth_ = depth;
        searchRoot(depth);
        if (shared_.stop.load(std::memory_order_relaxed)) {
            if (id_ == 0 && completedDepth_ < depth) report(depth);
            break;
        }
        completedDepth_ = depth;
        if (id_ != 0) continue;
        report(depth);

        const RootMove& best = rootMoves_[0];
        if (limits.mate > 0 && best.score >= MateScore - (2 * limits.mate - 1)) break;
        // A mate found is not improved by going much deeper.
        if (std::abs(best.score) >= MateInMaxPly && depth >= 2 * (MateScore - std::abs(best.score)) + MatePastPlies)
            break;
        if (shared_.pondering.load(std::memory_order_relaxed)) continue;
        if (!shared_.time.startAnother(depth, best.move, best.score, int(rootMoves_.size()), shared_.plannedElapsedMs()))
            break;
    }
}

}  // namespace strong
