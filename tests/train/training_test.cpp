// Training: the gradient against finite differences of the loss, a short run
// on made-up data lowering the loss, a run stopped at a checkpoint and
// resumed ending with the very parameters of an unbroken run, and samples
// read from a data file in the side to move's view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "chess/notation.h"
#include "tests/train/synthetic.h"
#include "tools/datagen/format.h"
#include "tools/train/trainer.h"

namespace osprey {
namespace {

constexpr float Lambda = 0.75f;
constexpr float Scale = 400.0f;

std::string temporaryPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("osprey-train-" + std::to_string(getpid()) + "-" + name))
        .string();
}

double summedLoss(const train::Network& net, const std::vector<train::Sample>& samples) {
    std::vector<float> acc(std::size_t(2) * net.hidden());
    double loss = 0;
    for (const train::Sample& s : samples) loss += train::lossOf(net, s, Lambda, Scale, acc.data());
    return loss;
}

TEST(Gradient, MatchesFiniteDifferencesOfTheLoss) {
    const std::vector<train::Sample> samples = syntheticSamples(24, 5);
    train::Network net(8, train::DefaultBuckets);
    net.initialise(11);
    std::vector<float> grad(net.size(), 0.0f);
    std::vector<float> acc(std::size_t(2) * net.hidden());
    for (const train::Sample& s : samples) train::addGradient(net, s, Lambda, Scale, grad.data(), acc.data());

    // In each part of the network the parameters with the largest gradients,
    // and an inactive feature (a white pawn on a1) whose gradient is zero.
    const std::size_t parts[] = {net.featureWeightsAt(), net.featureBiasAt(), net.outputWeightsAt(),
                                 net.outputBiasAt(), net.size()};
    std::vector<std::size_t> checked;
    for (int p = 0; p < 4; ++p) {
        std::vector<std::size_t> order;
        for (std::size_t i = parts[p]; i < parts[p + 1]; ++i) order.push_back(i);
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return std::abs(grad[a]) > std::abs(grad[b]); });
        checked.insert(checked.end(), order.begin(), order.begin() + std::min<std::size_t>(3, order.size()));
    }
    for (int i = 0; i < net.hidden(); ++i) EXPECT_EQ(grad[std::size_t(i)], 0.0f);

    for (const std::size_t i : checked) {
        const float kept = net.params()[i];
        const float h = 1e-3f;
        net.params()[i] = kept + h;
        const double up = summedLoss(net, samples);
        net.params()[i] = kept - h;
        const double down = summedLoss(net, samples);
        net.params()[i] = kept;
        const double numeric = (up - down) / (2 * h);
        EXPECT_NEAR(grad[i], numeric, 0.03 * std::abs(numeric) + 2e-4) << "parameter " << i;
    }
}

train::Config smallConfig() {
    train::Config config;
    config.hidden = 16;
    config.epochs = 4;
    config.batch = 64;
    config.rate = 0.01f;
    config.lambda = Lambda;
    config.scale = Scale;
    config.seed = 9;
    config.threads = 1;
    return config;
}

TEST(Training, AShortRunLowersTheHeldOutLoss) {
    const std::vector<train::Sample> samples = syntheticSamples(20000, 1);
    const std::vector<train::Sample> heldOut = syntheticSamples(1000, 2);
    train::Config config = smallConfig();
    config.batch = 256;
    config.threads = 2;
    train::Trainer trainer(config, samples);
    const double before = trainer.meanLoss(heldOut);
    train::EpochReport first, last;
    while (!trainer.finished()) {
        last = trainer.runEpoch();
        if (last.epoch == 1) first = last;
    }
    const double after = trainer.meanLoss(heldOut);
    EXPECT_LT(after, before * 0.2) << before << " -> " << after;
    EXPECT_LT(last.trainLoss, first.trainLoss);
    EXPECT_EQ(last.epoch, 4);
}

class ResumedRun : public ::testing::TestWithParam<bool> {};

// With and without mirrored halves: the checkpoint keeps the setting.
TEST_P(ResumedRun, EndsWithTheParametersOfAnUnbrokenOne) {
    const std::vector<train::Sample> samples = syntheticSamples(1000, 3);
    train::Config config = smallConfig();
    config.mirror = GetParam();
    train::Trainer unbroken(config, samples);
    while (!unbroken.finished()) unbroken.runEpoch();

    const std::string checkpoint = temporaryPath("resume.ckpt");
    {
        train::Trainer first(config, samples);
        first.runEpoch();
        first.runEpoch();
        ASSERT_TRUE(first.saveCheckpoint(checkpoint));
    }
    // Started with another seed and size: the checkpoint's settings win.
    train::Config other = smallConfig();
    other.seed = 1234;
    other.hidden = 4;
    other.mirror = !config.mirror;
    train::Trainer resumed(other, samples);
    std::string error;
    ASSERT_TRUE(resumed.loadCheckpoint(checkpoint, error)) << error;
    EXPECT_EQ(resumed.epochsDone(), 2);
    while (!resumed.finished()) resumed.runEpoch();

    ASSERT_EQ(resumed.network().size(), unbroken.network().size());
    EXPECT_TRUE(std::equal(unbroken.network().params(), unbroken.network().params() + unbroken.network().size(),
                           resumed.network().params()));

    // Over other data the checkpoint is refused.
    const std::vector<train::Sample> more = syntheticSamples(1001, 3);
    train::Trainer elsewhere(smallConfig(), more);
    EXPECT_FALSE(elsewhere.loadCheckpoint(checkpoint, error));
    std::filesystem::remove(checkpoint);
}

INSTANTIATE_TEST_SUITE_P(Mirror, ResumedRun, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? std::string("mirrored") : std::string("plain");
                         });

TEST(Training, TheRateFollowsItsSchedule) {
    const std::vector<train::Sample> samples = syntheticSamples(640, 4);  // 10 batches an epoch
    train::Config config = smallConfig();
    config.rate = 0.002f;
    config.finalRate = 0.1f;
    const train::Trainer cosine(config, samples);
    EXPECT_NEAR(cosine.rateAt(0), 0.002, 1e-9);
    EXPECT_NEAR(cosine.rateAt(20), 0.002 * (0.1 + 0.9 * 0.5), 1e-9);  // half way
    EXPECT_NEAR(cosine.rateAt(40), 0.0002, 1e-9);
    config.schedule = train::Schedule::Step;
    config.stepEpochs = 1;
    config.stepFactor = 0.5f;
    const train::Trainer step(config, samples);
    EXPECT_NEAR(step.rateAt(9), 0.002, 1e-9);
    EXPECT_NEAR(step.rateAt(10), 0.001, 1e-9);
    EXPECT_NEAR(step.rateAt(35), 0.00025, 1e-9);
}

// A game written to a data file: white wins; the kept positions come back
// with the scores as written and the result from the side to move's view.
TEST(Data, SamplesTakeTheSideToMovesView) {
    datagen::Game game;
    game.result = datagen::Outcome::WhiteWins;
    chess::Position pos;
    const char* moves[] = {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"};
    const int scores[] = {30, -25, 40, -35, 50};
    for (int i = 0; i < 5; ++i) {
        const chess::Move move = chess::parseMove(pos, moves[i]);
        ASSERT_TRUE(move) << moves[i];
        game.plies.push_back({move, datagen::encodeScore(scores[i], false), i != 2});
        pos.makeMove(move);
    }
    const std::string file = temporaryPath("game.bin");
    std::filesystem::remove(file);
    {
        datagen::Writer writer;
        ASSERT_TRUE(writer.open(file));
        ASSERT_TRUE(writer.write(game));
        game.result = datagen::Outcome::BlackWins;
        ASSERT_TRUE(writer.write(game));
    }
    train::Dataset data;
    std::string error;
    ASSERT_TRUE(train::loadFile(file, 0.0, data, error)) << error;
    std::filesystem::remove(file);
    EXPECT_EQ(data.games, 2u);
    EXPECT_TRUE(data.validation.empty());
    ASSERT_EQ(data.train.size(), 8u);
    const int wantScore[] = {30, -25, -35, 50};
    const int whiteWins[] = {2, 0, 0, 2};  // white, black, black, white to move
    for (int i = 0; i < 8; ++i) {
        const train::Sample& s = data.train[std::size_t(i)];
        EXPECT_EQ(s.score, wantScore[i % 4]) << i;
        EXPECT_EQ(s.result, i < 4 ? whiteWins[i] : 2 - whiteWins[i % 4]) << i;
        EXPECT_EQ(s.count, 32) << i;
    }
    // The first kept position is the start in white's view: a1's rook first.
    EXPECT_EQ(data.train[0].features[0], train::featureIndex(chess::White, chess::White, chess::Rook, 0));
}

TEST(Data, HoldsOutAFixedShareOfGames) {
    const chess::Position start;
    int held = 0;
    for (std::uint64_t game = 0; game < 10000; ++game) held += train::heldOut(game, start, 0.02);
    EXPECT_GT(held, 150);
    EXPECT_LT(held, 250);
    EXPECT_FALSE(train::heldOut(17, start, 0.0));
    EXPECT_TRUE(train::heldOut(17, start, 1.0));
}

}  // namespace
}  // namespace osprey
