/*
 * Loads a Polyglot book file into memory and picks moves from it. open reads and checks the whole
 * file, decoding each 16-byte big-endian entry, and keeps the entries only when every check
 * passes. entries finds a key's run by binary search, which needs the keys in ascending order.
 * choose selects among that run's playable entries, and pick turns the choice into move text
 * through bookMoveText.
 */
#include "bookfile/polyglot.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace osprey {

namespace {

constexpr std::size_t EntryBytes = 16;
constexpr char PromotionLetters[] = " nbrq";  // the format's promotion numbers 0..4

// Folds count bytes, most significant first: the bytes 01 02 give 0x0102 = 258.
std::uint64_t readBigEndian(const unsigned char* bytes, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

// In the Polyglot format, bytes 0..7 are the key, 8..9 the move, 10..11 the weight and 12..15 a
// 32-bit value.
BookEntry decodeEntry(const unsigned char* bytes) {
    return {readBigEndian(bytes, 8), static_cast<std::uint16_t>(readBigEndian(bytes + 8, 2)),
            static_cast<std::uint16_t>(readBigEndian(bytes + 10, 2)),
            static_cast<std::uint32_t>(readBigEndian(bytes + 12, 4))};
}

// A fixed, portable generator, so that a seed draws the same move everywhere.
std::uint64_t splitMix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

bool playable(const BookEntry& entry) { return entry.weight > 0 && entry.move != 0; }

}  // namespace

std::string bookMoveText(std::uint16_t move, CastlingText castling, const BookPosition* position) {
    if (move == 0) return {};
    // The move packs 3-bit fields: the to file in bits 0..2, the to rank in 3..5, the from file in
    // 6..8, the from rank in 9..11 and the promotion in 12..14.
    const int toFile = move & 7;
    const int toRank = (move >> 3) & 7;
    const int fromFile = (move >> 6) & 7;
    const int fromRank = (move >> 9) & 7;
    const int promotion = (move >> 12) & 7;
    // The format writes castling as the king taking its own rook. e1h1 is move 263 (to file 7,
    // from file 4), shown as e1g1 when KingTwoSquares asks for it and the king stands on e1; with
    // no position, the king is taken to be there.
    const bool formatCastling = fromFile == 4 && (toFile == 0 || toFile == 7) && fromRank == toRank &&
                                (fromRank == 0 || fromRank == 7);
    const bool kingOnFrom = position == nullptr ||
                            position->pieces[8 * fromRank + fromFile] == (fromRank == 0 ? 'K' : 'k');
    int shownToFile = toFile;
    if (formatCastling && kingOnFrom && castling == CastlingText::KingTwoSquares)
        shownToFile = toFile == 7 ? 6 : 2;
    std::string text = {static_cast<char>('a' + fromFile), static_cast<char>('1' + fromRank),
                        static_cast<char>('a' + shownToFile), static_cast<char>('1' + toRank)};
    if (promotion >= 1 && promotion <= 4) text += PromotionLetters[promotion];
    return text;
}

bool PolyglotBook::open(const std::string& path, std::string& error) {
    // Closing first means any failure below leaves the book closed and empty, rather than holding
    // the previous file.
    close();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        error = "cannot open book file " + path;
        return false;
    }
    std::vector<unsigned char> bytes;
    unsigned char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.insert(bytes.end(), chunk, chunk + got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        error = "cannot read book file " + path;
        return false;
    }
    if (bytes.empty()) {
        error = "book file " + path + " is empty";
        return false;
    }
    if (bytes.size() % EntryBytes != 0) {
        error = "book file " + path + " is truncated: " + std::to_string(bytes.size()) +
                " bytes is not a whole number of 16-byte entries";
        return false;
    }
    std::vector<BookEntry> read;
    read.reserve(bytes.size() / EntryBytes);
    for (std::size_t offset = 0; offset < bytes.size(); offset += EntryBytes) {
        read.push_back(decodeEntry(bytes.data() + offset));
        // Keys must never decrease, since entries() relies on binary search; the reported number
        // is the zero-based index of the later entry.
        if (read.size() > 1 && read[read.size() - 2].key > read.back().key) {
            error = "book file " + path + " is corrupt: its keys are out of order at entry " +
                    std::to_string(read.size() - 1);
            return false;
        }
    }
    entries_ = std::move(read);
    isOpen_ = true;
    return true;
}

void PolyglotBook::close() {
    entries_.clear();
    entries_.shrink_to_fit();
    isOpen_ = false;
}

std::vector<BookEntry> PolyglotBook::entries(std::uint64_t key) const {
    const auto byKey = [](const BookEntry& entry, std::uint64_t k) { return entry.key < k; };
    // lower_bound finds the first entry with the key, and the scan extends over the equal keys
    // after it; an absent key gives an empty vector.
    auto first = std::lower_bound(entries_.begin(), entries_.end(), key, byKey);
    auto last = first;
    while (last != entries_.end() && last->key == key) ++last;
    return {first, last};
}

std::optional<BookEntry> PolyglotBook::choose(std::uint64_t key, bool best,
                                              std::uint32_t randomSeed) const {
    const std::vector<BookEntry> found = entries(key);
    std::uint64_t total = 0;
    const BookEntry* heaviest = nullptr;
    // Entries with zero weight or a null move are skipped. For best, the first of several equally
    // heavy entries wins, as the comparison is strict.
    for (const BookEntry& entry : found) {
        if (!playable(entry)) continue;
        total += entry.weight;
        if (heaviest == nullptr || entry.weight > heaviest->weight) heaviest = &entry;
    }
    if (heaviest == nullptr) return std::nullopt;
    if (best) return *heaviest;
    // The same seed and entries always give the same move. With weights 3 and 1 the total is 4: a
    // draw of 0..2 picks the first entry and a draw of 3 picks the second.
    std::uint64_t draw = splitMix64(randomSeed) % total;
    for (const BookEntry& entry : found) {
        if (!playable(entry)) continue;
        if (draw < entry.weight) return entry;
        draw -= entry.weight;
    }
    return std::nullopt;  // not reached: the draw is below the total
}

std::optional<std::string> PolyglotBook::pick(std::uint64_t key, bool best, std::uint32_t randomSeed,
                                              CastlingText castling) const {
    const std::optional<BookEntry> entry = choose(key, best, randomSeed);
    if (!entry) return std::nullopt;
    return bookMoveText(entry->move, castling);
}

std::optional<std::string> PolyglotBook::pick(const BookPosition& position, bool best,
                                              std::uint32_t randomSeed, CastlingText castling) const {
    const std::optional<BookEntry> entry = choose(polyglotKey(position), best, randomSeed);
    if (!entry) return std::nullopt;
    return bookMoveText(entry->move, castling, &position);
}

}  // namespace osprey
