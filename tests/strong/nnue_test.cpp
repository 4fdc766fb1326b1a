// The engine's network: accumulators kept up to date move by move equal the
// ones counted from the pieces, for both views and every kind of move; the
// evaluation equals the trainer's integer evaluation of the same network
// file; the AVX2 and the portable loops give the same numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "chess/movegen.h"
#include "strong/nnue.h"
#include "support/named_case.h"
#include "tools/train/network.h"

namespace osprey {
namespace {

using namespace chess;
using strong::nnue::Accumulator;
using strong::nnue::Network;
using strong::nnue::Simd;

Position fromFen(const std::string& fen, bool chess960 = false) {
    Position pos;
    pos.setChess960(chess960);
    EXPECT_TRUE(pos.setFen(fen)) << fen;
    return pos;
}

// The loops to check: the portable ones, and AVX2 where the processor has it.
std::vector<Simd> paths() {
    std::vector<Simd> out{Simd::Portable};
    if (strong::nnue::avx2Available()) out.push_back(Simd::Avx2);
    return out;
}

const char* pathName(Simd simd) { return simd == Simd::Avx2 ? "AVX2" : "portable"; }

int evaluate(const Network& net, const Position& pos, Simd simd) {
    Accumulator acc;
    strong::nnue::refresh(net, pos, acc, simd);
    return strong::nnue::evaluate(net, acc, pos.sideToMove(), popcount(pos.occupied()), simd);
}

bool sameViews(const Network& net, const Accumulator& a, const Accumulator& b, Color view) {
    return std::memcmp(a.values[view], b.values[view], sizeof(std::int16_t) * std::size_t(net.hidden())) == 0;
}

// A network of random weights far larger than trained ones (accumulators
// beyond the activation's clip on both sides, all eight buckets in play),
// written by the trainer and read by the engine; the trainer's own copy is
// returned through `reference`.
std::string randomNetworkFile(int hidden, std::uint64_t seed, train::QuantisedNetwork& reference) {
    train::Network net(hidden, train::DefaultBuckets);
    net.initialise(seed);
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<float> output(-0.9f, 0.9f), bias(-1.0f, 1.5f);
    float* p = net.params();
    for (std::size_t i = net.featureBiasAt(); i < net.outputWeightsAt(); ++i) p[i] = bias(random);
    for (std::size_t i = net.outputWeightsAt(); i < net.size(); ++i) p[i] = output(random);
    reference = train::QuantisedNetwork(net);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("osprey-nnue-" + std::to_string(hidden) + "-" + std::to_string(seed) + ".net"))
                                 .string();
    EXPECT_TRUE(reference.save(path));
    return path;
}

struct FenCase {
    const char* name;
    const char* fen;
};

const FenCase Positions[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {"startBlackToMove", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"},
    {"middlegame", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
    {"middlegameBlack", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 b - - 0 10"},
    {"queenUp", "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {"queenUpOtherToMove", "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1"},
    {"rookEnding", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"},
    {"pawnsAboutToQueen", "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1"},
    {"bareKings", "8/8/4k3/8/8/3K4/8/8 w - - 0 1"},
    {"kingsAndPawn", "8/8/1k6/8/2pP4/8/5K2/8 b - - 0 1"},
};

class NetworkEvaluation : public ::testing::TestWithParam<FenCase> {};

// The built-in network is the file in strong/nets/ byte for byte, so the
// trainer's integer evaluation of that file is the reference.
TEST_P(NetworkEvaluation, EqualsTheTrainersForTheBuiltInNetwork) {
    train::QuantisedNetwork reference;
    std::string error;
    ASSERT_TRUE(reference.load(OSPREY_NETWORK_FILE, error)) << error;
    const Position pos = fromFen(GetParam().fen);
    for (const Simd simd : paths())
        EXPECT_EQ(evaluate(strong::nnue::embedded(), pos, simd), reference.evaluate(pos)) << pathName(simd);
}

TEST_P(NetworkEvaluation, EqualsTheTrainersForLargeRandomWeights) {
    for (const int hidden : {8, 48, 40}) {  // 40: the vector loops' tail too
        train::QuantisedNetwork reference;
        const std::string path = randomNetworkFile(hidden, 7 + std::uint64_t(hidden), reference);
        Network net;
        std::string error;
        ASSERT_TRUE(net.loadFile(path, error)) << error;
        std::filesystem::remove(path);
        const Position pos = fromFen(GetParam().fen);
        for (const Simd simd : paths())
            EXPECT_EQ(evaluate(net, pos, simd), reference.evaluate(pos)) << pathName(simd) << " H = " << hidden;
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, NetworkEvaluation, ::testing::ValuesIn(Positions),
                         [](const auto& param) { return std::string(param.param.name); });

// Random games from set-ups rich in castling, en passant, promotions and
// captures: after every move, the accumulators updated from the parent's
// equal the ones counted afresh, in both views and on every path, for the
// built-in network and one whose width leaves a tail to the vector loops;
// each kind of move must have come up.
TEST(Accumulator, UpdatedMoveByMoveEqualsCountedAfresh) {
    struct Start {
        const char* fen;
        bool chess960;
    };
    const Start starts[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", false},
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", false},
        {"r3k2r/8/8/2pP4/8/8/8/R3K2R w KQkq c6 0 1", false},
        {"n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1", false},
        {"1r2k1r1/pppppppp/8/8/8/8/PPPPPPPP/1R2K1R1 w GBgb - 0 1", true},  // Chess960: the rooks move far
    };
    train::QuantisedNetwork unused;
    const std::string path = randomNetworkFile(40, 11, unused);
    Network narrow;
    std::string error;
    ASSERT_TRUE(narrow.loadFile(path, error)) << error;
    std::filesystem::remove(path);
    std::mt19937 random(2024);
    int kinds[4] = {};
    int captures = 0;
    for (const Network* network : {&strong::nnue::embedded(), static_cast<const Network*>(&narrow)}) {
        const Network& net = *network;
        for (const Simd simd : paths()) {
            for (const Start& start : starts) {
                for (int game = 0; game < 12; ++game) {
                    Position pos = fromFen(start.fen, start.chess960);
                    Accumulator acc;
                    strong::nnue::refresh(net, pos, acc, simd);
                    for (int ply = 0; ply < 120; ++ply) {
                        MoveList list;
                        generateLegal(pos, list);
                        if (list.size == 0) break;
                        // Noisy moves first when there are any, half the time, so
                        // that promotions and en passant come up often.
                        MoveList noisy;
                        generateNoisy(pos, noisy);
                        const bool takeNoisy = noisy.size > 0 && !pos.inCheck() && random() % 2 == 0;
                        const Move m = takeNoisy ? noisy.moves[random() % unsigned(noisy.size)]
                                                 : list.moves[random() % unsigned(list.size)];
                        ++kinds[int(m.kind())];
                        captures += pos.isCapture(m);
                        Accumulator next;
                        strong::nnue::update(net, acc, strong::nnue::deltaOf(pos, m), next, simd);
                        pos.makeMove(m);
                        Accumulator fresh;
                        strong::nnue::refresh(net, pos, fresh, simd);
                        for (const Color view : {White, Black})
                            ASSERT_TRUE(sameViews(net, next, fresh, view))
                                << pathName(simd) << ", view " << view << ", after " << int(m.kind()) << " in "
                                << pos.fen();
                        acc = next;
                    }
                }
            }
        }
    }
    EXPECT_GT(kinds[int(MoveKind::Castling)], 0);
    EXPECT_GT(kinds[int(MoveKind::EnPassant)], 0);
    EXPECT_GT(kinds[int(MoveKind::Promotion)], 0);
    EXPECT_GT(captures, 0);
}

// Files the engine must refuse, keeping its network: each with its reason.
TEST(NetworkFile, RefusesWhatIsNotANetworkItRuns) {
    train::QuantisedNetwork reference;
    const std::string good = randomNetworkFile(16, 3, reference);
    std::string bytes;
    {
        std::FILE* f = std::fopen(good.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
        std::fclose(f);
    }
    std::filesystem::remove(good);
    std::string wide = bytes;
    wide[16] = 0x10;  // the header's third field, H, little-endian: 0x410 = 1040
    wide[17] = 0x04;
    struct Bad {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Bad cases[] = {
        {"empty", "", "not a network file"},
        {"text", "hello, world", "not a network file"},
        {"cut short", bytes.substr(0, bytes.size() - 2), "bytes where the header says"},
        {"too wide", wide, "a hidden layer of 1040"},
    };
    Network net;
    std::string error;
    ASSERT_TRUE(net.load(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), error));
    const Position pos = fromFen(Positions[2].fen);
    const int before = evaluate(net, pos, Simd::Portable);
    for (const Bad& c : cases) {
        error.clear();
        EXPECT_FALSE(net.load(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(evaluate(net, pos, Simd::Portable), before) << c.name;
    }
    EXPECT_FALSE(net.loadFile("/no/such/file.net", error));
    EXPECT_EQ(error, "cannot read /no/such/file.net");
}

}  // namespace
}  // namespace osprey
