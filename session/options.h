// The engine's options, declared once: each front end shows the table in
// its own syntax (the console's messages, UCI's "option" lines) and sets
// its entries through setOption, the console's commands included.
#pragma once

#include <cstddef>
#include <string_view>

namespace osprey {

enum class OptionId {
    IterativeDeepening,
    Mtdf,
    NullMove,
    OwnBook,
    Ponder,        // GUIs read it; the engine ponders only when told
    MoveOverhead,  // milliseconds kept back from every move under a GUI's clock
    Strength,      // the console's search depth, the level of its time control
};

enum class OptionType { Check, Spin };

struct Option {
    OptionId id;
    std::string_view name;  // as UCI names it
    OptionType type;
    int defaultValue;
    int min;
    int max;
    bool offeredToGuis;  // listed by UCI
};

constexpr std::size_t OptionCount = 7;
extern const Option Options[OptionCount];

const Option& option(OptionId id);
// The option of that name, whatever the case of its letters; nullptr for none.
const Option* findOption(std::string_view name);

int optionValue(OptionId id);
// Sets the option and what it governs; false (and nothing changes) when
// value is out of its range.
bool setOption(OptionId id, int value);

// The search may switch null move off for good in an ending; a GUI's
// setting holds again for each search it asks for.
void restoreNullMove();
// A GUI that takes over from the console starts from the null move that the
// console's game has left.
void takeNullMoveFromSearch();

}  // namespace osprey
