// Training the float network: mean squared error of sigmoid(output) against
// the blended target, AdamW over shuffled batches, a learning rate that falls
// by a cosine or in steps, each batch's gradient split over threads, and
// checkpoints from which a run continues exactly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/train/data.h"
#include "tools/train/network.h"

namespace train {

enum class Schedule : std::uint32_t { Cosine = 0, Step = 1 };

struct Config {
    int hidden = 64;
    int buckets = DefaultBuckets;
    int epochs = 8;
    int batch = 4096;
    float rate = 0.002f;       // the learning rate at the start
    float finalRate = 0.01f;   // cosine: the share of `rate` left at the end
    Schedule schedule = Schedule::Cosine;
    int stepEpochs = 4;        // step: the rate falls every this many epochs
    float stepFactor = 0.3f;   // step: by this factor
    float lambda = 0.75f;      // the score's share of the target
    float scale = DefaultScale;
    float weightDecay = 0.01f;
    std::uint64_t seed = 1;
    int threads = 2;
    // Each epoch trains half the positions, chosen at random, mirrored left
    // to right (files a and h swapped): the network has no castling inputs,
    // so the mirrored position keeps its target.
    bool mirror = false;
};

// The sample's loss, (sigmoid(y) - target)^2, with its gradient added to
// `grad` (which has the network's layout); `acc` is scratch of 2 * H floats.
float addGradient(const Network& net, const Sample& sample, float lambda, float scale, float* grad, float* acc);
// The sample's loss alone.
float lossOf(const Network& net, const Sample& sample, float lambda, float scale, float* acc);

struct EpochReport {
    int epoch = 0;  // counting from 1
    double rate = 0;
    double trainLoss = 0;  // mean over the epoch's batches as they were trained
    double seconds = 0;
    double positionsPerSecond = 0;
};

class Trainer {
public:
    // A new network from config.seed over the training samples (which must
    // outlive the trainer).
    Trainer(const Config& config, const std::vector<Sample>& samples);

    const Config& config() const { return config_; }
    const Network& network() const { return net_; }
    int epochsDone() const { return epoch_; }
    bool finished() const { return epoch_ >= config_.epochs; }

    // Trains one more epoch.
    EpochReport runEpoch();
    // The mean loss of the samples under the current network.
    double meanLoss(const std::vector<Sample>& samples);
    // The learning rate of the given step (batch) of the run.
    double rateAt(std::uint64_t step) const;

    // Parameters, optimiser state, configuration and the data's checksum.
    bool saveCheckpoint(const std::string& path) const;
    // Restores a checkpoint of a run over the same samples, with its
    // configuration but the trainer's thread count (another count sums the
    // gradient in another order, so the last bits differ). False, with the
    // reason in `error`, on another kind of file or other data.
    bool loadCheckpoint(const std::string& path, std::string& error);

private:
    std::uint64_t batchesPerEpoch() const;
    void gradient(const std::uint32_t* order, std::size_t count);
    void adamStep(double rate, std::size_t count);

    Config config_;
    const std::vector<Sample>& samples_;
    std::uint64_t dataChecksum_ = 0;
    Network net_;
    std::vector<float> m_;
    std::vector<float> v_;
    std::uint64_t step_ = 0;
    int epoch_ = 0;
    // Per thread: its gradient, its accumulator scratch and the loss of its
    // share of the batch.
    struct Worker {
        std::vector<float> grad;
        std::vector<float> acc;
        double loss = 0;
    };
    std::vector<Worker> workers_;
    std::vector<std::uint32_t> order_;
};

}  // namespace train
