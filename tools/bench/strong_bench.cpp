// bench --strong: the strong engine's fixed-depth searches on a fixed list
// of positions, one thread and a 16 MB table; the node total is its signature
// (with the built-in network, Strong mode's default, or with the hand-crafted
// evaluation).
#include "strong_bench.h"

#include <chrono>
#include <cstdio>

#include "strong/engine.h"

int strongBench(int depth, bool network) {
    const auto start = std::chrono::steady_clock::now();
    const std::uint64_t nodes =
        strong::bench(depth, [](const char* line) { std::printf("%s\n", line); },
                      network ? strong::Evaluation::Network : strong::Evaluation::Handcrafted);
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    std::printf("%lld ms %llu nps\n", ms, static_cast<unsigned long long>(ms > 0 ? nodes * 1000 / std::uint64_t(ms) : nodes));
    std::printf("%llu\n", static_cast<unsigned long long>(nodes));
    return 0;
}
