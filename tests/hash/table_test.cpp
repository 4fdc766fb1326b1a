// The transposition table's three operations, and the book entries that
// share its slots.
#include <gtest/gtest.h>

#include "board/board.h"
#include "hash/bookprobe.h"
#include "hash/table.h"
#include "search/frame.h"

namespace osprey {
namespace {

class TableTest : public ::testing::Test {
protected:
    // Adding TableEntries leaves the remainder modulo TableEntries unchanged, so SameSlot lands in
    // Hash's slot with a different hash.
    static constexpr PositionHash Hash = 0x123456789abcdefULL;
    static constexpr PositionHash SameSlot = Hash + TableEntries;  // another position, same slot

    void SetUp() override {
        // Every test starts with an empty table.
        clearTranspositionTable();
    }
};

TEST_F(TableTest, StoresOnlyScoresWithinSixteenHundred) {
    for (int score : {1601, -1601, 3008, -2512}) {
        // storeEntry takes the side half, hash, depth, score, bound, from and to; probeEntry takes
        // side, hash, depth, alpha, beta and root depth. A score beyond ±1600 is not stored, so
        // the probe finds an empty slot.
        storeEntry(1, Hash, 4, score, boundExact, 12, 28);
        const ProbeResult r = probeEntry(1, Hash, 4, -10000, 10000, 6);
        EXPECT_EQ(r.score, AbandonedScore) << score;
        EXPECT_EQ(r.moveFrom, NoSquare) << score;  // nothing was stored to offer a move
    }

    storeEntry(1, Hash, 4, 1600, boundExact, 12, 28);
    EXPECT_EQ(probeEntry(1, Hash, 4, -10000, 10000, 6).score, 1600);
    storeEntry(1, Hash, 4, -1600, boundExact, 12, 28);
    EXPECT_EQ(probeEntry(1, Hash, 4, -10000, 10000, 6).score, -1600);

    // A rejected score leaves the earlier entry as it was.
    storeEntry(1, Hash, 4, 1601, boundExact, 1, 2);
    EXPECT_EQ(probeEntry(1, Hash, 4, -10000, 10000, 6).score, -1600);
}

TEST_F(TableTest, EntrySplitsTheHashAndKeepsEveryField) {
    storeEntry(0, Hash, 7, -25, boundLower, 52, 36);
    // The slot is the hash modulo TableEntries, and the 64-bit hash is kept as two 32-bit halves.
    const TranspositionEntry& entry = TranspositionTable[0][Hash % TableEntries];
    EXPECT_EQ(static_cast<std::uint32_t>(entry.hashLow), static_cast<std::uint32_t>(Hash));
    EXPECT_EQ(static_cast<std::uint32_t>(entry.hashHigh), static_cast<std::uint32_t>(Hash >> 32));
    EXPECT_EQ(entry.depth, 7);
    EXPECT_EQ(entry.bound, boundLower);
    EXPECT_EQ(entry.score, -25);
    EXPECT_EQ(entry.from, 52);
    EXPECT_EQ(entry.to, 36);
}

TEST_F(TableTest, SlotIsTheFullHashModuloTheTableSize) {
    constexpr PositionHash HighHash = 0x7fffffffffffffffULL;
    // A hash near the top of the 64-bit range must still be indexed by its whole value.
    storeEntry(1, HighHash, 3, 5, boundExact, 8, 16);
    EXPECT_EQ(TranspositionTable[1][HighHash % TableEntries].score, 5);
    EXPECT_EQ(probeEntry(1, HighHash, 3, -10000, 10000, 5).score, 5);
}

TEST_F(TableTest, HalvesKeepTheSidesToMoveApart) {
    // Side 0 stores into the human's half, so a probe of half 1 finds nothing.
    storeEntry(0, Hash, 5, 40, boundExact, 52, 36);
    EXPECT_EQ(probeEntry(1, Hash, 5, -10000, 10000, 6).score, AbandonedScore);
    EXPECT_EQ(probeEntry(0, Hash, 5, -10000, 10000, 6).score, 40);
    storeEntry(3, Hash, 5, -40, boundExact, 12, 28);  // any non-zero side is the engine's
    EXPECT_EQ(probeEntry(1, Hash, 5, -10000, 10000, 6).score, -40);
    EXPECT_EQ(probeEntry(0, Hash, 5, -10000, 10000, 6).score, 40);
}

TEST_F(TableTest, AnotherPositionInTheSlotGivesNoAnswerAndNoMove) {
    storeEntry(1, SameSlot, 9, 30, boundExact, 12, 28);
    const ProbeResult r = probeEntry(1, Hash, 2, -10000, 10000, 6);
    EXPECT_EQ(r.score, AbandonedScore);
    EXPECT_EQ(r.moveFrom, NoSquare);
    EXPECT_EQ(r.moveTo, NoSquare);

    // Hashes that share only their low half are different positions too.
    const PositionHash sameLow = Hash ^ (PositionHash{1} << 40);
    storeEntry(1, Hash, 9, 30, boundExact, 12, 28);
    EXPECT_EQ(probeEntry(1, sameLow, 2, -10000, 10000, 6).score, AbandonedScore);
}

// The first fields describe the stored entry and the next ones the probe; answer is the expected
// score, and offersMove says whether the stored 11 to 27 comes back.
struct ProbeCase {
    const char* what;
    int storedDepth;
    int bound;
    int score;
    int depth;
    int alpha;
    int beta;
    int rootDepth;
    int answer;
    bool offersMove;
};

TEST_F(TableTest, ProbeAnswersOrOffersTheMove) {
    // An exact score answers when the stored depth is at least the asked depth. An upper bound
    // answers alpha when its score is at most alpha (3 gives 10), and a lower bound answers beta
    // when its score is at least beta (50 gives 20). Every other case returns AbandonedScore with
    // the stored move, including an asked depth equal to rootDepth (4 and 4) and a stored depth of
    // 0.
    const ProbeCase cases[] = {
        {"exact, deep enough", 5, boundExact, 17, 4, -10000, 10000, 6, 17, false},
        {"exact, deeper than asked", 9, boundExact, -17, 4, -5, 5, 6, -17, false},
        {"exact, too shallow", 3, boundExact, 17, 4, -10000, 10000, 6, AbandonedScore, true},
        {"exact at the root", 6, boundExact, 17, 4, -10000, 10000, 4, AbandonedScore, true},
        {"upper at alpha", 4, boundUpper, 10, 4, 10, 20, 6, 10, false},
        {"upper below alpha", 4, boundUpper, 3, 4, 10, 20, 6, 10, false},
        {"upper above alpha", 4, boundUpper, 11, 4, 10, 20, 6, AbandonedScore, true},
        {"lower at beta", 4, boundLower, 20, 4, 10, 20, 6, 20, false},
        {"lower above beta", 4, boundLower, 50, 4, 10, 20, 6, 20, false},
        {"lower below beta", 4, boundLower, 19, 4, 10, 20, 6, AbandonedScore, true},
        {"lower, too shallow", 3, boundLower, 50, 4, 10, 20, 6, AbandonedScore, true},
        {"book entry", 0, 1, 3, 1, -10000, 10000, 6, AbandonedScore, true},
    };
    for (const ProbeCase& c : cases) {
        // The table is cleared for each case, so every probe sees only its own entry.
        clearTranspositionTable();
        storeEntry(1, Hash, c.storedDepth, c.score, c.bound, 11, 27);
        const ProbeResult r = probeEntry(1, Hash, c.depth, c.alpha, c.beta, c.rootDepth);
        EXPECT_EQ(r.score, c.answer) << c.what;
        EXPECT_EQ(r.moveFrom, c.offersMove ? 11 : NoSquare) << c.what;
        EXPECT_EQ(r.moveTo, c.offersMove ? 27 : NoSquare) << c.what;
    }
}

TEST_F(TableTest, OfferedMoveLeavesTheSearchFrameAlone) {
    // Filling the per-depth first-move slots with 99 and setting currentDepth to 7 makes any write
    // by the probe into the frame visible.
    for (int d = 0; d < DepthSlots; ++d) firstFrom[d] = firstTo[d] = 99;
    currentDepth = 7;
    storeEntry(1, Hash, 2, 0, boundExact, 11, 27);
    const ProbeResult r = probeEntry(1, Hash, 3, -10000, 10000, 9);
    EXPECT_EQ(r.score, AbandonedScore);
    EXPECT_EQ(r.moveFrom, 11);
    EXPECT_EQ(r.moveTo, 27);
    for (int d = 0; d < DepthSlots; ++d) {
        EXPECT_EQ(firstFrom[d], 99) << d;
        EXPECT_EQ(firstTo[d], 99) << d;
    }
}

TEST_F(TableTest, UpperBoundWithoutMoveOffersNoMove) {
    // A too-shallow probe of an entry stored with NoSquare has no move to offer.
    storeEntry(1, Hash, 2, 0, boundUpper, NoSquare, NoSquare);
    const ProbeResult r = probeEntry(1, Hash, 3, -10000, 10000, 9);
    EXPECT_EQ(r.score, AbandonedScore);
    EXPECT_EQ(r.moveFrom, NoSquare);
    EXPECT_EQ(r.moveTo, NoSquare);
}

TEST_F(TableTest, BookProbeModes) {
    // A book entry has depth 0 in half 1; here its score field holds 1 and its bound field holds
    // 3.
    storeEntry(1, Hash, 0, 1, 3, 12, 28);  // line 3, first pass

    // Mode 0 reads the count (1) without changing it, and mode -1 adds one and returns 2. Mode 1
    // then returns the value stored as the bound (3) and sets bookMoveFrom and bookMoveTo to 12
    // and 28, leaving the count at 2.
    EXPECT_EQ(probeBook(Hash, 0), 1);
    EXPECT_EQ(probeBook(Hash, 0), 1);
    EXPECT_EQ(probeBook(Hash, -1), 2);
    EXPECT_EQ(probeBook(Hash, 0), 2);

    bookMoveFrom = bookMoveTo = 0;
    EXPECT_EQ(probeBook(Hash, 1), 3);
    EXPECT_EQ(bookMoveFrom, 12);
    EXPECT_EQ(bookMoveTo, 28);
    EXPECT_EQ(probeBook(Hash, 0), 2);  // handing out the move counts nothing
}

TEST_F(TableTest, BookProbeRejectsWhatIsNotABookPosition) {
    // On failure probeBook returns -1 and leaves bookMoveFrom untouched.
    bookMoveFrom = bookMoveTo = 0;
    EXPECT_EQ(probeBook(Hash, 1), -1);  // empty slot
    EXPECT_EQ(bookMoveFrom, 0);

    // A count of 0 is no book entry, and mode -1 does not raise it.
    storeEntry(1, Hash, 0, 0, 3, 12, 28);  // count 0
    EXPECT_EQ(probeBook(Hash, 0), -1);
    EXPECT_EQ(probeBook(Hash, -1), -1);
    EXPECT_EQ(TranspositionTable[1][Hash % TableEntries].score, 0);

    // A depth above 0 marks a search entry, not a book entry.
    storeEntry(1, Hash, 2, 5, boundExact, 12, 28);  // a search entry
    EXPECT_EQ(probeBook(Hash, 0), -1);

    // The book entry sits in the human's half; the engine's half, which probeBook reads, holds a
    // search entry, so there is no answer.
    storeEntry(0, Hash, 0, 1, 3, 12, 28);  // the human's half holds no book
    storeEntry(1, Hash, 2, 5, boundExact, 12, 28);
    EXPECT_EQ(probeBook(Hash, 0), -1);

    // A book entry for another position in the slot gives no answer for Hash.
    storeEntry(1, SameSlot, 0, 1, 3, 12, 28);  // another book position
    EXPECT_EQ(probeBook(Hash, 1), -1);
    EXPECT_EQ(bookMoveFrom, 0);
}

TEST_F(TableTest, AnyStoreIntoABookSlotRemovesTheBookEntry) {
    // A store into half 1 at this slot overwrites the book entry, whether it is for the same
    // position or another; a store into half 0 leaves it in place.
    storeEntry(1, Hash, 0, 2, 1, 12, 28);
    ASSERT_EQ(probeBook(Hash, 0), 2);
    storeEntry(1, Hash, 3, -7, boundLower, 11, 27);  // the search, same position
    EXPECT_EQ(probeBook(Hash, 0), -1);

    storeEntry(1, Hash, 0, 2, 1, 12, 28);
    ASSERT_EQ(probeBook(Hash, 0), 2);
    storeEntry(1, SameSlot, 1, 0, boundUpper, NoSquare, NoSquare);  // another position
    EXPECT_EQ(probeBook(Hash, 0), -1);

    storeEntry(1, Hash, 0, 2, 1, 12, 28);
    storeEntry(0, Hash, 1, 0, boundUpper, NoSquare, NoSquare);  // the other half
    EXPECT_EQ(probeBook(Hash, 0), 2);
}

}  // namespace
}  // namespace osprey
