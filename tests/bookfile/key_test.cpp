// Polyglot keys against the test keys that the book format's description
// publishes, each computed from its FEN.
#include <gtest/gtest.h>

#include <cstdint>

#include "bookfile/key.h"
#include "support/named_case.h"

namespace osprey {
namespace {

struct PublishedKey {
    const char* name;  // the moves from the start position
    const char* fen;
    std::uint64_t key;
};

// The keys come from FENs, not from moves played, so each case also fixes the castling and en
// passant fields: a king step drops that side's rights, and the rook leaving a1 leaves only Kkq.
constexpr PublishedKey PublishedKeys[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0x463b96181691fc9cULL},
    {"e2e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0x823c9b50fd114196ULL},
    {"e2e4_d7d5", "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2",
     0x0756b94461c50fb0ULL},
    {"e2e4_d7d5_e4e5", "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2",
     0x662fafb965db29d4ULL},
    {"e2e4_d7d5_e4e5_f7f5", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
     0x22a48b5a8e47ff78ULL},
    {"e2e4_d7d5_e4e5_f7f5_e1e2", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 0 3",
     0x652a607ca3f242c1ULL},
    {"e2e4_d7d5_e4e5_f7f5_e1e2_e8f7", "rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 0 4",
     0x00fdd303c946bdd9ULL},
    {"a2a4_b7b5_h2h4_b5b4_c2c4", "rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3",
     0x3c8123ea7b067637ULL},
    {"a2a4_b7b5_h2h4_b5b4_c2c4_b4c3_a1a3",
     "rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 0 4", 0x5c3f9b829b279560ULL},
};

class PublishedKeyTest : public ::testing::TestWithParam<PublishedKey> {};

// Parsing must succeed before the key is compared; a mismatch prints the computed key in hex, to
// set beside the table's.
TEST_P(PublishedKeyTest, MatchesTheFormatsTestKey) {
    const auto position = bookPositionFromFen(GetParam().fen);
    ASSERT_TRUE(position.has_value());
    EXPECT_EQ(polyglotKey(*position), GetParam().key) << std::hex << polyglotKey(*position);
}

// Each case is named by its move text, joined with underscores because test names take only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Book, PublishedKeyTest, ::testing::ValuesIn(PublishedKeys),
                         [](const auto& param) { return std::string(param.param.name); });

// Each text breaks one part of a FEN: empty, seven ranks, nine squares on a rank, a digit 9, a
// piece letter X, a side x, a castling letter x, and an en passant square on rank 4 rather than
// rank 3 or 6.
TEST(BookPositionFromFen, RefusesWhatIsNotAFen) {
    for (const char* text : {"", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq -",
                             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq -",
                             "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
                             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq -",
                             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -",
                             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQxq -",
                             "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e4"})
        EXPECT_FALSE(bookPositionFromFen(text).has_value()) << text;
}

}  // namespace
}  // namespace osprey
