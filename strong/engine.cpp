/*
 * Runs the strong engine's search across one worker per thread. The caller's thread drives worker
 * 0, while HelperThreads wakes the other workers for each search and waits for them to finish.
 * EngineState owns the transposition table, the SharedSearch record that every worker reads (root,
 * history, limits, stop and ponder flags, time plan) and the workers themselves. Options are set
 * between searches, setPosition comes before search(), and stop() or ponderhit() may arrive while
 * search() runs. Once the workers finish, search() picks a root move, converts its score and looks
 * for a ponder move. bench() sums the nodes of fixed-depth searches over a fixed list of
 * positions.
 */
#include "strong/engine.h"

#include <time.h>

#include <algorithm>
#include <mutex>

#include "strong/search.h"

#ifndef OSPREY_WASM
#include <condition_variable>
#include <thread>
#endif

namespace strong {

using namespace chess;

namespace {

#ifdef OSPREY_WASM
// WebAssembly runs no threads: the main thread searches alone, and its locks
// have no other thread to keep out.
struct Mutex {
    void lock() {}
    void unlock() {}
};

class HelperThreads {
public:
    // With a single worker, search() runs worker 0 on the caller's thread and these calls do
    // nothing.
    void start(int, const std::vector<std::unique_ptr<Worker>>&) {}
    void run() {}
    void wait() {}
    void stop() {}
};
#else
using Mutex = std::mutex;

// The workers after the first, one thread each, asleep between searches.
class HelperThreads {
public:
    ~HelperThreads() { stop(); }

    // Only workers 1 to count-1 get a thread, since worker 0 runs on the caller's thread. Each
    // thread records the current searchId, so it sleeps until the next run() rather than starting
    // at once.
    void start(int count, const std::vector<std::unique_ptr<Worker>>& workers) {
        quit = false;
        for (int i = 1; i < count; ++i)
            helpers.emplace_back([this, &workers, i, id = searchId] { loop(*workers[std::size_t(i)], id); });
    }
    void run() {
        {
            std::lock_guard<Mutex> lock(mutex);
            // Raising searchId is what wakes each helper. running is set under the same lock, so
            // wait() cannot see zero before the helpers have started.
            ++searchId;
            running = int(helpers.size());
        }
        wake.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> lock(mutex);
        // Returns once every helper has decremented running for this search.
        done.wait(lock, [this] { return running == 0; });
    }
    void stop() {
        {
            std::lock_guard<Mutex> lock(mutex);
            // quit is set under the lock, so a helper cannot check its wait condition and then
            // miss the notification.
            quit = true;
        }
        wake.notify_all();
        // Joining waits for a helper that is mid-search to finish worker.run() first. Clearing the
        // list makes a second stop(), for example from the destructor, do nothing.
        for (std::thread& t : helpers) t.join();
        helpers.clear();
    }

private:
    // `seen` is the search count when the thread was made: it waits for the next.
    void loop(Worker& worker, int seen) {
        while (true) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return quit || searchId != seen; });
                if (quit) return;
                // The helper catches up to the current search, so one run() wakes it exactly once.
                seen = searchId;
            }
            worker.run();
            {
                std::lock_guard<Mutex> lock(mutex);
                // The count drops under the lock before done is signalled, which matches the
                // predicate in wait().
                --running;
            }
            done.notify_all();
        }
    }

    std::vector<std::thread> helpers;
    std::mutex mutex;
    std::condition_variable wake, done;
    int searchId = 0;
    int running = 0;
    bool quit = false;
};
#endif

// A millisecond's rest between looks at the input.
void restAMillisecond() {
    // Example: 1000000 ns is one millisecond.
    const timespec rest{0, 1000000};
    nanosleep(&rest, nullptr);
}

}  // namespace

// The table, the shared search record, and one worker per thread.
class EngineState {
public:
    // A new engine starts with one worker and no helper threads.
    EngineState() { setThreads(1); }
    ~EngineState() { helpers.stop(); }

    void setThreads(int count) {
        // Helpers hold references to the workers, so they are joined before the workers are
        // destroyed.
        helpers.stop();
        workers.clear();
        shared.workers.clear();
        for (int i = 0; i < count; ++i) {
            workers.push_back(std::make_unique<Worker>(i, shared));
            // shared.workers holds plain pointers. The unique_ptrs in workers own each Worker and
            // keep it at a fixed address.
            shared.workers.push_back(workers.back().get());
        }
        helpers.start(count, workers);
    }

    TranspositionTable tt;
    SharedSearch shared;
    std::vector<std::unique_ptr<Worker>> workers;
    HelperThreads helpers;
    int multiPV = 1;
    Evaluation evaluation = Evaluation::Handcrafted;
    std::unique_ptr<nnue::Network> fileNetwork;  // null: the built-in network
    Mutex ponderMutex;
    bool ponderhitPending = false;
};

// Every worker reaches the table through this pointer into the same EngineState.
Engine::Engine() : state_(std::make_unique<EngineState>()) { state_->shared.tt = &state_->tt; }
Engine::~Engine() = default;

bool Engine::setHash(std::size_t mb) { return state_->tt.resize(mb); }
void Engine::setThreads(int count) { state_->setThreads(std::clamp(count, 1, MostThreads)); }
void Engine::setMultiPV(int lines) { state_->multiPV = std::clamp(lines, 1, 256); }
void Engine::clearHash() { state_->tt.clear(); }
int Engine::rootLines(RootLine* out, int most) const {
    const std::vector<RootMove>& moves = state_->workers[0]->rootMoves();
    // Example: most 8, MultiPV 3 and 20 root moves write 3 lines.
    const int count = std::min({most, state_->multiPV, int(moves.size())});
    for (int i = 0; i < count; ++i) {
        const RootMove& rm = moves[std::size_t(i)];
        // A move the last iteration left unscored is reported with its score from the iteration
        // before.
        out[i] = RootLine{rm.move, rm.score != -Infinite ? rm.score : rm.previousScore};
    }
    // A line left unscored by a search cut short goes after the scored ones.
    std::stable_sort(out, out + count, [](const RootLine& a, const RootLine& b) { return a.score > b.score; });
    return count;
}


void Engine::setEvaluation(Evaluation evaluation) {
    if (evaluation == state_->evaluation) return;
    state_->evaluation = evaluation;
    // Loading the embedded network now means a search never pays for it.
    if (evaluation == Evaluation::Network) nnue::embedded();  // read now, not in a search
    state_->tt.clear();
}

bool Engine::setNetworkFile(const std::string& path, std::string& error) {
    if (path.empty()) {
        state_->fileNetwork.reset();
    } else {
        auto net = std::make_unique<nnue::Network>();
        if (!net->loadFile(path, error)) return false;
        state_->fileNetwork = std::move(net);
    }
    // The table is cleared only when the network in use changed, since handcrafted scores are
    // unaffected.
    if (state_->evaluation == Evaluation::Network) state_->tt.clear();
    return true;
}
int Engine::threads() const { return int(state_->workers.size()); }
std::size_t Engine::hashMb() const { return state_->tt.sizeMb(); }

void Engine::newGame() {
    state_->tt.clear();
    for (auto& w : state_->workers) w->clearHistory();
}

void Engine::setPosition(const Position& pos, const std::vector<Key>& history) {
    state_->shared.root = pos;
    state_->shared.history = history;
    // A stop left over from an earlier command would otherwise end the next search at once.
    state_->shared.stop.store(false);
    std::lock_guard<Mutex> lock(state_->ponderMutex);
    // A ponderhit meant for the previous position must not turn the next search into a normal one.
    state_->ponderhitPending = false;
}

// A stop or ponderhit that comes before search() has begun (the caller may
// start it on another thread) still counts for that search.
void Engine::stop() { state_->shared.stop.store(true); }

void Engine::ponderhit() {
    std::lock_guard<Mutex> lock(state_->ponderMutex);
    // Restarting the plan clock here makes the time limits count from the ponder hit.
    state_->shared.planStartNs.store(SharedSearch::nowNs());
    state_->shared.pondering.store(false);
    state_->ponderhitPending = true;
}

void Engine::ponderhit(const Limits& limits) {
    // planStartNs is not reset here, so the new plan counts from the search's start and a long
    // ponder may move at once.
    state_->shared.time.replan(limits);
    std::lock_guard<Mutex> lock(state_->ponderMutex);
    state_->shared.pondering.store(false);
    state_->ponderhitPending = true;
}

Result Engine::search(const Limits& limits, Listener& listener) {
    EngineState& s = *state_;
    SharedSearch& shared = s.shared;
    shared.startNs.store(SharedSearch::nowNs());
    // The time plan counts from the start unless a ponderhit moves its start later.
    shared.planStartNs.store(shared.startNs.load());
    shared.limits = limits;
    shared.time.start(limits);
    shared.multiPV = s.multiPV;
    shared.network = s.evaluation == Evaluation::Handcrafted ? nullptr
                     : s.fileNetwork                         ? s.fileNetwork.get()
                                                             : &nnue::embedded();
    {
        std::lock_guard<Mutex> lock(s.ponderMutex);
        // A ponderhit that arrived before search() began cancels pondering. The pending flag is
        // then consumed so it does not reach a later search.
        shared.pondering.store(limits.ponder && !s.ponderhitPending);
        s.ponderhitPending = false;
    }
    shared.listener = &listener;
    s.tt.newSearch();
    // The helpers sleep until helpers.run(), so their counts are cleared here,
    // not by each thread when it wakes (the main thread would add up the last
    // search's nodes until then).
    for (auto& w : s.workers) w->resetNodes();

    s.helpers.run();
    Worker& main = *s.workers[0];
    main.run();
    // An infinite or pondering search waits for its stop (or ponderhit).
    while (!shared.stop.load() && (limits.infinite || shared.pondering.load())) {
        listener.poll();
        restAMillisecond();
    }
    // Setting stop here ends any helper still searching, and wait() then returns.
    shared.stop.store(true);
    s.helpers.wait();

    Result result;
    result.nodes = shared.totalNodes();
    result.timeMs = shared.elapsedMs();
    const Worker* best = &main;
    // With MultiPV the main worker's lines are kept. Otherwise a helper wins only if it reached at
    // least the current best depth and has a strictly higher score.
    if (s.multiPV == 1) {
        for (const auto& w : s.workers) {
            if (w->rootMoves().empty() || w->completedDepth() == 0) continue;
            const RootMove& a = w->rootMoves()[0];
            const RootMove& b = best->rootMoves()[0];
            if (w->completedDepth() >= best->completedDepth() && a.score > b.score) best = w.get();
        }
    }
    if (!best->rootMoves().empty()) {
        const RootMove& rm = best->rootMoves()[0];
        result.best = rm.move;
        result.depth = best->completedDepth();
        const int score = rm.score == -Infinite ? rm.previousScore : rm.score;
        result.mate = std::abs(score) >= MateInMaxPly && score != -Infinite;
        // Mate scores become moves to mate. Example: MateScore-3 gives (3+1)/2=2, and
        // -(MateScore-4) gives -4/2=-2.
        result.score = !result.mate ? score : score > 0 ? (MateScore - score + 1) / 2 : -(MateScore + score) / 2;
        Position next = shared.root;
        next.makeMove(rm.move);
        MoveList list;
        generateLegal(next, list);
        TTData tt;
        // The second move of the principal variation is used when it is legal after the best move.
        // Otherwise the table's move for that position is used if it is legal.
        if (rm.pv.size() > 1 && list.contains(rm.pv[1]))
            result.ponder = rm.pv[1];
        else if (s.tt.probe(next.key(), tt) && list.contains(tt.move))
            result.ponder = tt.move;
    }
    shared.listener = nullptr;
    // The stop flag is cleared so a later search is not stopped before it starts.
    shared.stop.store(false);
    return result;
}

namespace {

constexpr const char* BenchPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3",
    "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1BBPPP/R2QK2R w KQ - 0 9",
    "4rrk1/pp1n3p/3q2pQ/2p1pb2/2PP4/2P3N1/P2B2PP/4RRK1 b - - 7 19",
    "r3r1k1/2p2ppp/p1p1bn2/8/1q2P3/2NPQN2/PPP3PP/R4RK1 b - - 2 15",
    "2r3k1/pp3ppp/2n1b3/3p4/3P4/2P1BN2/P4PPP/R5K1 b - - 0 20",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "8/p4pk1/1p4p1/8/8/1P4P1/P4PK1/8 w - - 0 1",
    "3q2k1/5ppp/8/8/8/8/5PPP/3Q2K1 w - - 0 1",
    "8/8/1P2K3/8/2n5/1q6/8/5k2 b - - 0 1",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R w KQkq - 6 5",
};

struct Quiet : Listener {
    void onInfo(const Info&) override {}
};

}  // namespace

// Each call builds a fresh engine, and newGame() clears the table and histories before each
// position, so the total depends only on the search and the depth.
std::uint64_t bench(int depth, void (*line)(const char*), Evaluation evaluation) {
    Engine engine;
    engine.setEvaluation(evaluation);
    std::uint64_t total = 0;
    Quiet quiet;
    for (const char* fen : BenchPositions) {
        Position pos;
        pos.setFen(fen);
        engine.newGame();
        engine.setPosition(pos, {});
        Limits limits;
        limits.depth = depth;
        const Result r = engine.search(limits, quiet);
        total += r.nodes;
        if (line) {
            // Each line is the FEN, two spaces, and that position's node count.
            const std::string text = std::string(fen) + "  " + std::to_string(r.nodes);
            line(text.c_str());
        }
    }
    return total;
}

}  // namespace strong
