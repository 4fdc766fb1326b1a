// The transposition table every search thread shares. Buckets of four
// entries; an entry is two relaxed atomic words, the key stored xor the data,
// so a torn write by another thread reads as a miss instead of a wrong hit.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "chess/types.h"

namespace strong {

enum Bound : int { BoundNone = 0, BoundUpper = 1, BoundLower = 2, BoundExact = 3 };

struct TTData {
    chess::Move move;
    int score = 0;
    int eval = 0;
    int depth = 0;
    Bound bound = BoundNone;
};

class TranspositionTable {
public:
    TranspositionTable();
    // Resizes to `mb` megabytes (cleared); on a failed allocation the old
    // table stays and the answer is false.
    bool resize(std::size_t mb);
    void clear();
    void newSearch() { generation_ = (generation_ + 1) & 63; }
    bool probe(chess::Key key, TTData& out) const;
    void store(chess::Key key, chess::Move move, int score, int eval, int depth, Bound bound);
    // Entries of this search among a sample, per mille.
    int hashfull() const;
    std::size_t sizeMb() const { return mb_; }
    void prefetch(chess::Key key) const { __builtin_prefetch(&buckets_[index(key)]); }

private:
    struct Entry {
        std::atomic<std::uint64_t> check{0};  // key xor data
        std::atomic<std::uint64_t> data{0};
    };
    struct alignas(64) Bucket {
        Entry entries[4];
    };
    std::size_t index(chess::Key key) const {
        __extension__ using Wide = unsigned __int128;
        return std::size_t((Wide(key) * count_) >> 64);
    }

    std::unique_ptr<Bucket[]> buckets_;
    std::size_t count_ = 0;
    std::size_t mb_ = 0;
    int generation_ = 0;
};

}  // namespace strong
