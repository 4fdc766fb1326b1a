/*
 * Turns a position into feature lists for both sides' views and a material bucket, runs the float
 * network on them, and rounds that network into the integer form the engine reads and writes.
 * inputsOf feeds both Network::output and QuantisedNetwork::evaluate, so the two networks see the
 * same features and bucket. The float network's single parameter array is sliced by the offsets
 * featureWeightsAt to outputBiasAt. The quantised network keeps each slice as its own vector,
 * filled in that same order whether built from a Network or read from a file. save and load write
 * and check the little-endian layout described in network.h.
 */
#include "tools/train/network.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tools/common/random.h"

namespace train {

using namespace chess;

// Walks the occupied squares lowest first and writes one feature per piece, so the count equals
// the number of pieces on the board and out must hold that many entries (MaxActive in
// NetworkInput).
int activeFeatures(const Position& pos, Color view, std::uint16_t* out) {
    int count = 0;
    for (Bitboard occupied = pos.occupied(); occupied;) {
        const Square s = popLsb(occupied);
        const Piece p = pos.pieceOn(s);
        out[count++] = std::uint16_t(featureIndex(view, colorOf(p), typeOf(p), s));
    }
    return count;
}

// Buckets by total piece count, kings included: with 8 buckets, 32 pieces gives (30*8)/32 = 7 and
// 10 pieces gives (8*8)/32 = 2.
int bucketOf(const Position& pos, int buckets) { return bucketOf(popcount(pos.occupied()), buckets); }

// Both views list the same pieces, so one count serves both lists, and the bucket taken from that
// count is the same one bucketOf(pos, buckets) gives.
NetworkInput inputsOf(const Position& pos, int buckets) {
    NetworkInput in;
    in.count = activeFeatures(pos, pos.sideToMove(), in.us);
    activeFeatures(pos, ~pos.sideToMove(), in.them);
    in.bucket = bucketOf(in.count, buckets);
    return in;
}

// The array holds, in order, feature weights Inputs*H, feature biases H, output weights buckets*2H
// and output biases buckets, all zero at first; with H = 256 and 8 buckets that is 196608 + 256 +
// 4096 + 8 = 200968 floats.
Network::Network(int hidden, int buckets)
    : hidden_(hidden),
      buckets_(buckets),
      params_(std::size_t(Inputs) * hidden + hidden + std::size_t(buckets) * 2 * hidden + buckets, 0.0f) {}

void Network::initialise(std::uint64_t seed) {
    osprey::Random random(seed);
    // Uniform in [-limit, limit].
    auto draw = [&random](float limit) {
        // The top 53 bits of the draw divided by 2^53 give a double in [0, 1), which is then
        // mapped linearly onto [-limit, limit).
        const double unit = double(random.next() >> 11) / double(std::uint64_t{1} << 53);
        return float((2.0 * unit - 1.0) * limit);
    };
    // About 30 features are active: accumulators start with a spread near
    // 0.5, within the activation's bend; the output starts small.
    const float featureLimit = 0.5f / std::sqrt(float(MaxActive) / 3.0f);
    for (std::size_t i = featureWeightsAt(); i < featureBiasAt(); ++i) params_[i] = draw(featureLimit);
    // Feature biases start at 0.25, so each accumulator is centred inside the activation's 0..1
    // range rather than on its lower edge.
    for (std::size_t i = featureBiasAt(); i < outputWeightsAt(); ++i) params_[i] = 0.25f;
    // With H = 256 the output weights are drawn within +-1/sqrt(512) ≈ 0.044.
    const float outputLimit = 1.0f / std::sqrt(float(2 * hidden_));
    for (std::size_t i = outputWeightsAt(); i < outputBiasAt(); ++i) params_[i] = draw(outputLimit);
    for (std::size_t i = outputBiasAt(); i < params_.size(); ++i) params_[i] = 0.0f;
}

float Network::forward(const std::uint16_t* us, int usCount, const std::uint16_t* them, int themCount,
                       int bucket) const {
    // The side to move's accumulator fills acc[0, H) and the other side's fills acc[H, 2H). This
    // matches the order of the output weights, whose first half belongs to the side to move.
    std::vector<float> acc(std::size_t(2) * hidden_);
    const float* bias = featureBias();
    std::copy(bias, bias + hidden_, acc.begin());
    std::copy(bias, bias + hidden_, acc.begin() + hidden_);
    for (int k = 0; k < usCount; ++k) {
        const float* w = featureWeights(us[k]);
        for (int i = 0; i < hidden_; ++i) acc[i] += w[i];
    }
    for (int k = 0; k < themCount; ++k) {
        const float* w = featureWeights(them[k]);
        for (int i = 0; i < hidden_; ++i) acc[hidden_ + i] += w[i];
    }
    const float* out = outputWeights(bucket);
    float y = outputBias(bucket);
    for (int i = 0; i < 2 * hidden_; ++i) y += screlu(acc[i]) * out[i];
    return y;
}

float Network::output(const Position& pos) const {
    const NetworkInput in = inputsOf(pos, buckets_);
    return forward(in.us, in.count, in.them, in.count, in.bucket);
}

// The scale is applied after the float output: y = 0.25 with scale 400 gives 100 centipawns.
float Network::evaluate(const Position& pos, int scale) const { return output(pos) * float(scale); }

namespace {

// Rounded to the nearest step, within +-limit.
template <class Int>
Int quantise(float value, int factor, long limit) {
    // Going through double and lround rounds half away from zero: 0.5 with factor 255 gives
    // lround(127.5) = 128. A feature weight of 2.5 is clamped to lround(1.98*255) = 505.
    return Int(std::clamp(std::lround(double(value) * factor), -limit, limit));
}

constexpr char Magic[8] = {'O', 'S', 'P', 'N', 'E', 'T', '\0', '\0'};
// Eight bytes of magic plus eight 4-byte fields make 40 bytes before the first weight.
constexpr std::size_t HeaderBytes = sizeof Magic + 8 * 4;

// Appends the low `bytes` bytes of value, least significant first.
void put(std::vector<char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
}

std::uint32_t get(const char* in, int bytes) {
    std::uint32_t value = 0;
    // Each byte goes through uint8_t first, so a negative char cannot spread its sign into the
    // higher bits.
    for (int i = 0; i < bytes; ++i) value |= std::uint32_t(std::uint8_t(in[i])) << (8 * i);
    return value;
}

}  // namespace

QuantisedNetwork::QuantisedNetwork(const Network& net, int scale)
    : hidden_(net.hidden()), buckets_(net.buckets()), scale_(scale) {
    const float* p = net.params();
    // Feature weights and biases share the bound lround(1.98*255) = 505.
    const long featureLimit = std::lround(double(FeatureClip) * QA);
    // 127 is OutputClip*QB. An activation clamped to at most 255, times a weight of at most 127,
    // gives at most 32385, which still fits the int16 product in evaluate.
    const long outputLimit = 127;
    // Output biases carry the scale QA*QB = 32640 and are bounded only at +-2^30.
    const long biasLimit = 1L << 30;
    for (std::size_t i = net.featureWeightsAt(); i < net.featureBiasAt(); ++i)
        featureWeights_.push_back(quantise<std::int16_t>(p[i], QA, featureLimit));
    for (std::size_t i = net.featureBiasAt(); i < net.outputWeightsAt(); ++i)
        featureBias_.push_back(quantise<std::int16_t>(p[i], QA, featureLimit));
    for (std::size_t i = net.outputWeightsAt(); i < net.outputBiasAt(); ++i)
        outputWeights_.push_back(quantise<std::int16_t>(p[i], QB, outputLimit));
    for (std::size_t i = net.outputBiasAt(); i < net.size(); ++i)
        outputBias_.push_back(quantise<std::int32_t>(p[i], QA * QB, biasLimit));
}

int QuantisedNetwork::evaluate(const Position& pos) const {
    const NetworkInput in = inputsOf(pos, buckets_);
    return evaluate(in.us, in.count, in.them, in.count, in.bucket);
}

int QuantisedNetwork::evaluate(const std::uint16_t* us, int usCount, const std::uint16_t* them, int themCount,
                               int bucket) const {
    // int16 accumulators: a bias plus up to 32 weights, each within +-505, stays within 33*505 =
    // 16665.
    std::vector<std::int16_t> acc(std::size_t(2) * hidden_);
    for (int side = 0; side < 2; ++side) {
        const std::uint16_t* features = side == 0 ? us : them;
        const int count = side == 0 ? usCount : themCount;
        std::int16_t* a = acc.data() + std::size_t(side) * hidden_;
        std::copy(featureBias_.begin(), featureBias_.end(), a);
        for (int k = 0; k < count; ++k) {
            const std::int16_t* w = featureWeights_.data() + std::size_t(features[k]) * hidden_;
            for (int i = 0; i < hidden_; ++i) a[i] = std::int16_t(a[i] + w[i]);
        }
    }
    const std::int16_t* out = outputWeights_.data() + std::size_t(bucket) * 2 * hidden_;
    std::int32_t sum = 0;
    for (int i = 0; i < 2 * hidden_; ++i) {
        // Clamping to [0, QA] is the clipped ReLU in integer units. The int16 product v*out[i]
        // keeps scale QA*QB, and multiplying by v again in int32 squares the activation.
        const std::int16_t v = std::clamp<std::int16_t>(acc[i], 0, QA);
        sum += std::int32_t(std::int16_t(v * out[i])) * v;
    }
    // sum carries scale QA*QA*QB, and dividing by QA leaves QA*QB, the scale of the output bias.
    // For example, y = 32640 (float 1.0) with scale 400 gives 32640*400/32640 = 400.
    const std::int32_t y = sum / QA + outputBias_[bucket];
    return int(std::int64_t(y) * scale_ / (QA * QB));
}

bool QuantisedNetwork::save(const std::string& path) const {
    std::vector<char> bytes(Magic, Magic + sizeof Magic);
    // The header fields are written in the file's order: version, inputs, H, buckets, QA, QB,
    // scale, activation.
    for (const int field : {FileVersion, Inputs, hidden_, buckets_, QA, QB, scale_, ActivationSCReLU})
        put(bytes, std::uint32_t(field), 4);
    for (const auto* part : {&featureWeights_, &featureBias_, &outputWeights_})
        for (const std::int16_t value : *part) put(bytes, std::uint16_t(value), 2);
    for (const std::int32_t value : outputBias_) put(bytes, std::uint32_t(value), 4);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    // A failed open or write leaves the stream in a failed state, so flush's result reports it.
    return bool(file.flush());
}

bool QuantisedNetwork::load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    // The whole file is read into memory so its size can be checked against the header fields
    // before anything is parsed.
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.size() < HeaderBytes || std::memcmp(bytes.data(), Magic, sizeof Magic) != 0) {
        error = path + " is no network file";
        return false;
    }
    std::uint32_t field[8];
    for (int i = 0; i < 8; ++i) field[i] = get(bytes.data() + sizeof Magic + 4 * i, 4);
    // Version, input count, QA, QB and activation must equal this program's constants. H is
    // limited to 1..4096 and buckets to 1..32, while the scale field is accepted as it is.
    if (field[0] != FileVersion || field[1] != Inputs || field[4] != QA || field[5] != QB ||
        field[7] != ActivationSCReLU || field[2] == 0 || field[2] > 4096 || field[3] == 0 || field[3] > 32) {
        error = path + ": a network of another version or kind";
        return false;
    }
    const std::size_t hidden = field[2];
    const std::size_t buckets = field[3];
    // With H = 256 and 8 buckets: 40 + 2*(196608 + 256 + 4096) + 4*8 = 401992 bytes.
    const std::size_t expected =
        HeaderBytes + 2 * (std::size_t(Inputs) * hidden + hidden + buckets * 2 * hidden) + 4 * buckets;
    if (bytes.size() != expected) {
        error = path + ": " + std::to_string(bytes.size()) + " bytes where the header says " +
                std::to_string(expected);
        return false;
    }
    // Members are assigned only after every check has passed, so a rejected file leaves the
    // network unchanged.
    hidden_ = int(hidden);
    buckets_ = int(buckets);
    scale_ = int(field[6]);
    const char* in = bytes.data() + HeaderBytes;
    // read16 advances the shared cursor `in`, so the calls below must follow the file's order:
    // feature weights, feature biases, output weights, then the int32 biases.
    auto read16 = [&in](std::vector<std::int16_t>& part, std::size_t count) {
        part.resize(count);
        for (std::int16_t& value : part) {
            value = std::int16_t(get(in, 2));
            in += 2;
        }
    };
    read16(featureWeights_, std::size_t(Inputs) * hidden);
    read16(featureBias_, hidden);
    read16(outputWeights_, buckets * 2 * hidden);
    outputBias_.resize(buckets);
    for (std::int32_t& value : outputBias_) {
        value = std::int32_t(get(in, 4));
        in += 4;
    }
    return true;
}

}  // namespace train
