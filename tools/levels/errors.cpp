// levelerrors: how big the strength levels' mistakes are. For each move a
// level played in the games of the given PGN files (a player named
// "Osprey-L<elo>..."), the strong engine at full strength searches the
// position before it with a fixed node budget for the best score, then the
// same budget on the played move alone; the error is what the move loses,
// in centipawns from the mover's view.
//
//   levelerrors [--nodes N] [--from-ply P] [--play ELO,ELO...] FILE.pgn...
//
// With --play, the moves judged are not the games' own: in every position
// of the games (from ply P on, both sides) each of those levels chooses its
// move as it would in a game (with the game's number as its seed), so that
// the levels are compared on the same positions.
//
// Prints a markdown table per level and one per opponent, and the moves
// that threw away a piece in a quiet position. One thread, a fixed node
// budget and a table and histories cleared before each position: the same
// files give the same figures on any machine.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "chess/notation.h"
#include "common/pgn.h"
#include "common/san.h"
#include "strong/engine.h"
#include "strong/level.h"

namespace {

constexpr int Cap = 1000;          // scores beyond it (mates too) count as it
constexpr int ThrownError = 250;   // a piece's worth, about
constexpr int QuietBest = 150;     // the position was about level

struct Quiet : strong::Listener {
    void onInfo(const strong::Info&) override {}
};

struct Tally {
    std::vector<int> errors;
    int thrown = 0;
};

struct Thrown {
    std::string where, fen, played, best;
    int bestScore, playedScore;
};

int capped(const strong::Result& r) {
    if (r.mate) return r.score > 0 ? Cap : -Cap;
    return std::clamp(r.score, -Cap, Cap);
}

// The level in a player's name, or 0.
int levelOf(const std::string& name) {
    static const std::string prefix = "Osprey-L";
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    return std::atoi(name.c_str() + prefix.size());
}

std::string percent(int count, std::size_t total) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%", total ? 100.0 * count / double(total) : 0.0);
    return text;
}

template <class Key>
void printTable(const char* heading, const std::map<Key, Tally>& rows) {
    std::printf("| %s | moves | mean error | median | >= 50 | >= 100 | >= 300 | pieces thrown away |\n", heading);
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const auto& [name, tally] : rows) {
        std::vector<int> sorted = tally.errors;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        long long sum = 0;
        int over50 = 0, over100 = 0, over300 = 0;
        for (const int e : sorted) {
            sum += e;
            over50 += e >= 50;
            over100 += e >= 100;
            over300 += e >= 300;
        }
        const double median = n == 0 ? 0 : n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
        std::string label;
        if constexpr (std::is_same_v<Key, int>)
            label = std::to_string(name);
        else
            label = name;
        std::printf("| %s | %zu | %.1f | %.1f | %s | %s | %s | %d |\n", label.c_str(), n, n ? double(sum) / n : 0.0,
                    median, percent(over50, n).c_str(), percent(over100, n).c_str(), percent(over300, n).c_str(),
                    tally.thrown);
    }
}

int usage() {
    std::fprintf(stderr, "usage: levelerrors [--nodes N] [--from-ply P] [--play ELO,ELO...] FILE.pgn...\n");
    return 2;
}

// "1200,1800" as levels; false if any is not a level.
bool readLevels(const std::string& text, std::vector<int>& levels) {
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, comma - at);
        char* end = nullptr;
        const long value = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || value < strong::LowestLevelElo || value > strong::HighestLevelElo)
            return false;
        levels.push_back(int(value));
        at = comma + 1;
    }
    return !levels.empty();
}

}  // namespace

int main(int argc, char** argv) {
    std::int64_t nodes = 100000;
    int fromPly = 0;
    std::vector<int> playing;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--play" && i + 1 < argc) {
            if (!readLevels(argv[++i], playing)) return usage();
        } else if ((arg == "--nodes" || arg == "--from-ply") && i + 1 < argc) {
            char* end = nullptr;
            const long long value = std::strtoll(argv[++i], &end, 10);
            if (*end != '\0' || value < (arg == "--nodes" ? 1 : 0)) return usage();
            if (arg == "--nodes")
                nodes = value;
            else
                fromPly = int(value);
        } else if (!arg.empty() && arg[0] == '-') {
            return usage();
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) return usage();

    strong::Engine engine;
    engine.setThreads(1);
    Quiet quiet;
    std::map<int, Tally> byLevel;
    std::map<std::string, Tally> byOpponent;
    std::vector<Thrown> thrown;
    int games = 0, skipped = 0;

    for (const std::string& file : files) {
        std::ifstream in(file);
        if (!in) {
            std::fprintf(stderr, "levelerrors: cannot read %s\n", file.c_str());
            return 1;
        }
        const std::vector<records::PgnGame> pgn = records::readPgn(in);
        for (std::size_t g = 0; g < pgn.size(); ++g) {
            const records::PgnGame& game = pgn[g];
            std::string problem = game.error;
            records::PlayedGame played;
            if (problem.empty()) records::playGame(game, played, problem);
            if (!problem.empty()) {
                std::fprintf(stderr, "levelerrors: %s, game %zu skipped: %s\n", file.c_str(), g + 1, problem.c_str());
                ++skipped;
                continue;
            }
            ++games;
            const std::string names[2] = {game.tag("White"), game.tag("Black")};
            std::vector<chess::Key> history;
            for (std::size_t ply = 0; ply < played.moves.size(); ++ply) {
                const chess::Position& pos = played.positions[ply];
                const int mover = pos.sideToMove() == chess::White ? 0 : 1;
                // The moves to judge here: (level, opponent, move).
                std::vector<std::tuple<int, std::string, chess::Move>> judged;
                if (int(ply) >= fromPly) {
                    if (playing.empty()) {
                        const int level = levelOf(names[mover]);
                        if (level > 0) judged.emplace_back(level, names[1 - mover], played.moves[ply]);
                    } else {
                        const chess::Square recapture =
                            ply > 0 && played.positions[ply - 1].isCapture(played.moves[ply - 1])
                                ? played.moves[ply - 1].to()
                                : chess::NoSquare;
                        for (const int level : playing) {
                            engine.newGame();
                            engine.setPosition(pos, history);
                            const strong::Result chosen =
                                strong::searchAtLevel(engine, strong::Limits{}, quiet, pos, strong::levelFor(level),
                                                      g + 1, recapture, 1);
                            judged.emplace_back(level, names[1 - mover], chosen.best);
                        }
                    }
                }
                if (!judged.empty()) {
                    engine.newGame();
                    engine.setPosition(pos, history);
                    strong::Limits limits;
                    limits.nodes = nodes;
                    const strong::Result best = engine.search(limits, quiet);
                    const int bestScore = capped(best);
                    std::map<std::uint32_t, int> scoreOf;  // by move, the moves searched alone
                    for (const auto& [level, opponent, move] : judged) {
                        int playedScore = bestScore;
                        if (!(best.best == move)) {
                            const auto known = scoreOf.find(move.raw());
                            if (known != scoreOf.end()) {
                                playedScore = known->second;
                            } else {
                                limits.searchmoves = {move};
                                playedScore = scoreOf[move.raw()] = capped(engine.search(limits, quiet));
                            }
                        }
                        const int error = std::min(Cap, std::max(0, bestScore - playedScore));
                        const bool isThrown =
                            error >= ThrownError && std::abs(bestScore) <= QuietBest && !pos.inCheck();
                        for (Tally* tally : {&byLevel[level], &byOpponent[opponent]}) {
                            tally->errors.push_back(error);
                            tally->thrown += isThrown;
                        }
                        if (isThrown)
                            thrown.push_back({file + " game " + std::to_string(g + 1) + " ply " +
                                                  std::to_string(ply + 1) + " (" +
                                                  (playing.empty() ? names[mover] : "level " + std::to_string(level)) +
                                                  ")",
                                              pos.fen(), records::moveToSan(pos, move),
                                              records::moveToSan(pos, best.best), bestScore, playedScore});
                    }
                }
                history.push_back(pos.key());
            }
        }
    }

    std::printf("%d games read, %d skipped; %lld nodes a search, from ply %d\n\n", games, skipped,
                static_cast<long long>(nodes), fromPly);
    printTable("level", byLevel);
    std::printf("\n");
    printTable("against", byOpponent);
    if (!thrown.empty()) {
        std::printf("\nPieces thrown away in quiet positions:\n\n");
        for (const Thrown& t : thrown)
            std::printf("- %s: %s played %s (%d), best %s (%d)\n", t.where.c_str(), t.fen.c_str(), t.played.c_str(),
                        t.playedScore, t.best.c_str(), t.bestScore);
    }
    return 0;
}
