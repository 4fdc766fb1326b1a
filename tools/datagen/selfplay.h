// Self-play of the strong engine at a fixed node count a move, written as
// data files (format.h) for training a network.
//
// Game number g of seed S is the same game whatever the thread count: it is
// played by a fresh game of its own engine from a random generator seeded by
// (S, g). With T threads, worker t plays games t, t + T, t + 2T, ... into
// <out>/seed-<S>/worker-<t>-of-<T>.bin; a run started again over the same
// files drops a trailing partial game and goes on with the next game number,
// so stopping and resuming gives the files an unbroken run would have.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "strong/engine.h"
#include "tools/datagen/format.h"

namespace datagen {

struct Config {
    std::string out;        // the seed's folder is made below it
    std::uint64_t seed = 1;
    int threads = 1;
    std::int64_t nodes = 5000;
    std::string openings = "openings/book-8ply.fen";
    std::int64_t games = 0;  // stop before game number `games` (0: no limit)
    double hours = 0;        // stop after this long (0: no limit)
    int reportSeconds = 30;
    // The network file the engine evaluates with; empty: the hand-crafted
    // evaluation. Its size and checksum are part of the seed's settings.
    std::string network;
    std::FILE* log = stdout;  // progress and messages; nullptr: none
};

// Plays until the game limit, the time limit or `stop`; a game in progress
// when it stops is dropped. Returns 0, or 1 after an error (said on the log).
int run(const Config& config, const std::atomic<bool>& stop);

// One game: its number's opening, then the engine against itself. Nothing
// (the game dropped) when `stop` is set before it ends.
std::optional<Game> playGame(strong::Engine& engine, const std::vector<std::string>& openings, std::uint64_t seed,
                             std::uint64_t number, std::int64_t nodes, const std::atomic<bool>& stop);

std::string workerFile(const std::string& seedFolder, int worker, int threads);
std::string seedFolder(const std::string& out, std::uint64_t seed);

}  // namespace datagen
