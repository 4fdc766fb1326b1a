/*
 * Trains the float network with Adam on shuffled mini-batches spread over threads, and saves or
 * restores the full run state. In runEpoch, each batch goes through gradient, which sums
 * per-thread gradients into the first worker. adamStep then applies that sum, and step_ advances,
 * which drives rateAt's schedule. lossOf and addGradient share accumulate and outputOf, so the
 * loss that is reported is the same one that is differentiated. Checkpoints hold the config, the
 * sample count and checksum, step_, epoch_, the parameters and both Adam moments. A checkpoint
 * taken over other data is refused.
 */
#include "tools/train/trainer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <thread>

#include "tools/common/random.h"

namespace train {

// The loops over H run in AVX2's eight lanes where the processor has it
// (chosen when the program starts), and in SSE2's four elsewhere; the
// helpers below are inlined into both.
#define OSPREY_TRAIN_KERNEL __attribute__((target_clones("avx2", "default")))

namespace {

// Adam's decay rates for the first and second moments, and the guard added to the denominator.
constexpr float Beta1 = 0.9f;
constexpr float Beta2 = 0.999f;
constexpr float Epsilon = 1e-8f;

// The accumulators of both sides for the sample, side to move's first;
// returns the bucket.
[[gnu::always_inline]] inline int accumulate(const Network& net, const Sample& sample, float* __restrict acc) {
    const int hidden = net.hidden();
    const float* bias = net.featureBias();
    float* __restrict us = acc;
    float* __restrict them = acc + hidden;
    // Both accumulators start from the same feature biases: a single bias vector serves both
    // views.
    for (int i = 0; i < hidden; ++i) us[i] = them[i] = bias[i];
    for (int k = 0; k < sample.count; ++k) {
        const float* __restrict w = net.featureWeights(sample.features[k]);
        for (int i = 0; i < hidden; ++i) us[i] += w[i];
    }
    for (int k = 0; k < sample.count; ++k) {
        // The other side's features are derived from the stored ones with otherView, so a sample
        // keeps only the side to move's list and sample.count serves both sides.
        const float* __restrict w = net.featureWeights(otherView(sample.features[k]));
        for (int i = 0; i < hidden; ++i) them[i] += w[i];
    }
    return bucketOf(sample.count, net.buckets());
}

// The output layer over the accumulators: eight partial sums, so that the
// compiler may run the loop in vector lanes.
[[gnu::always_inline]] inline float outputOf(const Network& net, const float* __restrict acc, int bucket) {
    const int inputs = 2 * net.hidden();
    const float* __restrict out = net.outputWeights(bucket);
    float part[8] = {};
    int i = 0;
    // With 2H a multiple of 8 (for example 512 for H = 256, giving 64 blocks) the tail loop below
    // adds nothing; otherwise the leftover terms go straight into y.
    for (; i + 8 <= inputs; i += 8)
        for (int j = 0; j < 8; ++j) part[j] += screlu(acc[i + j]) * out[i + j];
    float y = net.outputBias(bucket);
    for (; i < inputs; ++i) y += screlu(acc[i]) * out[i];
    for (const float p : part) y += p;
    return y;
}

// The loss compares sigmoid(y) with targetOf's value, so y acts as a logit.
float sigmoid(float y) { return 1.0f / (1.0f + std::exp(-y)); }

}  // namespace

OSPREY_TRAIN_KERNEL
float lossOf(const Network& net, const Sample& sample, float lambda, float scale, float* acc) {
    const int bucket = accumulate(net, sample, acc);
    // Squared error between the predicted probability and the target; acc is scratch space of 2H
    // floats, overwritten on each call.
    const float diff = sigmoid(outputOf(net, acc, bucket)) - targetOf(sample, lambda, scale);
    return diff * diff;
}

OSPREY_TRAIN_KERNEL
float addGradient(const Network& net, const Sample& sample, float lambda, float scale, float* __restrict grad,
                  float* __restrict acc) {
    const int hidden = net.hidden();
    const int bucket = accumulate(net, sample, acc);
    const float p = sigmoid(outputOf(net, acc, bucket));
    const float diff = p - targetOf(sample, lambda, scale);
    // loss = (p - t)^2 and dp/dy = p(1 - p), so g = 2(p - t)p(1 - p); for example, p = 0.7 and t =
    // 0.5 give 2*0.2*0.7*0.3 = 0.084.
    const float g = 2.0f * diff * p * (1.0f - p);  // d loss / d y

    grad[net.outputBiasAt() + bucket] += g;
    float* __restrict gOut = grad + net.outputWeightsAt() + std::size_t(bucket) * 2 * hidden;
    const float* __restrict out = net.outputWeights(bucket);
    // acc becomes d loss / d accumulator.
    for (int i = 0; i < 2 * hidden; ++i) {
        // x is read before acc[i] is overwritten, because the output-weight gradient needs the
        // activation and not the back-propagated value.
        const float x = acc[i];
        gOut[i] += g * screlu(x);
        // The activation's derivative is 2x inside (0, 1) and 0 where it is clipped, so clipped
        // units send no gradient back to the features.
        acc[i] = x > 0.0f && x < 1.0f ? 2.0f * x * g * out[i] : 0.0f;
    }
    const float* __restrict dUs = acc;
    const float* __restrict dThem = acc + hidden;
    float* __restrict gBias = grad + net.featureBiasAt();
    // Each feature bias feeds both accumulators, so it collects both halves' gradients.
    for (int i = 0; i < hidden; ++i) gBias[i] += dUs[i] + dThem[i];
    for (int k = 0; k < sample.count; ++k) {
        // Feature weights begin at offset 0 of the parameter array, so a feature's gradient row
        // starts at feature*H.
        float* __restrict gw = grad + std::size_t(sample.features[k]) * hidden;
        for (int i = 0; i < hidden; ++i) gw[i] += dUs[i];
    }
    for (int k = 0; k < sample.count; ++k) {
        float* __restrict gw = grad + std::size_t(otherView(sample.features[k])) * hidden;
        for (int i = 0; i < hidden; ++i) gw[i] += dThem[i];
    }
    return diff * diff;
}

Trainer::Trainer(const Config& config, const std::vector<Sample>& samples)
    : config_(config),
      samples_(samples),
      dataChecksum_(checksum(samples)),
      net_(config.hidden, config.buckets),
      m_(net_.size(), 0.0f),
      v_(net_.size(), 0.0f) {
    net_.initialise(config.seed);
}

std::uint64_t Trainer::batchesPerEpoch() const {
    const std::uint64_t batch = std::uint64_t(config_.batch);
    // Rounds up: 1000 samples with batch 256 make 4 batches, the last one holding 232 samples.
    return (samples_.size() + batch - 1) / batch;
}

double Trainer::rateAt(std::uint64_t step) const {
    const std::uint64_t perEpoch = std::max<std::uint64_t>(1, batchesPerEpoch());
    // The step schedule multiplies the rate by stepFactor once per stepEpochs completed epochs.
    // With stepEpochs 10 and factor 0.3, epoch 25 gives rate*0.3^2 = rate*0.09. The max(1, ...)
    // keeps a zero stepEpochs from dividing by zero.
    if (config_.schedule == Schedule::Step) {
        const auto drops = double(step / perEpoch / std::uint64_t(std::max(1, config_.stepEpochs)));
        return config_.rate * std::pow(double(config_.stepFactor), drops);
    }
    // The cosine schedule falls from rate at step 0 to rate*finalRate at the last configured step,
    // and stays there once progress passes 1.
    const double progress = double(step) / double(perEpoch * std::uint64_t(config_.epochs));
    const double cosine = 0.5 * (1.0 + std::cos(std::numbers::pi * std::min(1.0, progress)));
    return config_.rate * (config_.finalRate + (1.0 - config_.finalRate) * cosine);
}

namespace {

// An entry of the epoch's order: a sample's index, its top bit set when the
// sample is trained mirrored.
constexpr std::uint32_t MirroredBit = 0x80000000u;

}  // namespace

// Thread t takes the contiguous slice [count*t/threads, count*(t+1)/threads); 10 samples on 3
// threads give 0-2, 3-5 and 6-9. The calling thread does slice 0. workers_ must already be sized,
// which runEpoch does before it calls here. All gradients and losses end up summed in workers_[0].
void Trainer::gradient(const std::uint32_t* order, std::size_t count) {
    const std::size_t threads = workers_.size();
    auto work = [&](std::size_t t) {
        Worker& w = workers_[t];
        std::fill(w.grad.begin(), w.grad.end(), 0.0f);
        double loss = 0;
        for (std::size_t i = count * t / threads; i < count * (t + 1) / threads; ++i) {
            // The low 31 bits index the sample, and the top bit chooses whether mirroredFiles of
            // it is trained instead.
            const Sample& sample = samples_[order[i] & ~MirroredBit];
            loss += addGradient(net_, order[i] & MirroredBit ? mirroredFiles(sample) : sample, config_.lambda,
                                config_.scale, w.grad.data(), w.acc.data());
        }
        w.loss = loss;
    };
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work, t);
    work(0);
    for (std::thread& helper : helpers) helper.join();
    float* total = workers_[0].grad.data();
    for (std::size_t t = 1; t < threads; ++t) {
        const float* part = workers_[t].grad.data();
        for (std::size_t i = 0; i < net_.size(); ++i) total[i] += part[i];
        workers_[0].loss += workers_[t].loss;
    }
}

// The summed batch gradient is averaged by count before the moments are updated. Bias correction
// uses t = step_ + 1, so at the first step correct1 = 1/(1 - 0.9) = 10. Weight decay adds
// decay*param to the step, outside the moments, and the rate scales it. Each parameter is clamped
// afterwards to the bound its export format needs.
void Trainer::adamStep(double rate, std::size_t count) {
    const double t = double(step_ + 1);
    const float lr = float(rate);
    const float correct1 = float(1.0 / (1.0 - std::pow(double(Beta1), t)));
    const float correct2 = float(1.0 / (1.0 - std::pow(double(Beta2), t)));
    const float perSample = 1.0f / float(count);
    const float* grad = workers_[0].grad.data();
    float* params = net_.params();
    // Decay on the weights, not on the biases.
    auto update = [&](std::size_t from, std::size_t to, float decay, float clip) {
        for (std::size_t i = from; i < to; ++i) {
            const float g = grad[i] * perSample;
            m_[i] = Beta1 * m_[i] + (1.0f - Beta1) * g;
            v_[i] = Beta2 * v_[i] + (1.0f - Beta2) * g * g;
            const float step = m_[i] * correct1 / (std::sqrt(v_[i] * correct2) + Epsilon) + decay * params[i];
            params[i] = std::clamp(params[i] - lr * step, -clip, clip);
        }
    };
    update(net_.featureWeightsAt(), net_.featureBiasAt(), config_.weightDecay, FeatureClip);
    update(net_.featureBiasAt(), net_.outputWeightsAt(), 0.0f, FeatureClip);
    update(net_.outputWeightsAt(), net_.outputBiasAt(), config_.weightDecay, OutputClip);
    // The output biases are int32 in the exported file: no bound that matters.
    update(net_.outputBiasAt(), net_.size(), 0.0f, 1e6f);
}

EpochReport Trainer::runEpoch() {
    const auto start = std::chrono::steady_clock::now();
    // Workers are sized again each epoch from config_.threads and config_.hidden, so a hidden size
    // restored by loadCheckpoint reaches the scratch buffers.
    workers_.resize(std::size_t(std::max(1, config_.threads)));
    for (Worker& w : workers_) {
        w.grad.assign(net_.size(), 0.0f);
        w.acc.assign(std::size_t(2) * config_.hidden, 0.0f);
    }
    // The epoch's order depends on the seed and the epoch alone, so a resumed
    // run shuffles as an unbroken one does.
    order_.resize(samples_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = std::uint32_t(i);
    osprey::Random random(mix(config_.seed) ^ std::uint64_t(epoch_ + 1));
    // A Fisher–Yates shuffle from the back: position i-1 swaps with a random index below i.
    for (std::size_t i = order_.size(); i > 1; --i)
        std::swap(order_[i - 1], order_[std::size_t(random.next() % i)]);
    // Mirror bits come from the same generator after the shuffle, so they too depend only on the
    // seed and the epoch.
    if (config_.mirror)
        for (std::uint32_t& entry : order_)
            if (random.next() & 1) entry |= MirroredBit;

    EpochReport report;
    report.epoch = epoch_ + 1;
    // The reported rate is the one in force for the epoch's first batch.
    report.rate = rateAt(step_);
    double loss = 0;
    const std::size_t batch = std::size_t(config_.batch);
    for (std::size_t from = 0; from < order_.size(); from += batch) {
        const std::size_t count = std::min(batch, order_.size() - from);
        gradient(order_.data() + from, count);
        loss += workers_[0].loss;
        // rateAt is read before step_ advances, so batch n uses the rate for step n.
        adamStep(rateAt(step_), count);
        ++step_;
    }
    ++epoch_;
    // Losses are summed per sample across all batches, so dividing by the sample count gives the
    // mean squared error per sample.
    report.trainLoss = samples_.empty() ? 0.0 : loss / double(samples_.size());
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    report.positionsPerSecond = double(samples_.size()) / std::max(report.seconds, 1e-9);
    return report;
}

// Computes the loss only, with the same thread split as gradient. Each thread owns its own scratch
// accumulator and loss slot, so the threads share only the read-only network.
double Trainer::meanLoss(const std::vector<Sample>& samples) {
    if (samples.empty()) return 0;
    const std::size_t threads = std::size_t(std::max(1, config_.threads));
    std::vector<double> loss(threads, 0.0);
    auto work = [&](std::size_t t) {
        std::vector<float> acc(std::size_t(2) * config_.hidden);
        for (std::size_t i = samples.size() * t / threads; i < samples.size() * (t + 1) / threads; ++i)
            loss[t] += lossOf(net_, samples[i], config_.lambda, config_.scale, acc.data());
    };
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work, t);
    work(0);
    for (std::thread& helper : helpers) helper.join();
    double total = 0;
    for (const double part : loss) total += part;
    return total / double(samples.size());
}

namespace {

// Version 2 adds the mirror setting after the seed; version 1 is read as
// unmirrored.
constexpr char CheckpointMagic[8] = {'O', 'S', 'P', 'C', 'K', 'P', 'T', '2'};
// The index of the version character, '1' or '2', inside the magic.
constexpr std::size_t MagicVersionAt = sizeof CheckpointMagic - 1;

template <class T>
void put(std::vector<char>& out, const T& value) {
    // Copies the value's in-memory bytes, so checkpoints use the host's byte order and float
    // layout, unlike the little-endian network file.
    const char* bytes = reinterpret_cast<const char*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

void putFloats(std::vector<char>& out, const float* values, std::size_t count) {
    const char* bytes = reinterpret_cast<const char*>(values);
    out.insert(out.end(), bytes, bytes + count * sizeof(float));
}

// Reads values in order from a file's bytes; false once past the end.
class Bytes {
public:
    // Keeps a reference to the vector, so the vector must outlive the reader.
    explicit Bytes(const std::vector<char>& bytes) : bytes_(bytes) {}
    template <class T>
    bool get(T& value) {
        if (at_ + sizeof value > bytes_.size()) return false;
        std::memcpy(&value, bytes_.data() + at_, sizeof value);
        at_ += sizeof value;
        return true;
    }
    bool getFloats(float* values, std::size_t count) {
        if (at_ + count * sizeof(float) > bytes_.size()) return false;
        std::memcpy(values, bytes_.data() + at_, count * sizeof(float));
        at_ += count * sizeof(float);
        return true;
    }
    bool atEnd() const { return at_ == bytes_.size(); }

private:
    const std::vector<char>& bytes_;
    std::size_t at_ = 0;
};

}  // namespace

bool Trainer::saveCheckpoint(const std::string& path) const {
    // The field order here must match the reads in loadCheckpoint exactly; mirror follows the
    // seed, as version 2 requires.
    std::vector<char> bytes(CheckpointMagic, CheckpointMagic + sizeof CheckpointMagic);
    const Config& c = config_;
    put(bytes, std::int32_t(c.hidden));
    put(bytes, std::int32_t(c.buckets));
    put(bytes, std::int32_t(c.epochs));
    put(bytes, std::int32_t(c.batch));
    put(bytes, c.rate);
    put(bytes, c.finalRate);
    put(bytes, std::uint32_t(c.schedule));
    put(bytes, std::int32_t(c.stepEpochs));
    put(bytes, c.stepFactor);
    put(bytes, c.lambda);
    put(bytes, c.scale);
    put(bytes, c.weightDecay);
    put(bytes, c.seed);
    put(bytes, std::uint32_t(c.mirror));
    put(bytes, std::uint64_t(samples_.size()));
    put(bytes, dataChecksum_);
    put(bytes, step_);
    put(bytes, std::int32_t(epoch_));
    putFloats(bytes, net_.params(), net_.size());
    putFloats(bytes, m_.data(), m_.size());
    putFloats(bytes, v_.data(), v_.size());
    // Written beside and renamed over, so a run stopped while writing leaves
    // the previous checkpoint whole.
    const std::string temporary = path + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), std::streamsize(bytes.size()));
        if (!file.flush()) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

bool Trainer::loadCheckpoint(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    const std::vector<char> data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Accepts the first seven magic bytes followed by version character '1' or '2'.
    if (data.size() < sizeof CheckpointMagic || std::memcmp(data.data(), CheckpointMagic, MagicVersionAt) ||
        (data[MagicVersionAt] != '1' && data[MagicVersionAt] != '2')) {
        error = path + " is no checkpoint";
        return false;
    }
    Bytes in(data);
    char magic[sizeof CheckpointMagic];
    in.get(magic);
    // Starts from the current config, so settings the file does not store, such as threads, are
    // kept.
    Config c = config_;
    std::int32_t hidden = 0, buckets = 0, epochs = 0, batch = 0, stepEpochs = 0, epoch = 0;
    std::uint32_t schedule = 0, mirror = 0;
    std::uint64_t count = 0, sum = 0, step = 0;
    const bool header = in.get(hidden) && in.get(buckets) && in.get(epochs) && in.get(batch) && in.get(c.rate) &&
                        in.get(c.finalRate) && in.get(schedule) && in.get(stepEpochs) && in.get(c.stepFactor) &&
                        in.get(c.lambda) && in.get(c.scale) && in.get(c.weightDecay) && in.get(c.seed) &&
                        (data[MagicVersionAt] == '1' || in.get(mirror)) && in.get(count) && in.get(sum) &&
                        in.get(step) && in.get(epoch);
    if (!header || hidden < 1 || buckets < 1 || buckets > 32 || batch < 1 || schedule > 1 || mirror > 1) {
        error = path + ": a damaged checkpoint";
        return false;
    }
    // The count and checksum must match the loaded samples, so that the resumed shuffle, which
    // draws sample indices from the seed, refers to the same positions.
    if (count != samples_.size() || sum != dataChecksum_) {
        error = path + ": a checkpoint of a run over other data (" + std::to_string(count) +
                " training positions, here " + std::to_string(samples_.size()) + ")";
        return false;
    }
    c.hidden = hidden;
    c.buckets = buckets;
    c.epochs = epochs;
    c.batch = batch;
    c.schedule = Schedule(schedule);
    c.stepEpochs = stepEpochs;
    c.mirror = mirror != 0;
    // Everything is read into locals and assigned only after all reads succeed, so a damaged file
    // leaves the trainer untouched; atEnd also rejects any trailing bytes.
    Network net(hidden, buckets);
    std::vector<float> m(net.size()), v(net.size());
    if (!in.getFloats(net.params(), net.size()) || !in.getFloats(m.data(), m.size()) ||
        !in.getFloats(v.data(), v.size()) || !in.atEnd()) {
        error = path + ": a damaged checkpoint";
        return false;
    }
    config_ = c;
    net_ = std::move(net);
    m_ = std::move(m);
    v_ = std::move(v);
    step_ = step;
    epoch_ = epoch;
    return true;
}

}  // namespace train
