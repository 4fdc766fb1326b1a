// Book files written here byte by byte, highest byte first as the format
// says, then read back; and refused when they are not whole, sorted books.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bookfile/key.h"
#include "bookfile/polyglot.h"
#include "support/named_case.h"

namespace osprey {
namespace {

// The key computed from this FEN must equal StartKey: picking by the position built from it has to
// give the same move as picking by the key.
constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr std::uint64_t StartKey = 0x463b96181691fc9cULL;
constexpr std::uint64_t OtherKey = 0x823c9b50fd114196ULL;  // after e2e4
constexpr const char* DebianBook = "/usr/share/games/gnuchess/book.bin";

// The format's move number: to file, to rank, from file, from rank, promotion.
std::uint16_t bookMove(const char* text, int promotion = 0) {
    // Files and ranks are zero based from the text, so "e2e4" gives from file 4, rank 1 and to
    // file 4, rank 3, and the number is 4 | 3 << 3 | 4 << 6 | 1 << 9 = 796.
    const int fromFile = text[0] - 'a', fromRank = text[1] - '1';
    const int toFile = text[2] - 'a', toRank = text[3] - '1';
    // Each square field takes three bits and the promotion starts at bit 12. Castling is given as
    // the king's square to its own rook's square, as with e8h8 in SmallBook.
    return static_cast<std::uint16_t>(toFile | toRank << 3 | fromFile << 6 | fromRank << 9 |
                                      promotion << 12);
}

class BookFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each test gets a folder named after its suite and test, so tests do not share book.bin.
        // Parameterised names hold slashes, which create_directories turns into nested folders.
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("osprey-bookfile-") + info->test_suite_name() + "-" + info->name());
        std::filesystem::create_directories(dir_);
    }
    // Deletes the folder together with every book written into it.
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Returns the path of book.bin in the test's folder, and each call overwrites the one before.
    // dropBytes cuts that many bytes off the end, so the last entry is left partial.
    std::string write(const std::vector<BookEntry>& entries, std::size_t dropBytes = 0) {
        std::string bytes;
        const auto put = [&bytes](std::uint64_t value, int count) {
            // The highest byte comes first. For the value 796 and count 2, i runs 1 then 0,
            // writing 0x03 and then 0x1C.
            for (int i = count - 1; i >= 0; --i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
        };
        // Each entry takes 16 bytes: key 8, move 2, weight 2 and learn 4. SmallBook's seven
        // entries make 112 bytes.
        for (const BookEntry& e : entries) {
            put(e.key, 8);
            put(e.move, 2);
            put(e.weight, 2);
            put(e.learn, 4);
        }
        bytes.resize(bytes.size() - dropBytes);
        const std::string path = (dir_ / "book.bin").string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::filesystem::path dir_;
};

// Before the start position, the other key sorts first and shows that the
// search lands on the right run of entries.
const std::vector<BookEntry> SmallBook = {
    {OtherKey >> 8, bookMove("c7c5"), 50, 0},
    {StartKey, bookMove("e2e4"), 30, 7},
    {StartKey, bookMove("d2d4"), 60, 0},
    {StartKey, bookMove("g1f3"), 0, 0},  // weight zero: never played
    {StartKey, bookMove("c2c4"), 10, 0},
    {OtherKey, bookMove("e8h8"), 5, 0},
    {OtherKey, bookMove("b2b1", 3), 4, 0},
};

TEST_F(BookFileTest, ReadsEntriesBackWithMovesAndWeights) {
    PolyglotBook book;
    std::string error;
    ASSERT_TRUE(book.open(write(SmallBook), error)) << error;
    EXPECT_TRUE(book.isOpen());

    // Entries for one key come back in file order, and the weight-zero entry is included.
    const std::vector<BookEntry> start = book.entries(StartKey);
    ASSERT_EQ(start.size(), 4u);
    std::vector<std::string> moves;
    std::vector<int> weights;
    for (const BookEntry& e : start) {
        moves.push_back(bookMoveText(e.move, CastlingText::KingTwoSquares));
        weights.push_back(e.weight);
    }
    EXPECT_EQ(moves, (std::vector<std::string>{"e2e4", "d2d4", "g1f3", "c2c4"}));
    EXPECT_EQ(weights, (std::vector<int>{30, 60, 0, 10}));
    // The learn field survives the round trip.
    EXPECT_EQ(start[0].learn, 7u);
    EXPECT_TRUE(book.entries(StartKey + 1).empty());

    // With true, the expected move is the heaviest entry: d2d4 at weight 60.
    EXPECT_EQ(book.pick(StartKey, true, 0), "d2d4");
    EXPECT_EQ(book.pick(*bookPositionFromFen(StartFen), true, 0), "d2d4");
    EXPECT_EQ(book.pick(StartKey + 1, true, 0), std::nullopt);

    // After close, lookups find nothing rather than failing.
    book.close();
    EXPECT_FALSE(book.isOpen());
    EXPECT_TRUE(book.entries(StartKey).empty());
}

TEST_F(BookFileTest, WeightedDrawFollowsTheWeightsAndNeverPlaysWeightZero) {
    PolyglotBook book;
    std::string error;
    ASSERT_TRUE(book.open(write(SmallBook), error)) << error;
    std::map<std::string, int> drawn;
    // The start position's weights sum to 100, so each move's share is its weight in percent. For
    // example, e2e4 should come up about 3000 times in 10000, within Draws / 50 = 200.
    constexpr int Draws = 10000;
    // Dereferencing is fine here because StartKey has entries for every seed to draw from.
    for (std::uint32_t seed = 0; seed < Draws; ++seed) ++drawn[*book.pick(StartKey, false, seed)];
    EXPECT_EQ(drawn.count("g1f3"), 0u);
    EXPECT_NEAR(drawn["e2e4"], Draws * 30 / 100, Draws / 50);
    EXPECT_NEAR(drawn["d2d4"], Draws * 60 / 100, Draws / 50);
    EXPECT_NEAR(drawn["c2c4"], Draws * 10 / 100, Draws / 50);
    // The draw depends only on the seed: equal seeds give equal moves.
    EXPECT_EQ(book.pick(StartKey, false, 1234), book.pick(StartKey, false, 1234));
}

TEST(BookMoveText, CastlingPromotionAndTheNullMove) {
    const BookPosition kingOnE8 = *bookPositionFromFen("r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1");
    const BookPosition rookOnE8 = *bookPositionFromFen("4r2k/8/8/8/8/8/8/4K3 b - - 0 1");
    // With no position given, a king move onto its own corner rook is written as the two-square
    // king move.
    EXPECT_EQ(bookMoveText(bookMove("e1h1"), CastlingText::KingTwoSquares), "e1g1");
    EXPECT_EQ(bookMoveText(bookMove("e1a1"), CastlingText::KingTwoSquares), "e1c1");
    EXPECT_EQ(bookMoveText(bookMove("e8h8"), CastlingText::KingTwoSquares, &kingOnE8), "e8g8");
    EXPECT_EQ(bookMoveText(bookMove("e8a8"), CastlingText::KingTwoSquares, &kingOnE8), "e8c8");
    // With a position given, only a king on the from-square makes the move castling, so with the
    // rook on e8 the text stays e8h8.
    EXPECT_EQ(bookMoveText(bookMove("e8h8"), CastlingText::KingTwoSquares, &rookOnE8), "e8h8");
    EXPECT_EQ(bookMoveText(bookMove("e8h8"), CastlingText::KingTakesRook), "e8h8");
    EXPECT_EQ(bookMoveText(bookMove("e1f1"), CastlingText::KingTwoSquares), "e1f1");
    EXPECT_EQ(bookMoveText(bookMove("a7a8", 4), CastlingText::KingTwoSquares), "a7a8q");
    EXPECT_EQ(bookMoveText(bookMove("b2b1", 1), CastlingText::KingTwoSquares), "b2b1n");
    // Move number zero is the null move and has no text.
    EXPECT_EQ(bookMoveText(0, CastlingText::KingTwoSquares), "");
}

struct RefusedFile {
    const char* name;
    std::optional<std::vector<BookEntry>> entries;  // none: no file at all
    std::size_t dropBytes;
    // Text that the error message must contain.
    const char* reason;
};

class RefusedFileTest : public BookFileTest, public ::testing::WithParamInterface<RefusedFile> {};

TEST_P(RefusedFileTest, LeavesTheBookClosedWithAOneLineReason) {
    PolyglotBook book;
    std::string error;
    // A good book is opened first, so the failed open below is seen to leave a previously open
    // book closed.
    ASSERT_TRUE(book.open(write(SmallBook), error)) << error;
    // The bad file replaces book.bin at the same path. The missing case names a file that is never
    // written.
    const std::string path = GetParam().entries ? write(*GetParam().entries, GetParam().dropBytes)
                                                : (dir_ / "missing.bin").string();
    EXPECT_FALSE(book.open(path, error));
    EXPECT_FALSE(book.isOpen());
    EXPECT_TRUE(book.entries(StartKey).empty());
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    // The reason must fit on one line.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

// Each test is named by its case. Truncated leaves 109 bytes, which is not a multiple of 16.
// Unsorted puts StartKey before the smaller shifted key.
INSTANTIATE_TEST_SUITE_P(
    Book, RefusedFileTest,
    ::testing::Values(RefusedFile{"Missing", std::nullopt, 0, "cannot open"},
                      RefusedFile{"Empty", std::vector<BookEntry>{}, 0, "empty"},
                      RefusedFile{"Truncated", SmallBook, 3, "truncated"},
                      RefusedFile{"Unsorted", std::vector{SmallBook[1], SmallBook[0]}, 0, "out of order"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(DebianBook, HasMainLineMovesForTheStartPosition) {
    // The test is skipped rather than failed when the package is not installed.
    if (!std::filesystem::exists(DebianBook)) GTEST_SKIP() << DebianBook << " is not installed";
    PolyglotBook book;
    std::string error;
    ASSERT_TRUE(book.open(DebianBook, error)) << error;
    std::vector<std::string> moves;
    for (const BookEntry& e : book.entries(StartKey))
        moves.push_back(bookMoveText(e.move, CastlingText::KingTwoSquares));
    EXPECT_NE(std::find(moves.begin(), moves.end(), "e2e4"), moves.end());
    EXPECT_NE(std::find(moves.begin(), moves.end(), "d2d4"), moves.end());
}

}  // namespace
}  // namespace osprey
