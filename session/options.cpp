#include "session/options.h"

#include "search/options.h"

namespace osprey {

namespace {

constexpr int DefaultMoveOverheadMs = 100;
constexpr int MostMoveOverheadMs = 5000;

// The values that the search does not keep itself.
int nullMoveSetting = 1;
int ponderSetting = 0;
int moveOverheadMs = DefaultMoveOverheadMs;

// Where each option's value lives, in the order of OptionId.
int* const Storage[OptionCount] = {&iterativeDeepeningEnabled, &mtdfEnabled, &nullMoveSetting, &bookEnabled,
                                   &ponderSetting,             &moveOverheadMs, &searchDepth};

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameNameAnyCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerCase(a[i]) != lowerCase(b[i])) return false;
    }
    return true;
}

}  // namespace

const Option Options[OptionCount] = {
    {OptionId::IterativeDeepening, "IterativeDeepening", OptionType::Check, 1, 0, 1, true},
    {OptionId::Mtdf, "MTDf", OptionType::Check, 0, 0, 1, true},
    {OptionId::NullMove, "NullMove", OptionType::Check, 1, 0, 1, true},
    {OptionId::OwnBook, "OwnBook", OptionType::Check, 1, 0, 1, true},
    {OptionId::Ponder, "Ponder", OptionType::Check, 0, 0, 1, true},
    {OptionId::MoveOverhead, "Move Overhead", OptionType::Spin, DefaultMoveOverheadMs, 0, MostMoveOverheadMs, true},
    {OptionId::Strength, "Strength", OptionType::Spin, 3, MinSearchDepthOption, MaxSearchDepthOption, false},
};

const Option& option(OptionId id) { return Options[static_cast<std::size_t>(id)]; }

const Option* findOption(std::string_view name) {
    for (const Option& o : Options) {
        if (sameNameAnyCase(name, o.name)) return &o;
    }
    return nullptr;
}

int optionValue(OptionId id) { return *Storage[static_cast<std::size_t>(id)]; }

bool setOption(OptionId id, int value) {
    const Option& o = option(id);
    if (value < o.min || value > o.max) return false;
    *Storage[static_cast<std::size_t>(id)] = value;
    if (id == OptionId::NullMove) nullMoveEnabled = value;
    return true;
}

void restoreNullMove() { nullMoveEnabled = nullMoveSetting; }

void takeNullMoveFromSearch() { nullMoveSetting = nullMoveEnabled; }

}  // namespace osprey
