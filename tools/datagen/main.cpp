// datagen: self-play data of the strong engine for training a network (see
// selfplay.h and format.h, and MANIFEST.md beside this file for the runs).
//
//   datagen [--out DIR] [--seed S] [--threads T] [--nodes N]
//           [--openings FILE] [--games N] [--hours H] [--report SECONDS]
//
// --games N stops before game number N (counting the games already in the
// files); SIGINT and SIGTERM stop it too, dropping the games in progress.
// Started again with the same arguments, it goes on where it stopped.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/datagen/selfplay.h"

namespace {

std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onSignal(int) { stopRequested.store(true); }

std::string defaultOut() {
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache) return std::string(cache) + "/osprey/data";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/osprey/data";
    return "osprey-data";
}

bool number(const char* text, long long low, long long high, long long& out) {
    char* end = nullptr;
    out = std::strtoll(text, &end, 10);
    return *text && *end == '\0' && out >= low && out <= high;
}

int usage() {
    std::fprintf(stderr,
                 "usage: datagen [--out DIR] [--seed S] [--threads T] [--nodes N] [--openings FILE]\n"
                 "               [--games N] [--hours H] [--report SECONDS] [--network FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    datagen::Config config;
    config.out = defaultOut();
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return usage();
        const char* value = argv[++i];
        long long n = 0;
        bool ok = true;
        if (option == "--out") {
            config.out = value;
        } else if (option == "--openings") {
            config.openings = value;
        } else if (option == "--network") {
            config.network = value;
        } else if (option == "--seed") {
            char* end = nullptr;
            config.seed = std::strtoull(value, &end, 10);
            ok = *value && *value != '-' && *end == '\0';
        } else if (option == "--threads") {
            ok = number(value, 1, 256, n);
            config.threads = int(n);
        } else if (option == "--nodes") {
            ok = number(value, 1, 1'000'000'000, n);
            config.nodes = n;
        } else if (option == "--games") {
            ok = number(value, 1, 1'000'000'000'000, n);
            config.games = n;
        } else if (option == "--report") {
            ok = number(value, 1, 86'400, n);
            config.reportSeconds = int(n);
        } else if (option == "--hours") {
            char* end = nullptr;
            config.hours = std::strtod(value, &end);
            ok = *value && *end == '\0' && config.hours > 0;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "datagen: bad %s %s\n", option.c_str(), value);
            return usage();
        }
    }

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    return datagen::run(config, stopRequested);
}
