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
    // The strong engine's: stored in either mode, acting in Strong mode.
    Mode,          // which engine thinks: Classic or Strong
    Hash,          // the strong engine's table, in megabytes
    Threads,
    MultiPV,       // lines reported per iteration
    ClearHash,     // a button: empties the strong engine's table
    BookFile,      // a Polyglot book file, instead of the built-in book
    BookDepth,     // moves of the game the book file is asked for
    BookBestMove,  // the book file's best move, else one picked by weight
    Chess960,      // castling written as the king taking its own rook
    AnalyseMode,   // a GUI analyses: the book does not answer
    LimitStrength, // the strong engine plays at the level UCI_Elo names
    Elo,           // that level
    Evaluation,    // the strong engine's evaluation: Network or Handcrafted
    EvalFile,      // a network file instead of the built-in network
};

enum class OptionType { Check, Spin, Combo, Button, String };

// How xboard carries an option: as an option= entry of its feature line, by
// a command of its own, or not at all.
enum class XboardForm { Feature, Memory, Cores, Variant, None };

enum EngineMode { ClassicMode = 0, StrongMode = 1 };
enum EvaluationChoice { NetworkEvaluation = 0, HandcraftedEvaluation = 1 };

struct Option {
    OptionId id;
    std::string_view name;  // as UCI names it
    OptionType type;
    int defaultValue;
    int min;
    int max;
    bool offeredToGuis;  // listed by UCI
    const std::string_view* choices;  // a combo's values, by number (min to max)
    XboardForm xboard;
    int* value;  // where the value lives (none for a button or a string)
    // What a change does besides storing the value; what it could not do, or
    // nullptr.
    const char* (*changed)(OptionId id);
};

constexpr std::size_t OptionCount = 21;
extern const Option Options[OptionCount];

const Option& option(OptionId id);
// Whether the book may answer a search: the option OwnBook, and no GUI analysing.
bool bookAnswers();
// The option of that name, whatever the case of its letters; nullptr for none.
const Option* findOption(std::string_view name);

int optionValue(OptionId id);
// Sets the option and what it governs; false (and nothing changes) when
// value is out of its range. A button is pressed with any value.
bool setOption(OptionId id, int value);
// A string option's value; setting it may fail as a whole (a book file that
// cannot be read), which optionNote() then tells.
std::string_view stringOptionValue(OptionId id);
bool setStringOption(OptionId id, std::string_view value);
// What the last setOption or setStringOption could not do although the value
// was sound (a table that could not be had, a book file that could not be
// read); nullptr when it did everything.
const char* optionNote();
// The number of a combo's value, whatever the case of its letters; -1 for none.
int comboChoice(const Option& o, std::string_view text);
bool sameNameAnyCase(std::string_view a, std::string_view b);

// Whether the strong engine plays: Mode names it, or a level is asked for.
// Every choice of engine asks this.
bool strongEnginePlays();
// The level the strong engine plays at, in Elo; 0 at full strength.
int levelElo();

// The search may switch null move off for good in an ending; a GUI's
// setting holds again for each search it asks for.
void restoreNullMove();
// A GUI that takes over from the console starts from the null move that the
// console's game has left.
void takeNullMoveFromSearch();

}  // namespace osprey
