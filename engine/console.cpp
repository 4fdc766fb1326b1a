// The console front end: start-up and the command table. Standard output
// stays buffered and is flushed after each reply.
#include "engine/console.h"

#include <cctype>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "board/types.h"
#include "engine/display.h"
#include "engine/input.h"
#include "session/classic.h"
#include "session/clock.h"
#include "session/movetext.h"
#include "session/options.h"
#include "session/play.h"

namespace osprey {

namespace {

constexpr std::string_view DepthWord = "depth=";  // followed by the digit
constexpr std::string_view TimeWord = "time ";    // followed by the number
constexpr std::string_view ProtoverWord = "protover ";  // followed by the version
constexpr int FullProtocolVersion = 2;

constexpr const char* BannerLines[] = {
    "# Osprey chess engine\n",
    "# This application should be run from winboard.\n",
    "# To move use the following notation: e2e4\n",
    "# To disable iterative deepenening type: id=off\n",
    "# To disable mtd(f) type: mtdf=off\n",
    "# to disable null move forward pruning type: null=off\n",
    "# To set search depth type eg.: depth=6\n",
    "# To restart, type: new\n",
    "#\n",
};

// ---------------------------------------------------------------------------
// Replies shared by several commands

}  // namespace

void printStatistics() {
    const SearchFigures figures = lastSearchFigures();
    std::printf("# Last Search Depth=%d\n", figures.depth);
    std::printf("# Last Alpha Returned=%d\n", figures.alpha);
    std::printf("# Last Time Taken=%d\n", figures.ms);
    if (figures.abandoned) std::fputs("#last ply abandoned!\n", stdout);
    if (figures.nullMove) std::fputs("# Used Null Move FP\n", stdout);
}

void answerMove(const Outcome& result, char promotionLetter) {
    printOutcome(result, promotionLetter);
    printStatistics();
    std::fflush(stdout);
}

namespace {

void reportOptions() {
    if (optionValue(OptionId::IterativeDeepening)) std::fputs("# Iterative Deepening Enabled\n", stdout);
    if (optionValue(OptionId::NullMove)) std::fputs("# Null Move FP Enabled\n", stdout);
    if (optionValue(OptionId::Mtdf)) std::fputs("# MTD(f) Enabled\n", stdout);
    std::printf("# Strength=%d\n", optionValue(OptionId::Strength));
}

// ---------------------------------------------------------------------------
// Typed moves

// "time " takes a decimal number: blanks skipped, an optional sign, digits
// up to the first other character, 0 without digits. Values beyond an int
// stop at its limits.
int parseTimeValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT_MIN) : INT_MAX;
    std::int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > limit) value = limit;
    }
    return static_cast<int>(negative ? -value : value);
}

// ---------------------------------------------------------------------------
// Command handlers. Each returns how the pass goes on.

enum class Pass {
    NextLine,  // the command is done with the line
    RunsOn,    // the line goes on through the later rows (none can match it)
    Quit,
    EnterXboard,  // "protover 2" or later: the xboard protocol's commands
    EnterUci,     // "uci": UCI from now on
};

Pass switchOption(OptionId option, int value, const char* reply) {
    setOption(option, value);
    std::fputs(reply, stdout);
    std::fflush(stdout);
    return Pass::NextLine;
}

Pass xboard(std::string_view) {
    // A GUI sends SIGINT to interrupt thinking; this engine has nothing to
    // interrupt, so it must not die of it.
    std::signal(SIGINT, SIG_IGN);
    std::fputs("Chess\n", stdout);
    std::fputs("feature done=1\n", stdout);
    // A GUI sends "protover" with "xboard": when it is already waiting, this
    // answer goes out with the features, in one write. A GUI that reads
    // "done=1" alone starts at once, and under load the features came a
    // tenth of a second later, after it had begun the game without them.
    if (!inputWaiting()) std::fflush(stdout);
    return Pass::RunsOn;
}

Pass idOff(std::string_view) {
    return switchOption(OptionId::IterativeDeepening, 0, "# Iterative deepening disabled\n");
}
Pass mtdfOff(std::string_view) { return switchOption(OptionId::Mtdf, 0, "# Mtd(f) disabled\n"); }
Pass nullOff(std::string_view) {
    return switchOption(OptionId::NullMove, 0, "# Null move forward pruning disabled\n");
}
Pass idOn(std::string_view) {
    return switchOption(OptionId::IterativeDeepening, 1, "# Iterative deepening enabled\n");
}
Pass mtdfOn(std::string_view) { return switchOption(OptionId::Mtdf, 1, "# Mtd(f) enabled\n"); }
Pass nullOn(std::string_view) {
    return switchOption(OptionId::NullMove, 1, "# Null move forward pruning enabled\n");
}

// The human takes black and the engine moves first, as white.
Pass white(std::string_view) {
    std::fflush(stdout);
    printOutcome(startGameEngineFirst());
    return Pass::NextLine;
}

// The reply goes out with the next flush.
Pass depth(std::string_view text) {
    const char digit = text.size() > DepthWord.size() ? text[DepthWord.size()] : '\0';
    if (setOption(OptionId::Strength, digit - '0')) {
        std::printf("# New search depth is %c\n", digit);
    } else {
        std::fputs("# Depth must be between 3 and 8 inclusive.\n", stdout);
    }
    return Pass::NextLine;
}

Pass timeCommand(std::string_view text) {
    setTimeLeftOnClock(parseTimeValue(text.substr(TimeWord.size())));
    return Pass::RunsOn;
}

// A new game with the human on white and fresh hash keys.
Pass newCommand(std::string_view) {
    printOutcome(startNewGame());
    return Pass::NextLine;
}

Pass quit(std::string_view) { return Pass::Quit; }

// Protocol version 2 and later speak the full xboard protocol.
Pass protover(std::string_view text) {
    return parseTimeValue(text.substr(ProtoverWord.size())) >= FullProtocolVersion ? Pass::EnterXboard
                                                                                    : Pass::NextLine;
}

Pass uci(std::string_view) { return Pass::EnterUci; }

// A square pair, with the piece a pawn becomes on the last row. Every
// promotion makes a queen, so "q" is the plain move and any other piece is
// refused; the letter on any other move leaves the line unrecognised.
Pass moveCommand(std::string_view text) {
    GameMove move;
    readMoveText(text, &move);
    if (const Outcome* result = playConsoleMove(move)) answerMove(*result);
    return Pass::NextLine;
}

// ---------------------------------------------------------------------------
// The command table, in the order in which a line is compared.

enum class Match {
    Exact,   // the whole line, case-sensitive
    Prefix,  // the line begins with the word
    Move,    // move text: "e2e4", or "e7e8q" with a piece letter
};

struct Command {
    std::string_view word;
    Match match;
    Pass (*handle)(std::string_view line);
};

constexpr Command Commands[] = {
    {"xboard", Match::Exact, xboard},
    {"id=off", Match::Exact, idOff},
    {"mtdf=off", Match::Exact, mtdfOff},
    {"null=off", Match::Exact, nullOff},
    {"id=on", Match::Exact, idOn},
    {"mtdf=on", Match::Exact, mtdfOn},
    {"null=on", Match::Exact, nullOn},
    {"white", Match::Exact, white},
    {DepthWord, Match::Prefix, depth},
    {TimeWord, Match::Prefix, timeCommand},
    {"new", Match::Exact, newCommand},
    {"quit", Match::Exact, quit},
    {ProtoverWord, Match::Prefix, protover},
    {"uci", Match::Exact, uci},
    {"", Match::Move, moveCommand},
};

bool matches(const Command& command, std::string_view line) {
    switch (command.match) {
        case Match::Exact: return line == command.word;
        case Match::Prefix: return line.starts_with(command.word);
        case Match::Move: {
            GameMove move;
            return readMoveText(line, &move);
        }
    }
    return false;
}

// Lines that match no row are ignored without a reply.
Pass dispatch(std::string_view line) {
    for (const Command& command : Commands) {
        if (!matches(command, line)) continue;
        const Pass pass = command.handle(line);
        if (pass != Pass::RunsOn) return pass;
    }
    return Pass::NextLine;
}

}  // namespace

LineResult consoleLine(std::string_view line) {
    switch (dispatch(line)) {
        case Pass::Quit: return LineResult::Quit;
        case Pass::EnterXboard: return LineResult::EnterXboard;
        case Pass::EnterUci: return LineResult::EnterUci;
        default: return LineResult::Done;
    }
}

bool handleLine(const char* text, int length) {
    return consoleLine(std::string_view(text, static_cast<std::size_t>(length))) != LineResult::Quit;
}

void startConsole() {
    std::setvbuf(stdin, nullptr, _IONBF, 0);
    for (const char* line : BannerLines) std::fputs(line, stdout);
    const Outcome& reset = startNewGame();
    reportOptions();
    printOutcome(reset);
}

}  // namespace osprey
