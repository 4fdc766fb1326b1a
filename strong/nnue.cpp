/*
 * Loads an integer neural network from bytes or a file and evaluates positions with it. Loading
 * checks a fixed header against the compiled constants and the exact byte count, then reads the
 * feature weights, feature bias, per-bucket output weights and output biases. Each position has an
 * Accumulator holding one int16 vector of the hidden width per view. refresh builds it from
 * scratch, while deltaOf turns a move into at most two added and two removed piece-square
 * features, which update applies to the parent's accumulator. evaluate picks an output bucket by
 * piece count, combines both views' halves and scales the result, through inner loops that
 * dispatch to AVX2, WebAssembly 128-bit or portable code computing the same integers.
 */
#include "strong/nnue.h"

#include <cstdio>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define OSPREY_X86 1
#endif
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

namespace strong::nnue {

using namespace chess;

// ---------------------------------------------------------------------------
// The file

namespace {

constexpr char Magic[8] = {'O', 'S', 'P', 'N', 'E', 'T', '\0', '\0'};
// The header is the magic followed by eight 32-bit fields: version, input count, hidden width,
// bucket count, QA, QB, output scale and activation, in that order.
constexpr std::size_t HeaderBytes = sizeof Magic + 8 * 4;
constexpr std::uint32_t FileVersion = 1, Activation = 1;

// Reads `bytes` bytes as a little-endian unsigned value, with the first byte lowest.
std::uint32_t get(const unsigned char* in, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint32_t(in[i]) << (8 * i);
    return value;
}

}  // namespace

bool Network::load(const unsigned char* bytes, std::size_t size, std::string& error) {
    // Every check runs before any member changes, so a failed load leaves the network as it was.
    if (size < HeaderBytes || std::memcmp(bytes, Magic, sizeof Magic) != 0) {
        error = "not a network file";
        return false;
    }
    std::uint32_t field[8];
    for (int i = 0; i < 8; ++i) field[i] = get(bytes + sizeof Magic + 4 * i, 4);
    // The input count, QA, QB and activation must match the compiled values; the bucket count must
    // be 1 to 32 and the scale 1 to 10000.
    if (field[0] != FileVersion || field[1] != Inputs || field[4] != QA || field[5] != QB || field[7] != Activation ||
        field[3] == 0 || field[3] > 32 || field[6] == 0 || field[6] > 10000) {
        error = "a network of another version or kind";
        return false;
    }
    if (field[2] == 0 || field[2] > MaxHidden) {
        error = "a hidden layer of " + std::to_string(field[2]) + " (the engine runs up to " +
                std::to_string(MaxHidden) + ")";
        return false;
    }
    const std::size_t hidden = field[2], buckets = field[3];
    // After the header come int16 feature weights (Inputs by hidden), the feature bias (hidden),
    // output weights (two halves of hidden per bucket) and one int32 bias per bucket. With hidden
    // 128 and 8 buckets that is 2 * (Inputs * 128 + 128 + 2048) + 32 bytes after the 40-byte
    // header.
    const std::size_t expected =
        HeaderBytes + 2 * (std::size_t(Inputs) * hidden + hidden + buckets * 2 * hidden) + 4 * buckets;
    // The size must match exactly, so the reads below cannot run past the end.
    if (size != expected) {
        error = std::to_string(size) + " bytes where the header says " + std::to_string(expected);
        return false;
    }
    const unsigned char* in = bytes + HeaderBytes;
    auto read16 = [&in](std::vector<std::int16_t>& part, std::size_t count) {
        part.resize(count);
        for (std::int16_t& value : part) {
            // The conversion to int16 recovers the signed value from its two's-complement bits.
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
    hidden_ = int(hidden);
    buckets_ = int(buckets);
    scale_ = int(field[6]);
    return true;
}

bool Network::loadFile(const std::string& path, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot read " + path;
        return false;
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[4096];
    // Reads until fread returns nothing. A short read ends the loop, and load's exact size check
    // then rejects the bytes.
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    if (load(bytes.data(), bytes.size(), error)) return true;
    error = path + ": " + error;
    return false;
}

// The generated source with the network file's bytes.
extern const unsigned char EmbeddedNetworkBytes[];
extern const std::size_t EmbeddedNetworkSize;

const Network& embedded() {
    // A function-local static: the embedded bytes are parsed once, on the first call, and every
    // caller shares the result.
    static const Network net = [] {
        Network n;
        std::string error;
        n.load(EmbeddedNetworkBytes, EmbeddedNetworkSize, error);  // checked by the tests
        return n;
    }();
    return net;
}

// ---------------------------------------------------------------------------
// The loops over H

bool avx2Available() {
#ifdef OSPREY_X86
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

Simd bestSimd() {
#ifdef __wasm_simd128__
    return Simd::Simd128;
#else
    // On x86 the CPU is checked once and the answer cached; a WebAssembly build with SIMD compiled
    // in always uses its 128-bit loops.
    static const Simd best = avx2Available() ? Simd::Avx2 : Simd::Portable;
    return best;
#endif
}

namespace {

// to = from + the added rows - the removed rows.
void updatePortable(const std::int16_t* from, std::int16_t* to, const std::int16_t* const* add, int addCount,
                    const std::int16_t* const* remove, int removeCount, int hidden) {
    // Sums in int and narrows to int16 at the end, keeping the low 16 bits just as the vector adds
    // wrap. `from` and `to` may be the same array, because each element is read before it is
    // written.
    for (int i = 0; i < hidden; ++i) {
        int v = from[i];
        for (int k = 0; k < addCount; ++k) v += add[k][i];
        for (int k = 0; k < removeCount; ++k) v -= remove[k][i];
        to[i] = std::int16_t(v);
    }
}

// The output layer's sum over one view's half: clamp(x, 0, QA) times its
// weight (an int16), times clamp(x, 0, QA) again, in int32 (taken modulo
// 2^32, as the vector lanes take it).
std::uint32_t outputPortable(const std::int16_t* acc, const std::int16_t* weights, int hidden) {
    std::uint32_t sum = 0;
    for (int i = 0; i < hidden; ++i) {
        // The activation is clamped to 0..QA. With weight -3 and v = 100, the int16 product -300
        // is multiplied by v again to give -30000.
        const int v = acc[i] < 0 ? 0 : acc[i] > QA ? QA : acc[i];
        sum += std::uint32_t(std::int32_t(std::int16_t(v * weights[i])) * v);
    }
    return sum;
}

// The rows from `whole` on, after a vector loop: the portable loop's.
[[maybe_unused]] void updateTail(const std::int16_t* from, std::int16_t* to, const std::int16_t* const* add,
                                 int addCount, const std::int16_t* const* remove, int removeCount, int hidden,
                                 int whole) {
    // The row pointers are advanced to `whole`; at most two of each are carried, the most any
    // caller here passes.
    const std::int16_t* add1[2] = {addCount > 0 ? add[0] + whole : nullptr, addCount > 1 ? add[1] + whole : nullptr};
    const std::int16_t* remove1[2] = {removeCount > 0 ? remove[0] + whole : nullptr,
                                      removeCount > 1 ? remove[1] + whole : nullptr};
    updatePortable(from + whole, to + whole, add1, addCount, remove1, removeCount, hidden - whole);
}

#ifdef OSPREY_X86
// The AVX2 loops take 16 values at a time (the portable ones the rest).
constexpr int Lanes = 16;

__attribute__((target("avx2"))) void updateAvx2(const std::int16_t* from, std::int16_t* to,
                                                const std::int16_t* const* add, int addCount,
                                                const std::int16_t* const* remove, int removeCount, int hidden) {
    // Rounded down to a multiple of 16: hidden 100 runs 96 values in vectors and the last 4 in
    // updateTail.
    const int whole = hidden / Lanes * Lanes;
    for (int i = 0; i < whole; i += Lanes) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        for (int k = 0; k < addCount; ++k)
            v = _mm256_add_epi16(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(add[k] + i)));
        for (int k = 0; k < removeCount; ++k)
            v = _mm256_sub_epi16(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(remove[k] + i)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), v);
    }
    updateTail(from, to, add, addCount, remove, removeCount, hidden, whole);
}

__attribute__((target("avx2"))) std::uint32_t outputAvx2(const std::int16_t* acc, const std::int16_t* weights,
                                                         int hidden) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i top = _mm256_set1_epi16(QA);
    __m256i sum = _mm256_setzero_si256();
    const int whole = hidden / Lanes * Lanes;
    for (int i = 0; i < whole; i += Lanes) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + i));
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + i));
        const __m256i v = _mm256_min_epi16(_mm256_max_epi16(x, zero), top);
        // v * w fits an int16 (|w| <= 127); madd adds two products of it by v.
        sum = _mm256_add_epi32(sum, _mm256_madd_epi16(_mm256_mullo_epi16(v, w), v));
    }
    // A horizontal sum in which each add folds the lanes in half, until lane 0 holds the total of
    // all eight int32 lanes.
    const __m128i half = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
    const __m128i quarter = _mm_add_epi32(half, _mm_shuffle_epi32(half, 0x4E));
    const __m128i last = _mm_add_epi32(quarter, _mm_shuffle_epi32(quarter, 0xB1));
    // The lanes' wrapped total plus the portable sum of the remainder, both taken modulo 2^32.
    return std::uint32_t(_mm_cvtsi128_si32(last)) + outputPortable(acc + whole, weights + whole, hidden - whole);
}
#endif

#ifdef __wasm_simd128__
// WebAssembly's 128-bit loops take 8 values at a time (the portable ones the
// rest), with the same integer operations as the AVX2 ones.
constexpr int Simd128Lanes = 8;

void updateSimd128(const std::int16_t* from, std::int16_t* to, const std::int16_t* const* add, int addCount,
                   const std::int16_t* const* remove, int removeCount, int hidden) {
    // Rounded down to a multiple of 8, with the rest left to updateTail.
    const int whole = hidden / Simd128Lanes * Simd128Lanes;
    for (int i = 0; i < whole; i += Simd128Lanes) {
        v128_t v = wasm_v128_load(from + i);
        for (int k = 0; k < addCount; ++k) v = wasm_i16x8_add(v, wasm_v128_load(add[k] + i));
        for (int k = 0; k < removeCount; ++k) v = wasm_i16x8_sub(v, wasm_v128_load(remove[k] + i));
        wasm_v128_store(to + i, v);
    }
    updateTail(from, to, add, addCount, remove, removeCount, hidden, whole);
}

std::uint32_t outputSimd128(const std::int16_t* acc, const std::int16_t* weights, int hidden) {
    const v128_t zero = wasm_i16x8_splat(0);
    const v128_t top = wasm_i16x8_splat(QA);
    v128_t sum = wasm_i32x4_splat(0);
    const int whole = hidden / Simd128Lanes * Simd128Lanes;
    for (int i = 0; i < whole; i += Simd128Lanes) {
        const v128_t v = wasm_i16x8_min(wasm_i16x8_max(wasm_v128_load(acc + i), zero), top);
        // v * w fits an int16 (|w| <= 127); the dot product adds two products of it by v.
        sum = wasm_i32x4_add(sum, wasm_i32x4_dot_i16x8(wasm_i16x8_mul(v, wasm_v128_load(weights + i)), v));
    }
    // The four lanes are added as uint32, so the total wraps in a defined way, matching the other
    // loops.
    const std::uint32_t lanes = std::uint32_t(wasm_i32x4_extract_lane(sum, 0)) +
                                std::uint32_t(wasm_i32x4_extract_lane(sum, 1)) +
                                std::uint32_t(wasm_i32x4_extract_lane(sum, 2)) +
                                std::uint32_t(wasm_i32x4_extract_lane(sum, 3));
    return lanes + outputPortable(acc + whole, weights + whole, hidden - whole);
}
#endif

void updateRows(const std::int16_t* from, std::int16_t* to, const std::int16_t* const* add, int addCount,
                const std::int16_t* const* remove, int removeCount, int hidden, Simd simd) {
#ifdef OSPREY_X86
    // A Simd value whose loops are not compiled in falls through to the portable loop.
    if (simd == Simd::Avx2) return updateAvx2(from, to, add, addCount, remove, removeCount, hidden);
#endif
#ifdef __wasm_simd128__
    if (simd == Simd::Simd128) return updateSimd128(from, to, add, addCount, remove, removeCount, hidden);
#endif
    (void)simd;
    updatePortable(from, to, add, addCount, remove, removeCount, hidden);
}

std::uint32_t outputSum(const std::int16_t* acc, const std::int16_t* weights, int hidden, Simd simd) {
#ifdef OSPREY_X86
    if (simd == Simd::Avx2) return outputAvx2(acc, weights, hidden);
#endif
#ifdef __wasm_simd128__
    if (simd == Simd::Simd128) return outputSimd128(acc, weights, hidden);
#endif
    (void)simd;
    return outputPortable(acc, weights, hidden);
}

}  // namespace

// ---------------------------------------------------------------------------
// Accumulators and the evaluation

Delta deltaOf(const Position& before, Move m) {
    // Must be given the position before the move, since the moving and captured pieces are read
    // from it.
    Delta d;
    const Color us = before.sideToMove();
    const Square from = m.from(), to = m.to();
    const Piece piece = before.pieceOn(from);
    auto remove = [&d](Piece p, Square s) { d.removed[d.removedCount++] = {p, s}; };
    auto add = [&d](Piece p, Square s) { d.added[d.addedCount++] = {p, s}; };
    switch (m.kind()) {
        case MoveKind::Castling: {
            // The king takes its own rook: both leave, both arrive.
            const bool kingSide = to > from;
            remove(piece, from);
            remove(before.pieceOn(to), to);
            add(piece, Position::castlingKingTarget(us, kingSide));
            add(makePiece(us, Rook), makeSquare(kingSide ? 5 : 3, rankOf(from)));
            break;
        }
        case MoveKind::EnPassant:
            remove(piece, from);
            // The pawn taken en passant stands on the destination's file but the origin's rank: a
            // capture from (file 4, rank 4) to (file 3, rank 5) removes the pawn at (file 3, rank
            // 4).
            remove(makePiece(~us, Pawn), makeSquare(fileOf(to), rankOf(from)));
            add(piece, to);
            break;
        case MoveKind::Promotion:
        case MoveKind::Normal:
            remove(piece, from);
            if (before.pieceOn(to) != NoPiece) remove(before.pieceOn(to), to);
            // A promotion adds the promoted piece in place of the pawn that left.
            add(m.kind() == MoveKind::Promotion ? makePiece(us, m.promotion()) : piece, to);
            break;
    }
    return d;
}

void refresh(const Network& net, const Position& pos, Accumulator& acc, Simd simd) {
    const int hidden = net.hidden();
    for (const Color view : {White, Black}) {
        std::int16_t* values = acc.values[view];
        // Each view starts from the bias and adds one feature row per occupied square, so the cost
        // grows with the piece count; each row is applied in place.
        std::memcpy(values, net.featureBias(), sizeof(std::int16_t) * std::size_t(hidden));
        for (Bitboard occupied = pos.occupied(); occupied;) {
            const Square s = popLsb(occupied);
            const std::int16_t* row = net.featureWeights(featureIndex(view, pos.pieceOn(s), s));
            updateRows(values, values, &row, 1, nullptr, 0, hidden, simd);
        }
    }
}

// `to` is built from `from` in one pass per view, leaving the parent accumulator for other moves.
// The row arrays hold two entries, matching deltaOf's largest delta.
void update(const Network& net, const Accumulator& from, const Delta& delta, Accumulator& to, Simd simd) {
    for (const Color view : {White, Black}) {
        const std::int16_t* added[2];
        const std::int16_t* removed[2];
        for (int k = 0; k < delta.addedCount; ++k)
            added[k] = net.featureWeights(featureIndex(view, delta.added[k].piece, delta.added[k].square));
        for (int k = 0; k < delta.removedCount; ++k)
            removed[k] = net.featureWeights(featureIndex(view, delta.removed[k].piece, delta.removed[k].square));
        updateRows(from.values[view], to.values[view], added, delta.addedCount, removed, delta.removedCount,
                   net.hidden(), simd);
    }
}

int evaluate(const Network& net, const Accumulator& acc, Color sideToMove, int pieces, Simd simd) {
    const int hidden = net.hidden();
    // The bucket is chosen by piece count. The first `hidden` weights go with the side to move's
    // view, and the next `hidden` with the opponent's.
    const int bucket = net.bucketOf(pieces);
    const std::int16_t* weights = net.outputWeights(bucket);
    const std::uint32_t sum = outputSum(acc.values[sideToMove], weights, hidden, simd) +
                              outputSum(acc.values[~sideToMove], weights + hidden, hidden, simd);
    // The wrapped unsigned total is read as signed and divided by QA, which removes one of the two
    // activation factors; the bucket's bias is then added.
    const std::int32_t y = std::int32_t(sum) / QA + net.outputBias(bucket);
    // y is on the QA * QB scale, and widening to 64 bits keeps y * scale from overflowing. A y
    // equal to QA * QB with scale 400 returns 400.
    return int(std::int64_t(y) * net.scale() / (QA * QB));
}

}  // namespace strong::nnue
