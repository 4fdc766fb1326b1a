// The strong engine's network as the trainer sees it: the input features of
// a position, the float network that training changes, and the integer
// network exported from it for the engine.
//
// Shape: (768 -> H) x 2 -> 1 with one output per material bucket. Each side
// has an accumulator over the 768 features of its own view (6 piece types x
// 2 colours x 64 squares, own pieces first, the board mirrored vertically
// for black); the side to move's accumulator comes first in the output
// layer's input. The activation is the squared clipped ReLU, clamp(x, 0, 1)
// squared. The output y is in units of the score scale: y * Scale is the
// evaluation in centipawns from the side to move's view.
//
// The exported file (all numbers little-endian):
//
//   bytes  0-7   "OSPNET\0\0"
//   then eight uint32: version (1), inputs (768), H, buckets, QA, QB,
//   the score scale in centipawns, the activation (1: squared clipped ReLU)
//   int16  feature weights [768][H] scaled by QA
//   int16  feature biases [H] scaled by QA
//   int16  output weights [buckets][2H] scaled by QB (side to move's half first)
//   int32  output biases [buckets] scaled by QA * QB
//
// Training keeps the feature weights and biases within +-FeatureClip, so an
// accumulator (a bias and at most 32 weights) fits an int16, and the output
// weights within +-OutputClip (127 / QB), so an activation times an output
// weight fits an int16 before the activation's second factor is applied; the
// export clamps to the same bounds. The output sum is taken in int32: at
// every weight on its bound it could overflow from H = 128 on, far beyond
// what trained weights come near (their output weights stay below a third
// of the bound).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chess/position.h"

namespace train {

constexpr int Inputs = 768;
constexpr int MaxActive = 32;
constexpr int DefaultBuckets = 8;
constexpr int QA = 255;
// QB: trained output weights are small (below 0.3), so 1/64 steps would make
// most of the integer network's error.
constexpr int QB = 128;
constexpr float FeatureClip = 1.98f;
constexpr float OutputClip = 127.0f / QB;
constexpr int DefaultScale = 400;
constexpr int FileVersion = 1;
constexpr int ActivationSCReLU = 1;

// The feature of a piece of colour `c` and type `t` on square `s` as seen
// from `view`'s side.
constexpr int featureIndex(chess::Color view, chess::Color c, chess::PieceType t, chess::Square s) {
    const int own = c == view ? 0 : 1;
    const chess::Square seen = view == chess::White ? s : chess::flipRank(s);
    return (own * 6 + int(t)) * 64 + seen;
}
// The same feature from the other side's view.
constexpr int otherView(int feature) {
    const int kind = feature / 64;
    const int own = kind / 6;
    return ((1 - own) * 6 + kind % 6) * 64 + chess::flipRank(feature % 64);
}

// The active features of `view`'s side in the position, lowest square first;
// returns their count.
int activeFeatures(const chess::Position& pos, chess::Color view, std::uint16_t* out);

// The output bucket by the number of pieces on the board, kings included.
constexpr int bucketOf(int pieces, int buckets) {
    const int b = (pieces - 2) * buckets / 32;
    return b < 0 ? 0 : b >= buckets ? buckets - 1 : b;
}
int bucketOf(const chess::Position& pos, int buckets);

// What the network reads of a position: both sides' features and the bucket.
struct NetworkInput {
    std::uint16_t us[MaxActive];
    std::uint16_t them[MaxActive];
    int count = 0;
    int bucket = 0;
};
NetworkInput inputsOf(const chess::Position& pos, int buckets);

constexpr float screlu(float x) {
    const float c = x < 0.0f ? 0.0f : x > 1.0f ? 1.0f : x;
    return c * c;
}

// The float network: all parameters in one array (so an optimiser walks them
// as one), in the order of the exported file.
class Network {
public:
    Network() = default;
    Network(int hidden, int buckets);

    int hidden() const { return hidden_; }
    int buckets() const { return buckets_; }
    std::size_t size() const { return params_.size(); }
    float* params() { return params_.data(); }
    const float* params() const { return params_.data(); }

    std::size_t featureWeightsAt() const { return 0; }
    std::size_t featureBiasAt() const { return std::size_t(Inputs) * hidden_; }
    std::size_t outputWeightsAt() const { return featureBiasAt() + hidden_; }
    std::size_t outputBiasAt() const { return outputWeightsAt() + std::size_t(buckets_) * 2 * hidden_; }

    float* featureWeights(int feature) { return params_.data() + std::size_t(feature) * hidden_; }
    const float* featureWeights(int feature) const { return params_.data() + std::size_t(feature) * hidden_; }
    const float* featureBias() const { return params_.data() + featureBiasAt(); }
    const float* outputWeights(int bucket) const {
        return params_.data() + outputWeightsAt() + std::size_t(bucket) * 2 * hidden_;
    }
    float outputBias(int bucket) const { return params_[outputBiasAt() + bucket]; }

    // Random starting weights from the seed.
    void initialise(std::uint64_t seed);

    // The output y for the given features of the side to move and the other
    // side (y * Scale is centipawns).
    float forward(const std::uint16_t* us, int usCount, const std::uint16_t* them, int themCount, int bucket) const;
    float output(const chess::Position& pos) const;
    // The evaluation in centipawns, side to move's view.
    float evaluate(const chess::Position& pos, int scale = DefaultScale) const;

private:
    int hidden_ = 0;
    int buckets_ = 0;
    std::vector<float> params_;
};

// The integer network: what the engine will run.
class QuantisedNetwork {
public:
    QuantisedNetwork() = default;
    // Rounds the float network's weights to the integer scales.
    explicit QuantisedNetwork(const Network& net, int scale = DefaultScale);

    int hidden() const { return hidden_; }
    int buckets() const { return buckets_; }
    int scale() const { return scale_; }
    // The evaluation in centipawns, side to move's view.
    int evaluate(const chess::Position& pos) const;
    int evaluate(const std::uint16_t* us, int usCount, const std::uint16_t* them, int themCount, int bucket) const;

    bool save(const std::string& path) const;
    // False (with the reason in `error`) on a file of another kind or size.
    bool load(const std::string& path, std::string& error);

    bool operator==(const QuantisedNetwork&) const = default;

private:
    int hidden_ = 0;
    int buckets_ = 0;
    int scale_ = DefaultScale;
    std::vector<std::int16_t> featureWeights_;
    std::vector<std::int16_t> featureBias_;
    std::vector<std::int16_t> outputWeights_;
    std::vector<std::int32_t> outputBias_;
};

}  // namespace train
