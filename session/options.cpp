#include "session/options.h"

#include <cstring>

#include "search/options.h"
#include "session/strong.h"

namespace osprey {

namespace {

constexpr int DefaultMoveOverheadMs = 100;
constexpr int MostMoveOverheadMs = 5000;
constexpr int DefaultHashMb = 16;
constexpr int MostHashMb = 65536;
constexpr int MostThreads = 256;
constexpr int MostLines = 256;
constexpr int DefaultBookDepth = 20;
constexpr int MostBookDepth = 1000;
constexpr std::size_t MostPathLength = 4095;

constexpr std::string_view ModeNames[] = {"Classic", "Strong"};

// The values that the search does not keep itself.
int nullMoveSetting = 1;
int ponderSetting = 0;
int moveOverheadMs = DefaultMoveOverheadMs;
int strongSettings[9] = {ClassicMode, DefaultHashMb, 1, 1, 0, 0, DefaultBookDepth, 0, 0};
char bookFile[MostPathLength + 1] = "";
const char* note = nullptr;

// Where each option's value lives, in the order of OptionId.
int* const Storage[OptionCount] = {
    &iterativeDeepeningEnabled, &mtdfEnabled,        &nullMoveSetting,    &bookEnabled,
    &ponderSetting,             &moveOverheadMs,     &searchDepth,        &strongSettings[0],
    &strongSettings[1],         &strongSettings[2],  &strongSettings[3],  &strongSettings[4],
    &strongSettings[5],         &strongSettings[6],  &strongSettings[7],  &strongSettings[8]};

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool sameNameAnyCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerCase(a[i]) != lowerCase(b[i])) return false;
    }
    return true;
}

const Option Options[OptionCount] = {
    {OptionId::IterativeDeepening, "IterativeDeepening", OptionType::Check, 1, 0, 1, true, nullptr},
    {OptionId::Mtdf, "MTDf", OptionType::Check, 0, 0, 1, true, nullptr},
    {OptionId::NullMove, "NullMove", OptionType::Check, 1, 0, 1, true, nullptr},
    {OptionId::OwnBook, "OwnBook", OptionType::Check, 1, 0, 1, true, nullptr},
    {OptionId::Ponder, "Ponder", OptionType::Check, 0, 0, 1, true, nullptr},
    {OptionId::MoveOverhead, "Move Overhead", OptionType::Spin, DefaultMoveOverheadMs, 0, MostMoveOverheadMs, true, nullptr},
    {OptionId::Strength, "Strength", OptionType::Spin, 3, MinSearchDepthOption, MaxSearchDepthOption, false, nullptr},
    {OptionId::Mode, "Mode", OptionType::Combo, ClassicMode, ClassicMode, StrongMode, true, ModeNames},
    {OptionId::Hash, "Hash", OptionType::Spin, DefaultHashMb, 1, MostHashMb, true, nullptr},
    {OptionId::Threads, "Threads", OptionType::Spin, 1, 1, MostThreads, true, nullptr},
    {OptionId::MultiPV, "MultiPV", OptionType::Spin, 1, 1, MostLines, true, nullptr},
    {OptionId::ClearHash, "Clear Hash", OptionType::Button, 0, 0, 0, true, nullptr},
    {OptionId::BookFile, "BookFile", OptionType::String, 0, 0, 0, true, nullptr},
    {OptionId::BookDepth, "BookDepth", OptionType::Spin, DefaultBookDepth, 1, MostBookDepth, true, nullptr},
    {OptionId::BookBestMove, "BookBestMove", OptionType::Check, 0, 0, 1, true, nullptr},
    {OptionId::Chess960, "UCI_Chess960", OptionType::Check, 0, 0, 1, true, nullptr},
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
    note = nullptr;
    if (o.type == OptionType::Button) value = 0;
    if (value < o.min || value > o.max) return false;
    *Storage[static_cast<std::size_t>(id)] = value;
    if (id == OptionId::NullMove) nullMoveEnabled = value;
    if (static_cast<int>(id) >= static_cast<int>(OptionId::Mode)) note = strongOptionChanged(id);
    return true;
}

std::string_view stringOptionValue(OptionId) { return bookFile; }

bool setStringOption(OptionId id, std::string_view value) {
    note = nullptr;
    if (option(id).type != OptionType::String || value.size() > MostPathLength) return false;
    if (sameNameAnyCase(value, "<empty>")) value = {};
    std::memcpy(bookFile, value.data(), value.size());
    bookFile[value.size()] = '\0';
    note = strongOptionChanged(id);
    return true;
}

const char* optionNote() { return note; }

int comboChoice(const Option& o, std::string_view text) {
    if (o.type != OptionType::Combo) return -1;
    for (int i = o.min; i <= o.max; ++i) {
        if (sameNameAnyCase(text, o.choices[i])) return i;
    }
    return -1;
}

bool strongMode() { return strongSettings[0] == StrongMode; }

void restoreNullMove() { nullMoveEnabled = nullMoveSetting; }

void takeNullMoveFromSearch() { nullMoveSetting = nullMoveEnabled; }

}  // namespace osprey
