/*
 * Packs each search result into one 64-bit word and files it in a bucket chosen by multiplying the
 * key by the bucket count, keeping the key only as key xor data beside it. probe and store both
 * find an entry by undoing that xor, so either word changed alone makes the entry fail to match.
 * store picks a slot by same position first, else the entry whose depth minus eight per generation
 * of age is lowest. newSearch bumps the six-bit generation that this ageing and hashfull read.
 */
#include "strong/tt.h"

#include <new>

namespace strong {

namespace {

// data: move 16 bits | score 16 | eval 16 | depth 8 | bound 2 | generation 6.
std::uint64_t pack(chess::Move move, int score, int eval, int depth, Bound bound, int generation) {
    // Depth is stored plus one so that depth -1 fits the unsigned byte as 0; score and eval keep
    // only their low 16 bits, so they must lie within the int16 range, and generation must be
    // below 64 to fit its six bits.
    return std::uint64_t(move.raw()) | (std::uint64_t(std::uint16_t(std::int16_t(score))) << 16) |
           (std::uint64_t(std::uint16_t(std::int16_t(eval))) << 32) | (std::uint64_t(std::uint8_t(depth + 1)) << 48) |
           (std::uint64_t(bound) << 56) | (std::uint64_t(generation) << 58);
}
// Undoes the plus one of pack, so a zeroed word reads as depth -1.
int depthOf(std::uint64_t data) { return int((data >> 48) & 0xFF) - 1; }
int generationOf(std::uint64_t data) { return int(data >> 58); }
Bound boundOf(std::uint64_t data) { return Bound((data >> 56) & 3); }

}  // namespace

TranspositionTable::TranspositionTable() { resize(16); }

bool TranspositionTable::resize(std::size_t mb) {
    // The same size with a table already in place returns at once and keeps its entries.
    if (mb == mb_ && buckets_) return true;
    // A Bucket is 64 bytes (four entries of two words), so 16 MB gives 262144 buckets; an mb of 0
    // gives none and fails.
    const std::size_t count = mb * 1024 * 1024 / sizeof(Bucket);
    if (count == 0) return false;
    // nothrow new yields null instead of throwing, so on failure buckets_ and the old size stay as
    // they were; the entries' own initialisers start every slot at zero, which reads as BoundNone.
    std::unique_ptr<Bucket[]> fresh(new (std::nothrow) Bucket[count]);
    if (!fresh) return false;
    buckets_ = std::move(fresh);
    count_ = count;
    mb_ = mb;
    return true;
}

void TranspositionTable::clear() {
    for (std::size_t i = 0; i < count_; ++i)
        for (Entry& e : buckets_[i].entries) {
            e.check.store(0, std::memory_order_relaxed);
            e.data.store(0, std::memory_order_relaxed);
        }
    generation_ = 0;
}

bool TranspositionTable::probe(chess::Key key, TTData& out) const {
    const Bucket& b = buckets_[index(key)];
    for (const Entry& e : b.entries) {
        const std::uint64_t data = e.data.load(std::memory_order_relaxed);
        // Slots whose xor differs from the key, including any torn by a concurrent store, are
        // skipped, as are slots still holding BoundNone.
        if ((e.check.load(std::memory_order_relaxed) ^ data) != key || boundOf(data) == BoundNone) continue;
        out.move = chess::Move::fromRaw(std::uint16_t(data));
        // The int16 casts restore the sign that pack cut off.
        out.score = std::int16_t(data >> 16);
        out.eval = std::int16_t(data >> 32);
        out.depth = depthOf(data);
        out.bound = boundOf(data);
        return true;
    }
    return false;
}

void TranspositionTable::store(chess::Key key, chess::Move move, int score, int eval, int depth, Bound bound) {
    Bucket& b = buckets_[index(key)];
    Entry* replace = &b.entries[0];
    // Entry values never reach 1 << 30, so the first entry always becomes a candidate and a pass
    // with no match replaces the lowest-valued one.
    int worst = 1 << 30;
    for (Entry& e : b.entries) {
        const std::uint64_t data = e.data.load(std::memory_order_relaxed);
        if ((e.check.load(std::memory_order_relaxed) ^ data) == key) {
            // Same position: keep its move if this search found none, and
            // keep a deeper entry unless this one is exact.
            if (move.isNone()) move = chess::Move::fromRaw(std::uint16_t(data));
            // Example: a non-exact depth 5 result against a depth 9 entry of this generation: 5 +
            // 3 < 9, so the deeper entry stays.
            if (bound != BoundExact && depth + 3 < depthOf(data) && generationOf(data) == generation_) return;
            replace = &e;
            break;
        }
        // Prefer to replace old and shallow entries.
        const int age = (generation_ - generationOf(data)) & 63;
        // A depth 10 entry two searches old scores -6 and is replaced before a current depth 3
        // entry, which scores 3.
        const int value = depthOf(data) - 8 * age;
        if (value < worst) {
            worst = value;
            replace = &e;
        }
    }
    const std::uint64_t data = pack(move, score, eval, depth, bound, generation_);
    replace->check.store(key ^ data, std::memory_order_relaxed);
    replace->data.store(data, std::memory_order_relaxed);
}

int TranspositionTable::hashfull() const {
    int used = 0;
    // Only the first 250 buckets, at most 1000 entries, are read.
    const std::size_t sample = count_ < 250 ? count_ : 250;
    for (std::size_t i = 0; i < sample; ++i)
        for (const Entry& e : buckets_[i].entries) {
            const std::uint64_t data = e.data.load(std::memory_order_relaxed);
            used += boundOf(data) != BoundNone && generationOf(data) == generation_;
        }
    // Example: 500 current entries among 1000 sampled give 500; a table with no buckets gives 0.
    return sample == 0 ? 0 : int(used * 1000 / (sample * 4));
}

}  // namespace strong
