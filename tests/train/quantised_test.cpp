// The integer network against the float one it was rounded from, on a table
// of positions and on average; the exported file's layout read byte by byte,
// and the file read back evaluating as the network written (one with weights
// near the clip).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/named_case.h"
#include "tests/train/synthetic.h"
#include "tools/common/random.h"
#include "tools/train/trainer.h"

namespace osprey {
namespace {

// Float and integer evaluations of a trained network agree within this many
// centipawns on each position, and within the second on average. Rounding
// the output weights to 1/128 makes most of the difference.
constexpr double AgreementCp = 12.0;
constexpr double MeanAgreementCp = 5.0;

struct PositionCase {
    const char* name;
    const char* fen;
};

// The material test reads Positions[0] and Positions[3] by index, so the order of this table
// matters.
const PositionCase Positions[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
    {"open_black_to_move", "r1bqk2r/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP3PPP/R1BQKB1R b KQkq - 1 7"},
    {"queen_up", "rnb1kbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3"},
    {"rook_endgame", "8/5pk1/6p1/8/3R4/6P1/5PK1/1r6 b - - 3 41"},
    {"pawn_race", "8/p7/8/8/8/8/6P1/k6K w - - 0 50"},
    {"minor_pieces", "2b1k3/3n4/8/8/8/8/3N4/2B1K3 w - - 0 60"},
    {"lone_kings", "8/8/4k3/8/8/3K4/8/8 w - - 0 90"},
};

// setFen failing records a non-fatal failure, and the position is still returned.
chess::Position fromFen(const char* fen) {
    chess::Position pos;
    EXPECT_TRUE(pos.setFen(fen)) << fen;
    return pos;
}

// A network trained briefly on made-up data, and one with weights drawn
// across most of the clip's range (accumulators beyond both ends of the
// activation, output weights of either sign near the clip).
const train::Network& trainedNetwork() {
    // A function-local static, so the training runs once per test binary, on the first call, and
    // every test shares the result. C++ makes the first initialisation safe to run from several
    // threads.
    static const std::unique_ptr<train::Network> net = [] {
        static const std::vector<train::Sample> samples = syntheticSamples(20000, 21);
        train::Config config;
        config.hidden = 32;
        config.epochs = 4;
        config.batch = 256;
        config.rate = 0.01f;
        config.threads = 2;
        train::Trainer trainer(config, samples);
        while (!trainer.finished()) trainer.runEpoch();
        return std::make_unique<train::Network>(trainer.network());
    }();
    return *net;
}

const train::Network& wideNetwork() {
    static const std::unique_ptr<train::Network> net = [] {
        auto wide = std::make_unique<train::Network>(64, train::DefaultBuckets);
        Random random(77);
        auto draw = [&random](float limit) {
            // The top 53 bits of the 64-bit number divided by 2^53 give a value in [0, 1).
            // Doubling it and subtracting 1 gives [-1, 1), which is scaled by limit, so 0.15 gives
            // [-0.15, 0.15).
            return float((double(random.next() >> 11) / double(std::uint64_t{1} << 53) * 2.0 - 1.0) * limit);
        };
        float* p = wide->params();
        // params is one array with four consecutive ranges: feature weights, feature biases,
        // output weights and output biases. The At offsets mark where each range begins.
        for (std::size_t i = wide->featureWeightsAt(); i < wide->featureBiasAt(); ++i) p[i] = draw(0.15f);
        // Feature biases fall in [0, 0.6).
        for (std::size_t i = wide->featureBiasAt(); i < wide->outputWeightsAt(); ++i) p[i] = 0.3f + draw(0.3f);
        // Output weights reach ±0.98, which times 128 is about 125, just inside the clip.
        for (std::size_t i = wide->outputWeightsAt(); i < wide->outputBiasAt(); ++i) p[i] = draw(0.98f);
        for (std::size_t i = wide->outputBiasAt(); i < wide->size(); ++i) p[i] = draw(1.0f);
        return wide;
    }();
    return *net;
}

class Quantised : public ::testing::TestWithParam<PositionCase> {};

TEST_P(Quantised, AgreesWithTheFloatNetwork) {
    const chess::Position pos = fromFen(GetParam().fen);
    const train::QuantisedNetwork quantised(trainedNetwork());
    EXPECT_NEAR(quantised.evaluate(pos), trainedNetwork().evaluate(pos), AgreementCp);
}

INSTANTIATE_TEST_SUITE_P(Positions, Quantised, ::testing::ValuesIn(Positions),
                         [](const ::testing::TestParamInfo<PositionCase>& param) { return std::string(param.param.name); });

TEST(Quantised, AgreesWithTheFloatNetworkOnAverage) {
    const train::Network& net = trainedNetwork();
    const train::QuantisedNetwork quantised(net);
    // A separate set of 3000 samples is used to measure the average difference.
    const std::vector<train::Sample> samples = syntheticSamples(3000, 99);
    double difference = 0;
    for (const train::Sample& s : samples) {
        std::uint16_t them[train::MaxActive];
        // The same count is passed for both views because each piece gives one feature in each.
        // The bucket is also taken from that count.
        train::otherFeatures(s, them);
        const int bucket = train::bucketOf(s.count, net.buckets());
        // The float output is multiplied by DefaultScale so it can be compared with the integer
        // evaluation.
        const double exact = net.forward(s.features, s.count, them, s.count, bucket) * train::DefaultScale;
        difference += std::abs(quantised.evaluate(s.features, s.count, them, s.count, bucket) - exact);
    }
    EXPECT_LT(difference / double(samples.size()), MeanAgreementCp);
}

// The trained network tells the made-up scores apart: a queen up is far
// better than the start, as the material it learnt from says.
TEST(Quantised, TheTrainedNetworkLearntTheMaterial) {
    const train::QuantisedNetwork quantised(trainedNetwork());
    const int start = quantised.evaluate(fromFen(Positions[0].fen));
    const int queenUp = quantised.evaluate(fromFen(Positions[3].fen));
    // The start position must stay within 150 of zero, and Positions[3] must score more than 400
    // above it.
    EXPECT_LT(std::abs(start), 150);
    EXPECT_GT(queenUp - start, 400);
}

class ExportedFile : public ::testing::Test {
protected:
    // The file name carries the process id and the test name, so concurrent runs never write the
    // same file.
    void SetUp() override {
        path_ = (std::filesystem::temp_directory_path() / ("osprey-train-" + std::to_string(getpid()) + "-" +
                                                           ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                                           ".net"))
                    .string();
    }
    void TearDown() override { std::filesystem::remove(path_); }

    std::vector<std::uint8_t> bytes() const {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::string path_;
};

// Reads size little-endian bytes and sign-extends them. Bytes 0x07 0xfe with size 2 give 0xfe07 =
// 65031, which is at least 32768, so the result is 65031 - 65536 = -505.
std::int64_t little(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint64_t value = 0;
    for (int i = 0; i < size; ++i) value |= std::uint64_t(bytes[at + std::size_t(i)]) << (8 * i);
    const int bits = 8 * size;
    return value >= (std::uint64_t{1} << (bits - 1)) ? std::int64_t(value) - (std::int64_t{1} << bits)
                                                      : std::int64_t(value);
}

TEST_F(ExportedFile, HasTheHeaderAndWeightsWhereTheyBelong) {
    const train::Network& net = trainedNetwork();
    const int h = net.hidden();
    const int b = net.buckets();
    ASSERT_TRUE(train::QuantisedNetwork(net).save(path_));
    const std::vector<std::uint8_t> file = bytes();
    // An 8-byte magic followed by eight 4-byte fields makes 40 bytes.
    const std::size_t header = 8 + 8 * 4;
    // Two bytes for each of 768h feature weights, h feature biases and 2bh output weights, then
    // four bytes for each of the b output biases. With h = 32 this is 40 + 49216 + 132b bytes.
    ASSERT_EQ(file.size(), header + 2 * (768u * h + h + 2u * b * h) + 4u * b);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 8), std::string("OSPNET\0\0", 8));
    // Field 0 is the version, as the refusal test below changes it through byte 8. Fields 4 and 5
    // match the 255 and 128 used as scales below.
    const std::int64_t want[8] = {1, 768, h, b, 255, 128, 400, 1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(little(file, 8 + 4 * std::size_t(i), 4), want[i]) << "field " << i;

    // A feature weight, a feature bias, an output weight of the other side's
    // half and an output bias, each at its scale.
    const int feature = 5 * 64 + 4, unit = h - 1, bucket = b - 1;
    const std::size_t biasAt = header + 2 * 768u * h;
    const std::size_t outputAt = biasAt + 2u * h;
    // Each bucket holds 2h output weights, its own half first, so index h + unit reads the other
    // side's half.
    const std::size_t outputBiasAt = outputAt + 2u * b * 2 * h;
    EXPECT_EQ(little(file, header + 2 * (std::size_t(feature) * h + unit), 2),
              std::lround(net.featureWeights(feature)[unit] * 255));
    EXPECT_EQ(little(file, biasAt + 2 * std::size_t(unit), 2), std::lround(net.featureBias()[unit] * 255));
    EXPECT_EQ(little(file, outputAt + 2 * (std::size_t(bucket) * 2 * h + h + unit), 2),
              std::lround(net.outputWeights(bucket)[h + unit] * 128));
    // An output bias is stored at scale 255 * 128 in 4 bytes.
    EXPECT_EQ(little(file, outputBiasAt + 4 * std::size_t(bucket), 4),
              std::lround(net.outputBias(bucket) * 255 * 128));
}

TEST_F(ExportedFile, HoldsWeightsWithinTheirBounds) {
    train::Network net = trainedNetwork();
    net.featureWeights(7)[0] = -3.0f;
    // 1.5 × 128 = 192 goes beyond the clip, so the first output weight must come back as 127.
    net.params()[net.outputWeightsAt()] = 1.5f;
    ASSERT_TRUE(train::QuantisedNetwork(net).save(path_));
    const std::vector<std::uint8_t> file = bytes();
    const std::size_t header = 8 + 8 * 4;
    // Output weights begin after the 768h feature weights and the h feature biases, at 2 bytes
    // each.
    const std::size_t outputAt = header + 2 * (768u * net.hidden() + net.hidden());
    EXPECT_EQ(little(file, header + 2 * 7u * net.hidden(), 2), -505);  // 1.98 * 255
    EXPECT_EQ(little(file, outputAt, 2), 127);
}

TEST_F(ExportedFile, ReadsBackAsTheSameNetwork) {
    // The wide network's extreme weights have to survive the round trip. The file is checked with
    // operator== and then by evaluating every position in the table.
    const train::QuantisedNetwork written(wideNetwork());
    ASSERT_TRUE(written.save(path_));
    train::QuantisedNetwork read;
    std::string error;
    ASSERT_TRUE(read.load(path_, error)) << error;
    EXPECT_TRUE(read == written);
    for (const PositionCase& c : Positions) {
        const chess::Position pos = fromFen(c.fen);
        EXPECT_EQ(read.evaluate(pos), written.evaluate(pos)) << c.name;
    }
}

TEST_F(ExportedFile, ACutOrForeignFileIsRefused) {
    ASSERT_TRUE(train::QuantisedNetwork(trainedNetwork()).save(path_));
    std::vector<std::uint8_t> file = bytes();
    // Cutting the last 2 bytes must be refused, with an error that mentions bytes.
    std::filesystem::resize_file(path_, file.size() - 2);
    train::QuantisedNetwork read;
    std::string error;
    EXPECT_FALSE(read.load(path_, error));
    EXPECT_NE(error.find("bytes"), std::string::npos) << error;

    // The full-length bytes are written back with only byte 8 changed. The error text is not
    // checked for this case.
    file[8] = 2;  // version 2
    std::ofstream(path_, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    EXPECT_FALSE(read.load(path_, error));
}

}  // namespace
}  // namespace osprey
