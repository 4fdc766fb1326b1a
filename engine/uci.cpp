// The Universal Chess Interface. From the line "uci" on, every line is read
// as UCI and every line printed is a UCI line. The position lives in the
// game record and is laid out on the Board, with the side to move as the
// engine, before every search. While the engine searches, input is looked
// at between nodes: "stop" and "quit" end the search, "isready" and
// "ponderhit" are answered on the spot, and other lines wait for the
// command loop.
#include "engine/uci.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string_view>

#include "board/types.h"
#include "engine/version.h"
#include "engine/words.h"
#include "game/position.h"
#include "session/movetext.h"
#include "session/options.h"
#include "session/play.h"
#include "session/hand.h"
#include "session/record.h"
#include "session/strong.h"
#include "session/think.h"

namespace osprey {

namespace {

constexpr int MsPerSecond = 1000;
constexpr std::int64_t MostClockMs = 1 << 30;  // longer clocks are taken as this
constexpr std::int64_t MostPerftDepth = 20;
constexpr std::int64_t MostMateMoves = 1000;  // longer mates are looked for as this

// ---------------------------------------------------------------------------
// State

struct UciState {
    bool quit;           // "quit" or the end of input was met while searching
    // The search in progress.
    bool stopped;         // "stop" was read
    bool pondering;       // "go ponder" until "ponderhit"
    bool infinite;        // "go infinite": no bestmove before "stop"
};

UciState state = {false, false, false, false};


void flush() { std::fflush(stdout); }

// "info string " with a message and the text it is about, cleaned.
void say(const char* message, std::string_view about = "") {
    char clean[EchoBufferSize];
    about = cleanForEcho(about, clean);
    std::printf("info string %s%.*s\n", message, static_cast<int>(about.size()), about.data());
    flush();
}

void sayLineTooLong() { say("line too long, ignored"); }

// ---------------------------------------------------------------------------
// Options

void printOptions() {
    for (const Option& option : Options) {
        if (!option.offeredToGuis) continue;
        const int name = static_cast<int>(option.name.size());
        const int value = optionValue(option.id);
        switch (option.type) {
            case OptionType::Check:
                std::printf("option name %.*s type check default %s\n", name, option.name.data(),
                            value != 0 ? "true" : "false");
                break;
            case OptionType::Spin:
                std::printf("option name %.*s type spin default %d min %d max %d\n", name, option.name.data(), value,
                            option.min, option.max);
                break;
            case OptionType::Combo:
                std::printf("option name %.*s type combo default %.*s", name, option.name.data(),
                            static_cast<int>(option.choices[value].size()), option.choices[value].data());
                for (int i = option.min; i <= option.max; ++i)
                    std::printf(" var %.*s", static_cast<int>(option.choices[i].size()), option.choices[i].data());
                std::fputs("\n", stdout);
                break;
            case OptionType::Button: std::printf("option name %.*s type button\n", name, option.name.data()); break;
            case OptionType::String: {
                const std::string_view text = stringOptionValue(option.id);
                std::printf("option name %.*s type string default %.*s\n", name, option.name.data(),
                            text.empty() ? 7 : static_cast<int>(text.size()), text.empty() ? "<empty>" : text.data());
                break;
            }
        }
    }
}

bool readOptionValue(const Option& option, std::string_view text, int* value) {
    if (option.type == OptionType::Button) return true;
    if (option.type == OptionType::Combo) {
        *value = comboChoice(option, text);
        return *value >= 0;
    }
    if (option.type == OptionType::Check) {
        if (sameWordAnyCase(text, "true")) *value = 1;
        else if (sameWordAnyCase(text, "false")) *value = 0;
        else return false;
        return true;
    }
    std::int64_t number = 0;
    if (!readLargeNumber(text, &number) || number < option.min || number > option.max) return false;
    *value = static_cast<int>(number);
    return true;
}

// "setoption name NAME value VALUE"
void setoptionCommand(std::string_view rest) {
    const Split name = split(rest);
    if (name.word != "name") {
        say("setoption needs a name: ", rest);
        return;
    }
    const Split option = splitAtWord(name.rest, "value");
    const Option* known = findOption(option.word);
    if (known == nullptr || !known->offeredToGuis) {
        say("no such option: ", option.word);
        return;
    }
    int value = 0;
    const bool sound = known->type == OptionType::String ? setStringOption(known->id, trim(option.rest))
                                                          : readOptionValue(*known, option.rest, &value) &&
                                                                setOption(known->id, value);
    if (!sound) {
        say("bad value for the option: ", name.rest);
        return;
    }
    if (const char* note = optionNote()) say(note);
}

// ---------------------------------------------------------------------------
// The position

void ucinewgameCommand(std::string_view) {
    startGuiGame();
    takeRecordGame();
}

void sayBadFen(const char* why, std::string_view fen) {
    char clean[EchoBufferSize];
    fen = cleanForEcho(fen, clean);
    std::printf("info string bad FEN (%s): %.*s\n", why, static_cast<int>(fen.size()), fen.data());
    flush();
}

// "position startpos|fen FEN [moves M1 ... Mi]"
void positionCommand(std::string_view rest) {
    const Split kind = split(rest);
    const Split fenAndMoves = splitAtWord(kind.rest, "moves");
    const bool startpos = kind.word == "startpos" && fenAndMoves.word.empty();
    if (!startpos && kind.word != "fen") {
        say("position needs startpos or fen: ", rest);
        return;
    }
    const char* why = nullptr;
    std::string_view bad;
    if (setUpHandGame(startpos ? std::string_view{} : fenAndMoves.word, fenAndMoves.rest, &why, &bad)) return;
    if (why != nullptr) sayBadFen(why, fenAndMoves.word);
    else say("illegal move, position unchanged: ", bad);
}

// ---------------------------------------------------------------------------
// Output of a search

unsigned long long nodesPerSecond(std::uint64_t nodes, int ms) {
    return static_cast<unsigned long long>(nodes * MsPerSecond / static_cast<std::uint64_t>(ms > 0 ? ms : 1));
}

// After each finished iteration: depth, score, nodes, speed, time and the
// principal variation from the table.
void printIteration(const IterationInfo& info) {
    const int ms = info.msSinceThink;
    const std::uint64_t nodes = info.nodesSinceThink;
    const char* scoreKind = info.mate ? "mate" : "cp";
    const int score = info.mate ? info.mateMoves : info.centipawns;
    if (info.full) {
        const char* bound = info.lowerbound ? " lowerbound" : info.upperbound ? " upperbound" : "";
        std::printf("info depth %d seldepth %d multipv %d score %s %d%s nodes %llu nps %llu hashfull %d time %d%s%s\n",
                    info.depth, info.seldepth, info.multipv, scoreKind, score, bound,
                    static_cast<unsigned long long>(nodes), nodesPerSecond(nodes, ms), info.hashfull, ms,
                    info.pv[0] != '\0' ? " pv " : "", info.pv);
    } else {
        std::printf("info depth %d score %s %d nodes %llu nps %llu time %d%s%s\n", info.depth, scoreKind, score,
                    static_cast<unsigned long long>(nodes), nodesPerSecond(nodes, ms), ms,
                    info.pv[0] != '\0' ? " pv " : "", info.pv);
    }
    flush();
}

void printCurrentMove(int depth, const char* move, int number) {
    std::printf("info depth %d currmove %s currmovenumber %d\n", depth, move, number);
    flush();
}

// The search's figures, then its move and the reply it expects.
void printBestMove(const ThinkResult& result) {
    const int ms = msSinceThink();
    std::printf("info nodes %llu nps %llu time %d\n", static_cast<unsigned long long>(result.nodes),
                nodesPerSecond(result.nodes, ms), ms);
    if (!result.hasMove) {
        std::fputs("bestmove (none)\n", stdout);
    } else if (result.hasPonder) {
        std::printf("bestmove %s ponder %s\n", handMoveText(result.move).c_str(),
                    handReplyText(result.move, result.ponder).c_str());
    } else {
        std::printf("bestmove %s\n", handMoveText(result.move).c_str());
    }
    flush();
}

// ---------------------------------------------------------------------------
// Input while searching

// The expected move was played: the clock limits of the "go" start now.
void startPonderedClock() {
    if (!state.pondering) return;
    state.pondering = false;
    ponderhit();
}

enum class Heard { Nothing, Stop, Ponderhit };

// Acts on a line read while searching or waiting for "stop": answers what
// cannot wait and keeps the rest for the command loop.
Heard hear(const InputLine& line) {
    if (line.tooLong) {
        sayLineTooLong();
        return Heard::Nothing;
    }
    const std::string_view word = split(line.text).word;
    if (word == "isready") {
        std::fputs("readyok\n", stdout);
        flush();
        return Heard::Nothing;
    }
    if (word == "stop") {
        state.stopped = true;
        return Heard::Stop;
    }
    if (word == "quit") {
        state.quit = true;
        return Heard::Stop;
    }
    if (word == "ponderhit") return Heard::Ponderhit;
    keepForLater(line.text);  // read only while there is room
    return Heard::Nothing;
}

// The search's poll: true when it must stop. With no room left to keep a
// line, the rest of the input waits until the search has answered.
bool readInputWhileSearching() {
    InputLine line;
    for (Arrival arrival; (arrival = readArrivedLine(&line)) != Arrival::Nothing;) {
        if (arrival == Arrival::EndOfInput) {
            state.quit = true;
            return true;
        }
        const Heard heard = hear(line);
        if (heard == Heard::Stop) return true;
        if (heard == Heard::Ponderhit) startPonderedClock();
    }
    return false;
}

// A search that ended before "stop" in infinite or ponder mode waits for
// "stop" (or "ponderhit") before it answers; it answers at once when no
// more lines can be kept, since it could not read that "stop".
void waitForStop() {
    while (!state.quit && !state.stopped && (state.infinite || state.pondering) && roomToKeepALine()) {
        InputLine line;
        if (!readLineNow(&line)) {
            noteEndOfInput();
            state.quit = true;
            return;
        }
        if (hear(line) == Heard::Ponderhit) state.pondering = false;
    }
}

// ---------------------------------------------------------------------------
// "go"

// Below every number that readLargeNumber gives: a value of -1 is a clock
// that has run out, not a missing one.
constexpr std::int64_t NotGiven = std::numeric_limits<std::int64_t>::min();

struct GoRequest {
    std::int64_t time[2];  // wtime, btime by colour
    std::int64_t increment[2];
    std::int64_t movesToGo;
    std::int64_t moveTime;
    std::int64_t depth;
    std::int64_t mate;
    std::int64_t nodes;
    bool infinite;
    bool ponder;
    int rootMoveCount;
    GameMove rootMoves[MostRootMoves];
};

GoRequest go;

struct NumberWord {
    std::string_view word;
    std::int64_t GoRequest::*field;
};

struct ColourWord {
    std::string_view word;
    std::int64_t (GoRequest::*field)[2];
    Colour colour;
};

constexpr NumberWord NumberWords[] = {
    {"movestogo", &GoRequest::movesToGo}, {"movetime", &GoRequest::moveTime}, {"depth", &GoRequest::depth},
    {"mate", &GoRequest::mate},           {"nodes", &GoRequest::nodes},
};

constexpr ColourWord ColourWords[] = {
    {"wtime", &GoRequest::time, White},
    {"btime", &GoRequest::time, Black},
    {"winc", &GoRequest::increment, White},
    {"binc", &GoRequest::increment, Black},
};

// Whether word is one that a number follows; if so, reads the number (when
// the next word is one) and moves rest past it.
bool readNumberedWord(std::string_view word, Split* rest) {
    std::int64_t* target = nullptr;
    for (const NumberWord& n : NumberWords) {
        if (word == n.word) target = &(go.*n.field);
    }
    for (const ColourWord& c : ColourWords) {
        if (word == c.word) target = &(go.*c.field)[c.colour];
    }
    if (target == nullptr) return false;
    std::int64_t value = 0;
    if (readLargeNumber(rest->word, &value)) {
        *target = value;
        *rest = split(rest->rest);
    }
    return true;
}

void readGo(std::string_view text) {
    go.time[White] = go.time[Black] = NotGiven;
    go.increment[White] = go.increment[Black] = 0;
    go.movesToGo = go.moveTime = go.depth = go.mate = go.nodes = NotGiven;
    go.infinite = go.ponder = false;
    go.rootMoveCount = 0;
    Split at = split(text);
    while (!at.word.empty()) {
        const std::string_view word = at.word;
        at = split(at.rest);
        if (readNumberedWord(word, &at)) continue;
        if (word == "infinite") go.infinite = true;
        if (word == "ponder") go.ponder = true;
        if (word != "searchmoves") continue;
        GameMove move;
        for (; readMoveText(at.word, &move); at = split(at.rest)) {
            if (go.rootMoveCount < MostRootMoves) go.rootMoves[go.rootMoveCount++] = move;
        }
    }
}

std::int64_t clamp(std::int64_t value, std::int64_t low, std::int64_t high) {
    return value < low ? low : value > high ? high : value;
}

int depthLimit() {
    const int deepest = engineAbilities().deepestDepth;
    return static_cast<int>(clamp(go.depth, 1, deepest));
}

// What the search hears: every finished iteration, and the input.
class Listener final : public ThinkListener {
public:
    void iteration(const IterationInfo& info) override { printIteration(info); }
    void currentMove(int depth, const char* move, int number) override { printCurrentMove(depth, move, number); }
    bool pollInput() override { return readInputWhileSearching(); }
    void rootMovesIgnored() override { say("no playable move in searchmoves, searching every move"); }
    void mateBeyondDepth() override { say("mate in more moves than the deepest search sees: searching its full depth"); }
};

Listener listener;

// The "go" as limits of the search.
Limits goLimits() {
    Limits limits;
    for (Colour c : {White, Black}) {
        if (go.time[c] != NotGiven) limits.clockMs[c] = static_cast<int>(clamp(go.time[c], 0, MostClockMs));
        limits.incrementMs[c] = static_cast<int>(clamp(go.increment[c], 0, MostClockMs));
    }
    limits.movesToGo = static_cast<int>(clamp(go.movesToGo, 0, MostClockMs));
    if (go.moveTime != NotGiven) limits.moveTimeMs = static_cast<int>(clamp(go.moveTime, 0, MostClockMs));
    limits.overheadMs = optionValue(OptionId::MoveOverhead);
    if (go.depth != NotGiven) limits.depth = depthLimit();
    if (go.mate != NotGiven && go.mate > 0) limits.mate = static_cast<int>(clamp(go.mate, 1, MostMateMoves));
    // "nodes 0" (or less), like "mate 0" (or less), stops at the first
    // look at the limits.
    if (go.nodes != NotGiven) limits.nodes = static_cast<std::uint64_t>(clamp(go.nodes, 1, LargeNumber));
    if (go.mate != NotGiven && go.mate <= 0) limits.nodes = 1;
    limits.infinite = go.infinite;
    limits.book = !go.infinite;  // an analysis until "stop"
    limits.ponder = go.ponder;
    // With iterative deepening off, a search limited by its depth alone
    // searches that depth at once.
    limits.fixedDepthAlone = true;
    limits.rootMoveCount = go.rootMoveCount;
    for (int i = 0; i < go.rootMoveCount; ++i) limits.rootMoves[i] = go.rootMoves[i];
    return limits;
}

void printPerftLine(const char* move, std::uint64_t count) {
    std::printf("%s: %llu\n", move, static_cast<unsigned long long>(count));
}

// "go perft N": the legal move tree counted with the full rules, by root move.
void perftCommand(std::string_view rest) {
    std::int64_t depth = 1;
    if (!readLargeNumber(split(rest).word, &depth)) depth = 1;
    const std::uint64_t total = strongPerft(static_cast<int>(clamp(depth, 1, MostPerftDepth)), printPerftLine);
    std::printf("\nNodes searched: %llu\n\n", static_cast<unsigned long long>(total));
    flush();
}

void goCommand(std::string_view rest) {
    if (const Split first = split(rest); first.word == "perft") {
        perftCommand(first.rest);
        return;
    }
    readGo(rest);
    state.stopped = false;
    state.pondering = go.ponder;
    state.infinite = go.infinite;
    restoreNullMove();  // the search may have switched it off in an ending

    const Limits limits = goLimits();
    const ThinkResult result = think(limits, listener);
    if (result.noLegalMove) {
        std::printf("info depth 0 score %s\n", result.mated ? "mate 0" : "cp 0");
        flush();
    }
    waitForStop();
    if (state.quit) return;
    printBestMove(result);
}

// ---------------------------------------------------------------------------
// Commands, each given the rest of the line after its word.

void uciCommand(std::string_view) {
    std::printf("id name Osprey %s\n", OSPREY_VERSION);
    std::fputs("id author The Osprey developers\n", stdout);
    printOptions();
    std::fputs("uciok\n", stdout);
    flush();
}

void isreadyCommand(std::string_view) {
    std::fputs("readyok\n", stdout);
    flush();
}

void quitCommand(std::string_view) { state.quit = true; }
void ignore(std::string_view) {}

struct Command {
    std::string_view word;
    void (*handle)(std::string_view rest);
};

constexpr Command Commands[] = {
    {"uci", uciCommand},           {"isready", isreadyCommand},       {"setoption", setoptionCommand},
    {"ucinewgame", ucinewgameCommand}, {"position", positionCommand}, {"go", goCommand},
    {"quit", quitCommand},         {"stop", ignore},                  {"ponderhit", ignore},
    {"debug", ignore},             {"register", ignore},
};

// An unknown word is skipped and the rest of the line read on.
void dispatch(std::string_view text) {
    for (Split line = split(text); !line.word.empty(); line = split(line.rest)) {
        for (const Command& command : Commands) {
            if (line.word != command.word) continue;
            command.handle(line.rest);
            return;
        }
    }
    if (!trim(text).empty()) say("unknown command: ", trim(text));
}

}  // namespace

void startUci() {
    readWholeLines(UciLineLength);
    takeNullMoveFromSearch();
    startRecord(startPosition(), White);
    takeRecordGame();
    uciCommand({});
}

LineResult uciLine(const InputLine& line) {
    if (line.tooLong) {
        sayLineTooLong();
        return LineResult::Done;
    }
    dispatch(line.text);
    return state.quit ? LineResult::Quit : LineResult::Done;
}

}  // namespace osprey
