// The console front end: start-up and the command table. Standard output
// stays buffered and is flushed after each reply.
#include "engine/commands.h"

#include <cctype>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "board/board.h"
#include "engine/display.h"
#include "game/game.h"
#include "game/turn.h"
#include "hash/timecontrol.h"
#include "hash/zobrist.h"
#include "movegen/tables.h"
#include "search/alphabeta.h"
#include "search/driver.h"
#include "search/options.h"

namespace osprey {

namespace {

constexpr std::size_t MoveTextLength = 4;  // "e2e4"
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
    std::printf("# Last Search Depth=%d\n", rootDepth);
    std::printf("# Last Alpha Returned=%d\n", lastAlpha);
    std::printf("# Last Time Taken=%d\n", timeTaken());
    if (searchAbandoned) std::fputs("#last ply abandoned!\n", stdout);
    if (nullMoveEnabled == 1) std::fputs("# Used Null Move FP\n", stdout);
}

void answerMove(const Outcome& result, char promotionLetter) {
    printOutcome(result, promotionLetter);
    printStatistics();
    std::fflush(stdout);
}

namespace {

void reportOptions() {
    if (iterativeDeepeningEnabled) std::fputs("# Iterative Deepening Enabled\n", stdout);
    if (nullMoveEnabled) std::fputs("# Null Move FP Enabled\n", stdout);
    if (mtdfEnabled) std::fputs("# MTD(f) Enabled\n", stdout);
    std::printf("# Strength=%d\n", searchDepth);
}

// ---------------------------------------------------------------------------
// Typed moves

// The first four characters are a square pair such as "e2e4".
bool startsWithSquarePair(std::string_view text) {
    return text.size() >= MoveTextLength && isFileLetter(text[0]) && isRankDigit(text[1]) &&
           isFileLetter(text[2]) && isRankDigit(text[3]);
}

bool isPromotionLetter(char c) { return c == 'q' || c == 'n' || c == 'b' || c == 'r'; }

struct TypedMove {
    Square from;
    Square to;
};

// The squares as the turn driver takes them: rank-mirrored when the human
// plays black (the driver adds the file mirror).
TypedMove typedMove(std::string_view text) {
    TypedMove move{squareFromText(text.data()), squareFromText(text.data() + 2)};
    if (humanIsBlack()) {
        move.from = rotateHalfTurn(move.from);
        move.to = rotateHalfTurn(move.to);
    }
    return move;
}

// Whether the typed move takes one of the human's pawns to its last row,
// looked at on the Board after the full orientation mapping.
bool promotesHumanPawn(TypedMove move) {
    const Square from = humanIsBlack() ? mirrorFile(move.from) : move.from;
    const Square to = humanIsBlack() ? mirrorFile(move.to) : move.to;
    // The human's pawns promote on row 0.
    return kindAt(from) == Pawn && sideAt(from) == HumanSide && rowOf(to) == 0;
}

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

Pass switchOption(int& option, int value, const char* reply) {
    option = value;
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
    std::fflush(stdout);
    return Pass::RunsOn;
}

Pass idOff(std::string_view) {
    return switchOption(iterativeDeepeningEnabled, 0, "# Iterative deepening disabled\n");
}
Pass mtdfOff(std::string_view) { return switchOption(mtdfEnabled, 0, "# Mtd(f) disabled\n"); }
Pass nullOff(std::string_view) {
    return switchOption(nullMoveEnabled, 0, "# Null move forward pruning disabled\n");
}
Pass idOn(std::string_view) {
    return switchOption(iterativeDeepeningEnabled, 1, "# Iterative deepening enabled\n");
}
Pass mtdfOn(std::string_view) { return switchOption(mtdfEnabled, 1, "# Mtd(f) enabled\n"); }
Pass nullOn(std::string_view) {
    return switchOption(nullMoveEnabled, 1, "# Null move forward pruning enabled\n");
}

// The human takes black and the engine moves first, as white.
Pass white(std::string_view) {
    setHumanIsBlack(1);
    buildMoveTables();
    newGame();
    std::fflush(stdout);
    printOutcome(playTurn(EngineFirstRequest, EngineFirstRequest));
    return Pass::NextLine;
}

// The reply goes out with the next flush.
Pass depth(std::string_view text) {
    const char digit = text.size() > DepthWord.size() ? text[DepthWord.size()] : '\0';
    if (digit >= '0' + MinSearchDepthOption && digit <= '0' + MaxSearchDepthOption) {
        searchDepth = digit - '0';
        std::printf("# New search depth is %c\n", digit);
    } else {
        std::fputs("# Depth must be between 3 and 8 inclusive.\n", stdout);
    }
    return Pass::NextLine;
}

Pass timeCommand(std::string_view text) {
    setTimeLeft(parseTimeValue(text.substr(TimeWord.size())));
    return Pass::RunsOn;
}

// A new game with the human on white and fresh hash keys.
Pass newCommand(std::string_view) {
    setHumanIsBlack(0);
    initZobrist();
    buildMoveTables();
    newGame();
    printOutcome(playTurn(ResetRequest, 0));
    return Pass::NextLine;
}

Pass quit(std::string_view) { return Pass::Quit; }

// Protocol version 2 and later speak the full xboard protocol.
Pass protover(std::string_view text) {
    return parseTimeValue(text.substr(ProtoverWord.size())) >= FullProtocolVersion ? Pass::EnterXboard
                                                                                    : Pass::NextLine;
}

Pass uci(std::string_view) { return Pass::EnterUci; }

Pass moveCommand(std::string_view text) {
    const TypedMove typed = typedMove(text);
    answerMove(playTurn(typed.from, typed.to));
    return Pass::NextLine;
}

// A pawn move to the last row may name its piece. Every promotion makes a
// queen, so "q" is the plain move and any other piece is refused; the letter
// on any other move leaves the line unrecognised.
Pass promotionCommand(std::string_view text) {
    if (!promotesHumanPawn(typedMove(text))) return Pass::NextLine;
    if (text[MoveTextLength] == 'q') return moveCommand(text);
    answerMove(makeOutcome(StatusIllegal, NoSquare, NoSquare));
    return Pass::NextLine;
}

// ---------------------------------------------------------------------------
// The command table, in the order in which a line is compared.

enum class Match {
    Exact,      // the whole line, case-sensitive
    Prefix,     // the line begins with the word
    Move,       // a square pair, nothing more: "e2e4"
    Promotion,  // a square pair and a piece letter: "e7e8q"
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
    {"", Match::Promotion, promotionCommand},
};

bool matches(const Command& command, std::string_view line) {
    switch (command.match) {
        case Match::Exact: return line == command.word;
        case Match::Prefix: return line.starts_with(command.word);
        case Match::Move: return line.size() == MoveTextLength && startsWithSquarePair(line);
        case Match::Promotion:
            return line.size() == MoveTextLength + 1 && startsWithSquarePair(line) &&
                   isPromotionLetter(line[MoveTextLength]);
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
    setHumanIsBlack(0);
    initZobrist();
    buildMoveTables();
    newGame();
    reportOptions();
    printOutcome(playTurn(ResetRequest, 0));
}

}  // namespace osprey
