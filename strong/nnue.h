// The strong engine's network: (768 -> H) x 2 -> 1 with output buckets by
// the number of pieces, in integers as the trainer exports it (see
// tools/train/network.h for the file's layout and scales).
//
// Each side has an int16 accumulator over the features of its own view (own
// pieces first, the board mirrored vertically for black). The search keeps
// one pair of accumulators per ply: a move only records which pieces it
// removes and adds (a Delta), and the accumulators are brought up to date
// from the nearest computed parent when a position is evaluated.
//
// The loops over H run in AVX2 where the processor has it, chosen at run
// time, and in WebAssembly's 128-bit vectors in a build for it; the portable
// loops give the same numbers (integer sums, taken modulo their width either
// way).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "chess/position.h"

namespace strong::nnue {

constexpr int Inputs = 768;
constexpr int MaxHidden = 1024;  // the widest network the engine runs
constexpr int QA = 255;
constexpr int QB = 128;

enum class Simd { Portable, Avx2, Simd128 };
bool avx2Available();
// WebAssembly's vectors in a build for it, AVX2 where the processor has it,
// else the portable loops.
Simd bestSimd();

// The feature of a piece on a square as seen from `view`'s side.
constexpr int featureIndex(chess::Color view, chess::Piece p, chess::Square s) {
    const int own = chess::colorOf(p) == view ? 0 : 1;
    const chess::Square seen = view == chess::White ? s : chess::flipRank(s);
    return (own * 6 + int(chess::typeOf(p))) * 64 + seen;
}

class Network {
public:
    // Reads a network file's bytes; false (with the reason in `error`, the
    // network unchanged) on bytes of another kind, size or width.
    bool load(const unsigned char* bytes, std::size_t size, std::string& error);
    bool loadFile(const std::string& path, std::string& error);

    int hidden() const { return hidden_; }
    int buckets() const { return buckets_; }
    int scale() const { return scale_; }
    const std::int16_t* featureWeights(int feature) const {
        return featureWeights_.data() + std::size_t(feature) * std::size_t(hidden_);
    }
    const std::int16_t* featureBias() const { return featureBias_.data(); }
    const std::int16_t* outputWeights(int bucket) const {
        return outputWeights_.data() + std::size_t(bucket) * 2 * std::size_t(hidden_);
    }
    std::int32_t outputBias(int bucket) const { return outputBias_[std::size_t(bucket)]; }
    int bucketOf(int pieces) const {
        const int b = (pieces - 2) * buckets_ / 32;
        return b < 0 ? 0 : b >= buckets_ ? buckets_ - 1 : b;
    }

private:
    int hidden_ = 0;
    int buckets_ = 0;
    int scale_ = 0;
    std::vector<std::int16_t> featureWeights_;
    std::vector<std::int16_t> featureBias_;
    std::vector<std::int16_t> outputWeights_;
    std::vector<std::int32_t> outputBias_;
};

// The network built into the engine.
const Network& embedded();

// Both views' accumulators, indexed by colour.
struct Accumulator {
    alignas(32) std::int16_t values[2][MaxHidden];
};

// The pieces a move takes off the board and puts on it.
struct Delta {
    struct Change {
        chess::Piece piece;
        chess::Square square;
    };
    Change removed[2];
    Change added[2];
    int removedCount = 0;
    int addedCount = 0;
};

// The changes of a legal move in the position before it.
Delta deltaOf(const chess::Position& before, chess::Move m);

// Both views from the position's pieces.
void refresh(const Network& net, const chess::Position& pos, Accumulator& acc, Simd simd);
// `to` as `from` with the delta's changes.
void update(const Network& net, const Accumulator& from, const Delta& delta, Accumulator& to, Simd simd);
// The evaluation in centipawns from the side to move's view, for a position
// with `pieces` pieces (kings included).
int evaluate(const Network& net, const Accumulator& acc, chess::Color sideToMove, int pieces, Simd simd);

}  // namespace strong::nnue
