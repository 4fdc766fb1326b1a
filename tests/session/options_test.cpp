// The options table: its defaults are the search's own start values, its
// ranges hold, and setting an entry sets what it governs.
#include <gtest/gtest.h>

#include "search/options.h"
#include "session/options.h"

namespace osprey {
namespace {

// Each of the first five checks pairs an option's default with the search global it governs. The
// loop then requires every entry of Options to report its default through optionValue, so a test
// that sets an option and leaves it changed would break this one if it ran earlier.
TEST(Options, DefaultsAreTheSearchsStartValues) {
    // Read before any test changes them.
    EXPECT_EQ(option(OptionId::IterativeDeepening).defaultValue, iterativeDeepeningEnabled);
    EXPECT_EQ(option(OptionId::Mtdf).defaultValue, mtdfEnabled);
    EXPECT_EQ(option(OptionId::NullMove).defaultValue, nullMoveEnabled);
    EXPECT_EQ(option(OptionId::OwnBook).defaultValue, bookEnabled);
    EXPECT_EQ(option(OptionId::Strength).defaultValue, searchDepth);
    for (const Option& o : Options) EXPECT_EQ(optionValue(o.id), o.defaultValue) << o.name;
}

// Every entry is found again both by its id and by its exact name. The lowercase spelling still
// finds the entry, while "Overhead", only part of a name, finds nothing.
TEST(Options, AreFoundByTheirIdAndNameInAnyCase) {
    for (const Option& o : Options) {
        EXPECT_EQ(option(o.id).name, o.name);
        EXPECT_EQ(findOption(o.name), &o);
    }
    EXPECT_EQ(findOption("move overhead"), &option(OptionId::MoveOverhead));
    EXPECT_EQ(findOption("Overhead"), nullptr);
}

// Strength takes 5 and 3 but refuses 9 and 2. A refused value leaves searchDepth at the 5 set just
// before, and Elo stays at 1500 after both 999 and 2801 are refused. The last line sets Strength
// to 3 again for the tests that follow.
TEST(Options, OutOfRangeValuesChangeNothing) {
    ASSERT_TRUE(setOption(OptionId::Strength, 5));
    EXPECT_FALSE(setOption(OptionId::Strength, 9));
    EXPECT_FALSE(setOption(OptionId::Strength, 2));
    EXPECT_EQ(searchDepth, 5);
    EXPECT_FALSE(setOption(OptionId::MoveOverhead, 5001));
    EXPECT_FALSE(setOption(OptionId::Mtdf, 2));
    EXPECT_FALSE(setOption(OptionId::Elo, 999));
    EXPECT_FALSE(setOption(OptionId::Elo, 2801));
    EXPECT_EQ(optionValue(OptionId::Elo), 1500);
    ASSERT_TRUE(setOption(OptionId::Strength, 3));
}

// The option's value is kept apart from nullMoveEnabled, which the search may clear.
// restoreNullMove copies the setting back: 1 after the global was cleared, and 0 when the option
// itself is 0. The test ends with the option set to 1.
TEST(Options, NullMoveSettingOutlivesTheSearchsSwitch) {
    ASSERT_TRUE(setOption(OptionId::NullMove, 1));
    EXPECT_EQ(nullMoveEnabled, 1);
    nullMoveEnabled = 0;  // as the search does in an ending
    EXPECT_EQ(optionValue(OptionId::NullMove), 1);
    restoreNullMove();
    EXPECT_EQ(nullMoveEnabled, 1);
    ASSERT_TRUE(setOption(OptionId::NullMove, 0));
    EXPECT_EQ(nullMoveEnabled, 0);
    restoreNullMove();
    EXPECT_EQ(nullMoveEnabled, 0);
    ASSERT_TRUE(setOption(OptionId::NullMove, 1));
}

}  // namespace
}  // namespace osprey
