/*
 * Holds the engine's option values in file-static variables and describes each in the Options
 * table, whose rows point at those variables and at a hook to run after a change. Front ends find
 * a row by id or by a name in any case, then set it through setOption or setStringOption, which
 * check the range, store, run the hook and keep its message for optionNote until the next set
 * call. Several rows feed variables owned by the search, and strongEnginePlays and levelElo read
 * mode, limitStrength and elo to pick the engine.
 */
#include "session/options.h"

#include <cstring>

#include "search/options.h"
#include "session/strong.h"
#include "strong/engine.h"
#include "strong/level.h"

namespace osprey {

namespace {

constexpr int DefaultMoveOverheadMs = 100;
constexpr int MostMoveOverheadMs = 5000;
constexpr int DefaultHashMb = 16;
constexpr int MostLines = 256;
constexpr int DefaultBookDepth = 20;
constexpr int MostBookDepth = 1000;
// Paths are capped one below the buffers' size so the terminator always fits.
constexpr std::size_t MostPathLength = 4095;
constexpr int DefaultElo = 1500;

// Indexed by the option's value: Mode's 0 (ClassicMode) is "Classic", and Evaluation's 0 is
// "Network".
constexpr std::string_view ModeNames[] = {"Classic", "Strong"};
constexpr std::string_view EvaluationNames[] = {"Network", "Handcrafted"};

// The values that the search does not keep itself.
int nullMoveSetting = 1;
int ponderSetting = 0;
int moveOverheadMs = DefaultMoveOverheadMs;
int mode = ClassicMode;
int hashMb = DefaultHashMb;
int threads = 1;
int lines = 1;
int bookDepth = DefaultBookDepth;
int bookBestMove = 0;
int chess960 = 0;
int analyseMode = 0;
int limitStrength = 0;
int elo = DefaultElo;
int evaluation = NetworkEvaluation;
char bookFile[MostPathLength + 1] = "";
char evalFile[MostPathLength + 1] = "";
// The last hook's message; each set call clears it first, so a refused value leaves nullptr.
const char* note = nullptr;

// WebAssembly runs in a page, with no files to name: the options that name
// one are not offered.
#ifdef OSPREY_WASM
constexpr bool FileOptionsOffered = false;
#else
constexpr bool FileOptionsOffered = true;
#endif

// NullMove's row stores into nullMoveSetting rather than the search's flag; this hook copies it
// across, as restoreNullMove also does, while takeNullMoveFromSearch copies the other way.
const char* nullMoveChanged(OptionId) {
    nullMoveEnabled = nullMoveSetting;
    return nullptr;
}

// ASCII letters only; other bytes compare as they are.
char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool sameNameAnyCase(std::string_view a, std::string_view b) {
    // Different lengths never match, so "Hash " with a trailing blank is no option.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerCase(a[i]) != lowerCase(b[i])) return false;
    }
    return true;
}

// The table: each row with its value and what a change does.
const Option Options[OptionCount] = {
    {OptionId::IterativeDeepening, "IterativeDeepening", OptionType::Check, 1, 0, 1, true, nullptr, XboardForm::Feature,
     &iterativeDeepeningEnabled, nullptr},
    {OptionId::Mtdf, "MTDf", OptionType::Check, 0, 0, 1, true, nullptr, XboardForm::Feature, &mtdfEnabled, nullptr},
    {OptionId::NullMove, "NullMove", OptionType::Check, 1, 0, 1, true, nullptr, XboardForm::Feature, &nullMoveSetting,
     nullMoveChanged},
    {OptionId::OwnBook, "OwnBook", OptionType::Check, 1, 0, 1, true, nullptr, XboardForm::Feature, &bookEnabled, nullptr},
    // xboard's "hard" and "easy" set it too.
    {OptionId::Ponder, "Ponder", OptionType::Check, 0, 0, 1, true, nullptr, XboardForm::Feature, &ponderSetting, nullptr},
    {OptionId::MoveOverhead, "Move Overhead", OptionType::Spin, DefaultMoveOverheadMs, 0, MostMoveOverheadMs, true,
     nullptr, XboardForm::Feature, &moveOverheadMs, nullptr},
    {OptionId::Strength, "Strength", OptionType::Spin, 3, MinSearchDepthOption, MaxSearchDepthOption, false, nullptr,
     XboardForm::None, &searchDepth, nullptr},
    {OptionId::Mode, "Mode", OptionType::Combo, ClassicMode, ClassicMode, StrongMode, true, ModeNames,
     XboardForm::Feature, &mode, strongOptionChanged},
    {OptionId::Hash, "Hash", OptionType::Spin, DefaultHashMb, 1, strong::MostHashMb, true, nullptr, XboardForm::Memory, &hashMb,
     strongOptionChanged},
    {OptionId::Threads, "Threads", OptionType::Spin, 1, 1, strong::MostThreads, true, nullptr, XboardForm::Cores, &threads,
     strongOptionChanged},
    {OptionId::MultiPV, "MultiPV", OptionType::Spin, 1, 1, MostLines, true, nullptr, XboardForm::Feature, &lines,
     strongOptionChanged},
    {OptionId::ClearHash, "Clear Hash", OptionType::Button, 0, 0, 0, true, nullptr, XboardForm::Feature, nullptr,
     strongOptionChanged},
    {OptionId::BookFile, "BookFile", OptionType::String, 0, 0, 0, FileOptionsOffered, nullptr, XboardForm::Feature, nullptr,
     strongOptionChanged},
    {OptionId::BookDepth, "BookDepth", OptionType::Spin, DefaultBookDepth, 1, MostBookDepth, true, nullptr,
     XboardForm::Feature, &bookDepth, nullptr},
    {OptionId::BookBestMove, "BookBestMove", OptionType::Check, 0, 0, 1, true, nullptr, XboardForm::Feature,
     &bookBestMove, nullptr},
    {OptionId::Chess960, "UCI_Chess960", OptionType::Check, 0, 0, 1, true, nullptr, XboardForm::Variant, &chess960,
     nullptr},
    // xboard analyses with "analyze".
    {OptionId::AnalyseMode, "UCI_AnalyseMode", OptionType::Check, 0, 0, 1, true, nullptr, XboardForm::None,
     &analyseMode, nullptr},
    {OptionId::LimitStrength, "UCI_LimitStrength", OptionType::Check, 0, 0, 1, true, nullptr, XboardForm::Feature,
     &limitStrength, strongOptionChanged},
    {OptionId::Elo, "UCI_Elo", OptionType::Spin, DefaultElo, strong::LowestLevelElo, strong::HighestLevelElo, true,
     nullptr, XboardForm::Feature, &elo, nullptr},
    // The network is the default: it beat the hand-crafted evaluation in an
    // SPRT at 10 s + 0.1 s (README). The hand-crafted one stays for comparison.
    {OptionId::Evaluation, "Evaluation", OptionType::Combo, NetworkEvaluation, NetworkEvaluation,
     HandcraftedEvaluation, true, EvaluationNames, XboardForm::Feature, &evaluation, strongOptionChanged},
    {OptionId::EvalFile, "EvalFile", OptionType::String, 0, 0, 0, FileOptionsOffered, nullptr, XboardForm::Feature, nullptr,
     strongOptionChanged},
};

const Option& option(OptionId id) {
    for (const Option& o : Options) {
        if (o.id == id) return o;
    }
    return Options[0];  // every id has its row
}

const Option* findOption(std::string_view name) {
    for (const Option& o : Options) {
        if (sameNameAnyCase(name, o.name)) return &o;
    }
    return nullptr;
}

int optionValue(OptionId id) {
    const Option& o = option(id);
    // Buttons and string options have no int to read, so their table default, 0, is returned.
    return o.value != nullptr ? *o.value : o.defaultValue;
}

// Analysing keeps the book out even when OwnBook is on.
bool bookAnswers() { return bookEnabled == 1 && analyseMode == 0; }

bool setOption(OptionId id, int value) {
    const Option& o = option(id);
    note = nullptr;
    // A button's range is 0 to 0, so forcing 0 lets any pressed value through to its hook.
    if (o.type == OptionType::Button) value = 0;
    // Checked before storing: Hash at 0 is refused since its least is 1, and neither the variable
    // nor the hook is touched.
    if (value < o.min || value > o.max) return false;
    if (o.value != nullptr) *o.value = value;
    if (o.changed != nullptr) note = o.changed(id);
    return true;
}

namespace {

// Where a string option's value lives.
char* stringOption(OptionId id) { return id == OptionId::EvalFile ? evalFile : bookFile; }

}  // namespace

std::string_view stringOptionValue(OptionId id) { return stringOption(id); }

bool setStringOption(OptionId id, std::string_view value) {
    note = nullptr;
    // 4095 characters fit with the terminator; a longer path is refused before the buffer is
    // touched.
    if (option(id).type != OptionType::String || value.size() > MostPathLength) return false;
    // The word <empty>, in any case, clears the path.
    if (sameNameAnyCase(value, "<empty>")) value = {};
    char* text = stringOption(id);
    std::memcpy(text, value.data(), value.size());
    text[value.size()] = '\0';
    // Both string rows have a hook, so it is called without a null check.
    note = option(id).changed(id);
    return true;
}

const char* optionNote() { return note; }

int comboChoice(const Option& o, std::string_view text) {
    if (o.type != OptionType::Combo) return -1;
    // Tries choice numbers from min to max, so "strong" matches Mode's 1; -1 when no name matches
    // or the row is no combo.
    for (int i = o.min; i <= o.max; ++i) {
        if (sameNameAnyCase(text, o.choices[i])) return i;
    }
    return -1;
}

// Limiting strength needs the strong engine, so it plays even in Classic mode.
bool strongEnginePlays() { return mode == StrongMode || limitStrength != 0; }

// 0 means full strength, so elo counts only while UCI_LimitStrength is on.
int levelElo() { return limitStrength != 0 ? elo : 0; }

void restoreNullMove() { nullMoveEnabled = nullMoveSetting; }

void takeNullMoveFromSearch() { nullMoveSetting = nullMoveEnabled; }

}  // namespace osprey
