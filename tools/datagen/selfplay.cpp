/*
 * Plays node-limited self-play games of the strong engine on worker threads and appends them to
 * one data file per worker, under a folder named for the seed. Game number n takes its random
 * start only from the seed and n. Worker t of T plays numbers t, t+T, t+2T and so on, so after
 * counting the whole games in its file it resumes at its next number. run() checks the openings,
 * the network and the settings and resumes each file before starting the workers. The main thread
 * then polls for the stop flag, the deadline and reports, while workers signal through Totals,
 * halt, failed and running.
 */
#include "tools/datagen/selfplay.h"

#include <chrono>
#include <cinttypes>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "chess/movegen.h"
#include "tools/common/random.h"

namespace datagen {

namespace {

using namespace chess;
using Clock = std::chrono::steady_clock;

// How a game starts: a book opening and a few random plies, or now and then
// the start position and more of them; a start the first search already
// calls lopsided is drawn again.
constexpr int StartPositionOneIn = 16;
// The spread is passed to Random::below, so 2 + below(3) gives 2 to 4 plies.
constexpr int BookRandomPlies = 2, BookRandomPliesSpread = 3;          // 2..4
constexpr int StartRandomPlies = 8, StartRandomPliesSpread = 4;        // 8..11
// A start whose first search finds a mate or more than 300 centipawns either way is drawn again,
// up to 99 times; the 100th attempt is played whatever its score.
constexpr int LopsidedScore = 300;
constexpr int MaxStartAttempts = 100;
// The engine's first plies after the random ones are not kept.
constexpr int SkipPlies = 8;
// Adjudication: a win when the score from white's view stays beyond
// WinScore for WinPlies plies in a row (both sides agree); a draw when it
// stays within DrawScore for DrawPlies plies from ply DrawFromPly on; a
// draw at MaxPlies.
constexpr int WinScore = 1000, WinPlies = 6;
constexpr int DrawScore = 10, DrawPlies = 20, DrawFromPly = 80;
constexpr int MaxPlies = 400;
// A mate counts as this far ahead, beyond WinScore, so it feeds the win adjudication.
constexpr int MateForAdjudication = 30000;

constexpr std::size_t HashMb = 8;
constexpr auto PollInterval = std::chrono::milliseconds(100);

// Game `number` of `seed` draws from a generator of its own.
osprey::Random gameRandom(std::uint64_t seed, std::uint64_t number) {
    // Each game's draws depend only on the seed and its number, not on the thread count or on
    // which games ran before.
    return osprey::Random(seed ^ (number + 1) * 0xD1B54A32D192ED03ull);
}

struct Quiet : strong::Listener {
    void onInfo(const strong::Info&) override {}
};

// A position after the random plies with a move to play, not yet over.
Position randomStart(osprey::Random& random, const std::vector<std::string>& openings) {
    // Needs at least one opening line; run() stops before this when loadOpenings finds none.
    for (;;) {
        Position pos;
        // The draws come in a fixed order: start-position plies, then the one-in-16 choice, then
        // the book line and its plies. Reordering them changes every seed's games.
        int plies = StartRandomPlies + random.below(StartRandomPliesSpread);
        if (random.below(StartPositionOneIn) != 0) {
            pos.setFen(openings[std::size_t(random.below(int(openings.size())))]);
            plies = BookRandomPlies + random.below(BookRandomPliesSpread);
        }
        MoveList list;
        generateLegal(pos, list);
        for (int i = 0; i < plies && list.size > 0; ++i) {
            pos.makeMove(list.moves[random.below(list.size)]);
            list.size = 0;
            generateLegal(pos, list);
        }
        // A start with no legal move, or with too little material to mate, is thrown away and
        // drawn again.
        if (list.size > 0 && !pos.insufficientMaterial()) return pos;
    }
}

// history holds the key before each move played, so two earlier sightings make the current
// position's third: for example, a position seen at plies 10 and 14 and met again at 18.
bool repeatedTwice(const std::vector<Key>& history, Key key) {
    int seen = 0;
    for (const Key k : history) seen += k == key;
    return seen >= 2;
}

Game playOut(strong::Engine& engine, const Position& start, strong::Result first, const strong::Limits& limits,
             const std::atomic<bool>& stop, bool& stopped) {
    Game game;
    game.start = start;
    Position pos = start;
    std::vector<Key> history;
    Quiet quiet;
    int bigFor[2] = {0, 0}, calm = 0;  // plies in a row: white / black far ahead, near zero
    for (int ply = 0;; ++ply) {
        MoveList list;
        generateLegal(pos, list);
        if (list.size == 0) {
            // With no legal move, stalemate is a draw; otherwise the side to move is mated.
            // Returns that set no result keep the Game default, Draw.
            game.result = !pos.inCheck()                   ? Outcome::Draw
                          : pos.sideToMove() == White ? Outcome::BlackWins
                                                      : Outcome::WhiteWins;
            return game;
        }
        if (pos.halfmoveClock() >= 100 || pos.insufficientMaterial() || repeatedTwice(history, pos.key()) ||
            ply >= MaxPlies)
            return game;  // a draw
        // Checked only between plies, so a running search finishes first; playGame drops a stopped
        // game.
        if (stop.load(std::memory_order_relaxed)) {
            stopped = true;
            return game;
        }
        // playGame already searched the start position, so ply 0 reuses that result.
        strong::Result r = first;
        if (ply > 0) {
            engine.setPosition(pos, history);
            r = engine.search(limits, quiet);
        }
        const int score = r.mate ? (r.score > 0 ? MateForAdjudication : -MateForAdjudication) : r.score;
        // Scores are turned to white's view so both sides' searches feed the same counters.
        // Example: white to move at +1200, then black to move at -1100, gives 1200 and 1100, and
        // bigFor[White] reaches 2. Six in a row adjudicate a white win.
        const int white = pos.sideToMove() == White ? score : -score;
        bigFor[White] = white >= WinScore ? bigFor[White] + 1 : 0;
        bigFor[Black] = white <= -WinScore ? bigFor[Black] + 1 : 0;
        calm = std::abs(white) <= DrawScore ? calm + 1 : 0;
        if (bigFor[White] >= WinPlies || bigFor[Black] >= WinPlies) {
            game.result = bigFor[White] >= WinPlies ? Outcome::WhiteWins : Outcome::BlackWins;
            return game;
        }
        // The ply that triggers an adjudication is returned before it is recorded.
        if (ply >= DrawFromPly && calm >= DrawPlies) return game;

        // Only quiet positions are kept: past the first 8 plies after the random start, not in
        // check, no mate score, and a best move that is neither a capture nor a promotion.
        const bool kept = ply >= SkipPlies && !pos.inCheck() && !r.mate && !pos.isCapture(r.best) &&
                          r.best.kind() != MoveKind::Promotion;
        game.plies.push_back(Ply{r.best, encodeScore(r.score, r.mate), kept});
        history.push_back(pos.key());
        pos.makeMove(r.best);
    }
}

struct Totals {
    // Atomics because every worker adds to these while the main thread reads them for reports;
    // results is indexed by the Outcome value.
    std::atomic<std::uint64_t> games{0}, kept{0};
    std::atomic<std::uint64_t> results[3] = {0, 0, 0};  // by Outcome
    void add(const Game& game) {
        std::uint64_t n = 0;
        for (const Ply& p : game.plies) n += p.kept;
        kept += n;
        ++games;
        ++results[int(game.result)];
    }
};

// A worker's file as a run finds it: its whole games counted, anything after
// them cut off. False (said on the log) when it is no data file.
bool resumeFile(const std::string& path, Totals& totals, std::uint64_t& games, std::FILE* log) {
    games = 0;
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return true;  // no file yet
    if (size < sizeof FileMagic) {
        // A file shorter than the magic is emptied so Writer::open writes the magic afresh.
        std::filesystem::resize_file(path, 0);
        return true;
    }
    Reader reader;
    if (!reader.open(path)) {
        if (log) std::fprintf(log, "datagen: %s is not a data file\n", path.c_str());
        return false;
    }
    Game game;
    ReadStatus status;
    while ((status = reader.next(game)) == ReadStatus::Game) {
        // Each game's moves are replayed for legality, and the first failure ends the count.
        if (!replay(game, [](const Position&, const Ply&) {})) {
            status = ReadStatus::Corrupt;
            break;
        }
        totals.add(game);
        ++games;
    }
    if (reader.goodBytes() != size) {
        if (log)
            std::fprintf(log, "datagen: %s: %s game after %" PRIu64 " games dropped (%" PRIu64 " bytes)\n",
                         path.c_str(), status == ReadStatus::Partial ? "a partial" : "a damaged", games,
                         std::uint64_t(size - reader.goodBytes()));
        // Cut to the reader's good bytes, dropping any tail it could not take as a whole game.
        std::filesystem::resize_file(path, reader.goodBytes());
    }
    return true;
}

bool loadOpenings(const std::string& path, std::vector<std::string>& openings, std::FILE* log) {
    std::ifstream file(path);
    // Blank lines are skipped, and one line that setFen refuses fails the whole load.
    for (std::string line; std::getline(file, line);) {
        if (line.empty()) continue;
        Position pos;
        if (!pos.setFen(line)) {
            if (log) std::fprintf(log, "datagen: %s: not a position: %s\n", path.c_str(), line.c_str());
            return false;
        }
        openings.push_back(line);
    }
    if (openings.empty() && log) std::fprintf(log, "datagen: no openings in %s\n", path.c_str());
    return !openings.empty();
}

std::uint64_t fnv1a(std::uint64_t hash, const std::string& bytes) {
    for (const char ch : bytes) hash = (hash ^ std::uint8_t(ch)) * 0x100000001B3ull;
    return hash;
}

constexpr std::uint64_t FnvBasis = 0xCBF29CE484222325ull;

// What makes a seed's games: the same settings must be given to resume.
// `network` is the network file's bytes, or empty for the hand-crafted
// evaluation (whose settings name no evaluation).
std::string settingsText(const Config& config, const std::vector<std::string>& openings, const std::string& network) {
    std::uint64_t hash = FnvBasis;  // over the openings' lines
    for (const std::string& line : openings) hash = fnv1a(hash, line + '\n');
    std::ostringstream text;
    text << "format " << std::string(FileMagic, sizeof FileMagic) << "\nnodes " << config.nodes << "\nopenings "
         << openings.size() << " " << std::hex << hash << "\n";
    if (!config.network.empty())
        text << "network " << std::dec << network.size() << " " << std::hex << fnv1a(FnvBasis, network) << "\n";
    return text.str();
}

bool checkSettings(const std::string& folder, const std::string& settings, std::FILE* log) {
    const std::string path = folder + "/settings.txt";
    std::ifstream in(path);
    if (!in) {
        // The first run into a folder records its settings, and later runs must match them byte
        // for byte.
        std::ofstream(path) << settings;
        return true;
    }
    std::stringstream existing;
    existing << in.rdbuf();
    if (existing.str() == settings) return true;
    if (log)
        std::fprintf(log, "datagen: %s was made with other settings:\n%swhere this run has:\n%s", folder.c_str(),
                     existing.str().c_str(), settings.c_str());
    return false;
}

void report(std::FILE* log, const Totals& totals, std::uint64_t gamesBefore, std::uint64_t keptBefore,
            Clock::time_point start, const char* what) {
    if (!log) return;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const std::uint64_t games = totals.games, kept = totals.kept;
    const long whole = long(seconds);
    std::fprintf(log,
                 "datagen %s %ld:%02ld:%02ld: %" PRIu64 " games (+%" PRIu64 " =%" PRIu64 " -%" PRIu64
                 " for white), %" PRIu64 " positions kept; this run %" PRIu64 " games, %" PRIu64
                 " positions, %.0f positions/hour\n",
                 what, whole / 3600, whole / 60 % 60, whole % 60, games, totals.results[2].load(),
                 totals.results[1].load(), totals.results[0].load(), kept, games - gamesBefore, kept - keptBefore,
                 seconds > 0 ? double(kept - keptBefore) * 3600.0 / seconds : 0.0);
    std::fflush(log);
}

}  // namespace

std::string seedFolder(const std::string& out, std::uint64_t seed) {
    return out + "/seed-" + std::to_string(seed);
}

std::string workerFile(const std::string& folder, int worker, int threads) {
    return folder + "/worker-" + std::to_string(worker) + "-of-" + std::to_string(threads) + ".bin";
}

std::optional<Game> playGame(strong::Engine& engine, const std::vector<std::string>& openings, std::uint64_t seed,
                             std::uint64_t number, std::int64_t nodes, const std::atomic<bool>& stop) {
    osprey::Random random = gameRandom(seed, number);
    strong::Limits limits;
    limits.nodes = nodes;
    Quiet quiet;
    for (int attempt = 1;; ++attempt) {
        const Position start = randomStart(random, openings);
        // newGame on every attempt, so nothing from a rejected start or an earlier game reaches
        // the first search.
        engine.newGame();
        engine.setPosition(start, {});
        const strong::Result first = engine.search(limits, quiet);
        if ((first.mate || std::abs(first.score) > LopsidedScore) && attempt < MaxStartAttempts) continue;
        bool stopped = false;
        Game game = playOut(engine, start, first, limits, stop, stopped);
        if (stopped) return std::nullopt;
        return game;
    }
}

int run(const Config& config, const std::atomic<bool>& stop) {
    std::FILE* log = config.log;
    if (config.threads < 1 || config.threads > 256 || config.nodes < 1) {
        if (log) std::fprintf(log, "datagen: threads must be 1..256 and nodes at least 1\n");
        return 1;
    }
    std::vector<std::string> openings;
    if (!loadOpenings(config.openings, openings, log)) return 1;
    const std::string folder = seedFolder(config.out, config.seed);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        if (log) std::fprintf(log, "datagen: cannot make %s: %s\n", folder.c_str(), error.message().c_str());
        return 1;
    }
    std::string network;
    // The network file is read whole for the settings hash and loaded once on a probe engine, so a
    // bad file stops the run before any worker starts.
    if (!config.network.empty()) {
        std::ifstream file(config.network, std::ios::binary);
        network.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        strong::Engine probe;
        std::string why;
        if (!file || !probe.setNetworkFile(config.network, why)) {
            if (log) std::fprintf(log, "datagen: %s\n", file ? why.c_str() : ("cannot read " + config.network).c_str());
            return 1;
        }
    }
    if (!checkSettings(folder, settingsText(config, openings, network), log)) return 1;

    const int threads = config.threads;
    Totals totals;
    std::vector<std::uint64_t> done(std::size_t(threads), 0);
    // A worker file that is not a data file stops the run; the rest fill totals and done.
    for (int t = 0; t < threads; ++t)
        if (!resumeFile(workerFile(folder, t, threads), totals, done[std::size_t(t)], log)) return 1;
    const std::uint64_t gamesBefore = totals.games, keptBefore = totals.kept;
    if (log) {
        std::fprintf(log, "datagen: seed %" PRIu64 ", %d thread%s, %" PRId64 " nodes a move, into %s; %" PRIu64
                          " games and %" PRIu64 " positions there already\n",
                     config.seed, threads, threads == 1 ? "" : "s", config.nodes, folder.c_str(), gamesBefore,
                     keptBefore);
        std::fflush(log);
    }

    std::atomic<bool> halt{false}, failed{false};
    std::atomic<int> running{threads};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            const std::string path = workerFile(folder, t, threads);
            Writer writer;
            strong::Engine engine;
            engine.setThreads(1);
            std::string why;
            if (!config.network.empty()) {
                engine.setEvaluation(strong::Evaluation::Network);
                // Checked above, but the file may have gone since.
                if (!engine.setNetworkFile(config.network, why)) {
                    if (log) std::fprintf(log, "datagen: %s\n", why.c_str());
                    // A failing worker sets halt as well as failed. That ends every worker's loop
                    // and abandons the games in progress, since halt is the stop flag each game
                    // watches.
                    failed = true;
                    halt = true;
                }
            }
            if (!writer.open(path) || !engine.setHash(HashMb)) {
                if (log) std::fprintf(log, "datagen: cannot write %s or have its table\n", path.c_str());
                failed = true;
                halt = true;
            }
            // Example: with 4 threads and 3 games in its file, worker 1 has played 1, 5 and 9 and
            // goes on at 13. games of zero or less means no limit.
            for (std::uint64_t number = std::uint64_t(t) + std::uint64_t(threads) * done[std::size_t(t)];
                 !halt && (config.games <= 0 || number < std::uint64_t(config.games)); number += std::uint64_t(threads)) {
                const std::optional<Game> game = playGame(engine, openings, config.seed, number, config.nodes, halt);
                if (!game) break;
                if (!writer.write(*game)) {
                    if (log) std::fprintf(log, "datagen: writing %s failed\n", path.c_str());
                    failed = true;
                    halt = true;
                    break;
                }
                totals.add(*game);
            }
            // The poll loop below ends once every worker has counted itself out.
            --running;
        });
    }

    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(config.hours * 3600));
    auto nextReport = start + std::chrono::seconds(config.reportSeconds);
    while (running > 0) {
        std::this_thread::sleep_for(PollInterval);
        // The stop signal and the deadline both set halt. The deadline applies only when hours is
        // above zero.
        if (stop || (config.hours > 0 && Clock::now() >= deadline)) halt = true;
        if (config.reportSeconds > 0 && Clock::now() >= nextReport) {
            report(log, totals, gamesBefore, keptBefore, start, "at");
            // Report times advance by whole intervals from the start, not from when the last
            // report ran.
            nextReport += std::chrono::seconds(config.reportSeconds);
        }
    }
    for (std::thread& w : workers) w.join();
    report(log, totals, gamesBefore, keptBefore, start, failed ? "failed after" : "done after");
    return failed ? 1 : 0;
}

}  // namespace datagen
