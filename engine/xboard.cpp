// The xboard protocol, version 2. The game lives in the game record, laid
// out on the Board before every search; the engine's moves, pictures and
// statistics are the console's own. A Fischer Random game (Strong mode
// only) lives in a full-rules game of its own instead and shows no pictures.
// While the engine thinks, input is looked at between nodes: "?" plays the
// best move found so far, commands that end the game in hand stop the search
// without a move, and the rest wait for the command loop.
//
// In Strong mode, after "hard", the engine ponders once it has moved: the
// reply it expects is played in the record and searched on the opponent's
// time. That reply arriving is a ponder hit: the search goes on under the
// clock as it reads then, the time pondered counting toward the move's aim.
// Any other move or command ends the ponder search, takes the expected reply
// back and is then done as usual; "time", "otim", "ping", "post" and the
// like are done at once and the pondering goes on.
// A Fischer Random game does not ponder.
#include "engine/xboard.h"

#include <cstdint>
#include <climits>
#include <cstdio>
#include <string_view>

#include "board/types.h"
#include "engine/display.h"
#include "engine/input.h"
#include "engine/version.h"
#include "engine/words.h"
#include "game/position.h"
#include "session/clock.h"
#include "session/hand.h"
#include "session/movetext.h"
#include "session/options.h"
#include "session/play.h"
#include "session/record.h"
#include "session/strong.h"
#include "session/think.h"

namespace osprey {

namespace {

constexpr int MsPerSecond = 1000;
constexpr int MsPerCentisecond = 10;
constexpr int XboardMateScore = 100000;  // + moves to mate

enum class StopReason {
    None,
    MoveNow,  // "?": play the best move found so far
    Discard,  // the game in hand has ended or changed: no move
};

struct XboardState {
    bool force;
    bool gameOver;  // after "result", until "new" or "setboard"
    bool post;
    bool analyzing;
    Colour engineColourBeforeAnalysis;
    bool editing;         // between "edit" and "."
    Colour editColour;
    Position edit;
    StopReason stopReason;
    bool pondering;                  // searching on the reply below until it comes
    char ponderMove[MoveTextSize];   // the reply expected
};

XboardState state = {};

// ---------------------------------------------------------------------------
// Numbers and moves

// The most whole seconds that a time in milliseconds can hold with a
// fraction; larger values are taken as this.
constexpr int MostSeconds = INT_MAX / MsPerSecond - 1;

// "level"'s base time: minutes, or minutes and seconds as "5:30". More
// minutes than an int of milliseconds holds are taken as the most it holds.
bool readBaseTime(std::string_view text, int* ms) {
    constexpr int SecondsPerMinute = 60;
    constexpr int MostMinutes = MostSeconds / SecondsPerMinute - 1;
    const std::size_t colon = text.find(':');
    int minutes = 0;
    int seconds = 0;
    if (!readNumber(text.substr(0, colon), &minutes)) return false;
    if (colon != std::string_view::npos && !readNumber(text.substr(colon + 1), &seconds)) return false;
    if (seconds >= SecondsPerMinute) return false;
    if (minutes > MostMinutes) minutes = MostMinutes;
    *ms = (minutes * SecondsPerMinute + seconds) * MsPerSecond;
    return true;
}

// Seconds, whole or with a decimal fraction ("0.5"), as milliseconds; more
// than MostSeconds are taken as that.
bool readSeconds(std::string_view text, int* ms) {
    const std::size_t point = text.find('.');
    int whole = 0;
    if (!readNumber(text.substr(0, point), &whole)) return false;
    if (whole > MostSeconds) whole = MostSeconds;
    int fraction = 0;
    if (point != std::string_view::npos) {
        int scale = MsPerSecond;
        for (char c : text.substr(point + 1)) {
            if (c < '0' || c > '9') return false;
            scale /= 10;
            fraction += (c - '0') * scale;
        }
    }
    *ms = whole * MsPerSecond + fraction;
    return true;
}

bool looksLikeMove(std::string_view text) {
    return (text.size() == 4 || text.size() == 5) && startsWithSquarePair(text);
}

// ---------------------------------------------------------------------------
// Output

void flush() { std::fflush(stdout); }

void sayIllegalMove(std::string_view text) {
    char clean[EchoBufferSize];
    text = cleanForEcho(text, clean);
    std::printf("Illegal move: %.*s\n", static_cast<int>(text.size()), text.data());
}

void sayIllegalPosition() { std::fputs("tellusererror Illegal position\n", stdout); }

// The position as it stands, for a person watching (comment lines only).
void showPosition() { printOutcome(recordOutcome()); }

// The options a GUI's dialog shows, in the protocol's syntax: the current
// value of a combo marked with an asterisk. Hash and Threads come through
// "memory" and "cores".
void printOptionFeatures() {
    for (const Option& o : Options) {
        if (!o.offeredToGuis || o.xboard != XboardForm::Feature) continue;
        const int name = static_cast<int>(o.name.size());
        const int value = optionValue(o.id);
        std::printf(" option=\"%.*s ", name, o.name.data());
        switch (o.type) {
            case OptionType::Check: std::printf("-check %d\"", value); break;
            case OptionType::Spin: std::printf("-spin %d %d %d\"", value, o.min, o.max); break;
            case OptionType::Button: std::fputs("-button\"", stdout); break;
            case OptionType::String: {
                const std::string_view text = stringOptionValue(o.id);
                std::printf("-file %.*s\"", static_cast<int>(text.size()), text.data());
                break;
            }
            case OptionType::Combo:
                std::fputs("-combo", stdout);
                for (int i = o.min; i <= o.max; ++i) {
                    std::printf("%s%s%.*s", i == o.min ? " " : " /// ", i == value ? "*" : "",
                                static_cast<int>(o.choices[i].size()), o.choices[i].data());
                }
                std::fputs("\"", stdout);
                break;
        }
    }
}

void sendFeatures() {
    std::printf("feature myname=\"Osprey %s\" ping=1 setboard=1 playother=1 usermove=1 san=0 time=1 "
                "draw=0 sigint=0 sigterm=0 reuse=1 analyze=1 colors=0 variants=\"normal,fischerandom\" memory=1 smp=1",
                OSPREY_VERSION);
    printOptionFeatures();
    std::fputs(" done=1\n", stdout);
    flush();
}

// A thinking line: ply, score in centipawns from the engine's side (mates
// as 100000 + moves), time in centiseconds, nodes and the principal variation.
void printThinking(const IterationInfo& report) {
    char pv[sizeof report.pv];
    writeHandVariation(report.pv, pv, sizeof pv);
    int score = report.centipawns;
    if (report.mate) score = (report.mateMoves > 0 ? XboardMateScore : -XboardMateScore) + report.mateMoves;
    std::printf("%d %d %d %llu %s\n", report.depth, score, report.ms / MsPerCentisecond,
                static_cast<unsigned long long>(report.nodes), pv);
    flush();
}

// ---------------------------------------------------------------------------
// Input while thinking

bool stopsTheGameInHand(std::string_view word) {
    constexpr std::string_view Words[] = {"new", "force", "result", "undo", "remove",
                                          "setboard", "edit", "quit"};
    for (std::string_view w : Words) {
        if (word == w) return true;
    }
    return false;
}

// Commands done at once while pondering, which go on with it.
bool keepsThePonder(std::string_view word) {
    constexpr std::string_view Words[] = {"time", "otim", "ping", "post", "nopost", "hard",
                                          "computer", "name", "rating", "accepted", "rejected", "random"};
    for (std::string_view w : Words) {
        if (word == w) return true;
    }
    return false;
}

LineResult dispatch(std::string_view text);

// A line that came while pondering: true when it ends the ponder search (the
// line is kept for the command loop). The expected reply is a ponder hit.
bool endsThePonder(const InputLine& line) {
    const Split command = split(line.text);
    const std::string_view move = command.word == "usermove" ? trim(command.rest)
                                  : command.rest.empty()     ? command.word
                                                             : std::string_view{};
    if (!move.empty() && move == std::string_view(state.ponderMove)) {
        state.pondering = false;
        ponderhit(clockLimits());
        return false;
    }
    if (keepsThePonder(command.word) || command.word == "?") {
        dispatch(line.text);
        return false;
    }
    keepForLater(line.text);
    state.stopReason = StopReason::Discard;
    return true;
}

// Reads what has arrived; true when the search must stop. With no room
// left to keep a line, the rest of the input waits until the move is made.
bool readInputWhileThinking() {
    InputLine line;
    for (Arrival arrival; (arrival = readArrivedLine(&line)) != Arrival::Nothing;) {
        if (arrival == Arrival::EndOfInput) {
            state.stopReason = StopReason::Discard;
            return true;
        }
        if (line.tooLong) continue;
        if (state.pondering) {
            if (endsThePonder(line)) return true;
            continue;
        }
        const std::string_view word = split(line.text).word;
        if (word == ".") continue;
        if (word == "?") {
            if (!state.analyzing) state.stopReason = StopReason::MoveNow;
            if (!state.analyzing) return true;
            continue;
        }
        keepForLater(line.text);
        if (state.analyzing || stopsTheGameInHand(word)) {
            state.stopReason = StopReason::Discard;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Thinking

// What the search hears: thinking lines (after "post", and always while
// analysing) and the input.
class Listener final : public ThinkListener {
public:
    bool wantsIterations() override { return state.post || state.analyzing; }
    void iteration(const IterationInfo& info) override { printThinking(info); }
    bool pollInput() override { return readInputWhileThinking(); }
    bool dropMove() override { return state.stopReason == StopReason::Discard; }
};

Listener listener;

Colour sideToMove() { return gameInHand().sideToMove(); }
Colour engineColour() { return gameInHand().engineColour(); }

bool engineToMove() {
    return !state.force && !state.gameOver && !state.analyzing && !state.editing && sideToMove() == engineColour() &&
           !gameInHand().full();
}

// After the engine's move: with pondering on and the game going on, the
// reply it expects played in the record, to be searched as the engine's
// turn; false when there is nothing to ponder, or when lines are waiting
// (kept while the engine thought, or come already), which go first.
bool startPondering(const ThinkResult& result) {
    const std::string hint = result.hasPonder ? handMoveText(result.ponder) : std::string();
    if (optionValue(OptionId::Ponder) == 0 || !handPonders() || !result.hasMove || !result.hasPonder || state.force ||
        state.gameOver || state.analyzing || lineWaiting() || !gameInHand().hasLegalMove() ||
        !playHandMove(result.ponder))
        return false;
    if (!gameInHand().hasLegalMove()) {
        takeBackHandMoves(1);
        return false;
    }
    std::snprintf(state.ponderMove, sizeof state.ponderMove, "%s", hint.c_str());
    state.pondering = true;
    if (state.post) std::printf("Hint: %s\n", state.ponderMove);
    flush();
    return true;
}

// The engine's move in the texts of the game in hand: the console's own
// (the classic engine), or "move X" and the picture with any announcement,
// or "move X" and any end of the game (Fischer Random).
void printTurn(const HandTurn& turn) {
    switch (turn.texts) {
        case TurnTexts::Console: answerMove(*turn.picture, turn.promotionLetter); return;
        case TurnTexts::MoveAndPicture:
            if (turn.moved) std::printf("move %s\n", turn.move);
            printOutcome(*turn.picture);
            return;
        case TurnTexts::MoveAndEnd:
            if (turn.moved) std::printf("move %s\n", turn.move);
            std::fputs(gameEndText(turn.end), stdout);
            return;
    }
}

// Fischer Random is played by the strong engine only.
void sayFischerRandomNeedsStrong() {
    std::fputs("tellusererror Fischer Random needs the option Mode=Strong\n", stdout);
    flush();
}

bool refusesTheVariant() {
    if (handPlayable()) return false;
    sayFischerRandomNeedsStrong();
    return true;
}

// The engine's turn: its move, then the position and any result for a
// person watching; then, after "hard", its pondering, which may end in the
// next move.
void thinkAndMove() {
    if (!engineToMove()) return;
    state.stopReason = StopReason::None;
    if (refusesTheVariant()) return;
    Limits limits = clockLimits();
    for (;;) {
        const HandTurn turn = playHandTurn(limits, listener);
        if (state.pondering || state.stopReason == StopReason::Discard) {
            if (state.pondering) takeBackHandMoves(1);  // the reply did not come
            state.pondering = false;
            return;
        }
        printTurn(turn);
        if (!startPondering(turn.result)) return;
        limits = clockLimits();
        limits.ponder = true;
        limits.book = false;
    }
}

// Searches the side to move until input arrives or the depth runs out.
void analyse() {
    Limits limits;
    limits.infinite = true;
    limits.book = false;
    state.stopReason = StopReason::None;
    if (!refusesTheVariant()) think(limits, listener);
    setHandEngineColour(state.engineColourBeforeAnalysis);
}

// ---------------------------------------------------------------------------
// Moves

void userMove(std::string_view text) {
    if (!playHandMove(text)) {
        sayIllegalMove(text);
        if (handPictures()) answerMove(illegalOutcome());
        return;
    }
    if (engineToMove()) {
        thinkAndMove();
    } else if (!state.analyzing && handPictures()) {
        showPosition();
    }
}

// ---------------------------------------------------------------------------
// Position set-up by "edit": piece letters with squares ("Pe4", "xe4" to
// clear), "c" to change colour, "#" to clear the board, "." to finish.

constexpr std::string_view EditPieces = "PNBRQK";

void editLine(std::string_view line) {
    Position& p = state.edit;
    if (line == "c") {
        state.editColour = otherColour(state.editColour);
    } else if (line == "#") {
        for (Square s = 0; s < SquareCount; ++s) {
            p.kind[s] = Empty;
            p.colour[s] = NoColour;
        }
    } else if (line == ".") {
        state.editing = false;
        p.castling = WhiteKingSide | WhiteQueenSide | BlackKingSide | BlackQueenSide;
        p.enPassant = NoSquare;
        p.halfmoveClock = 0;
        Position checked;
        if (soundPosition(p, &checked) != nullptr) {  // the rights drop where king or rook is not at home
            takeRecordGame();
            sayIllegalPosition();
            flush();
            return;
        }
        startRecord(checked, gameRecord.engineColour);
        takeRecordGame();
        state.gameOver = false;
        showPosition();
    } else if (Square s = NoSquare; line.size() == 3 && readSquareText(line.substr(1), &s)) {
        const std::size_t piece = EditPieces.find(line[0]);
        p.kind[s] = static_cast<std::int8_t>(piece == std::string_view::npos ? Empty : Pawn + static_cast<int>(piece));
        p.colour[s] = static_cast<std::int8_t>(piece == std::string_view::npos ? NoColour : state.editColour);
    }
}

// ---------------------------------------------------------------------------
// Command handlers, each given the rest of the line after its word.

void newCommand(std::string_view) {
    printOutcome(startNewGame());
    takeRecordGame();
    state.force = false;
    state.gameOver = false;
    forgetMoveLimits();
}

// The console's "white": a new game in which the engine moves first, as white.
void whiteCommand(std::string_view) {
    state.force = false;
    state.gameOver = false;
    flush();
    printOutcome(startGameEngineFirst());
    takeRecordGame();
}

void forceCommand(std::string_view) { state.force = true; }

void goCommand(std::string_view) {
    state.force = false;
    setHandEngineColour(sideToMove());
    thinkAndMove();
}

void playotherCommand(std::string_view) {
    state.force = false;
    setHandEngineColour(otherColour(sideToMove()));
}

void usermoveCommand(std::string_view rest) { userMove(rest); }

void takeBack(int count) {
    if (!takeBackHandMoves(count)) return;
    state.gameOver = false;
    if (!state.analyzing && handPictures()) showPosition();
}

void undoCommand(std::string_view) { takeBack(1); }
void removeCommand(std::string_view) { takeBack(2); }

void setboardCommand(std::string_view fen) {
    const char* why = nullptr;
    if (!setUpHandGame(fen, &why)) {
        sayIllegalPosition();
        if (why != nullptr) std::printf("# %s\n", why);
        flush();
        return;
    }
    state.gameOver = false;
    if (!state.analyzing && handPictures()) showPosition();
}

// Edit sets up a position of normal chess.
void editCommand(std::string_view) {
    state.editing = true;
    state.editColour = White;
    state.edit = gameRecord.current;
}

void pingCommand(std::string_view rest) {
    char clean[EchoBufferSize];
    rest = cleanForEcho(rest, clean);
    std::printf("pong %.*s\n", static_cast<int>(rest.size()), rest.data());
    flush();
}

void sdCommand(std::string_view rest) {
    int depth = 0;
    if (!readNumber(rest, &depth)) return;
    const int deepest = engineAbilities().deepestDepth;
    setDepthLimit(depth < 1 ? 1 : depth > deepest ? deepest : depth);
}

void hardCommand(std::string_view) { setOption(OptionId::Ponder, 1); }
void easyCommand(std::string_view) { setOption(OptionId::Ponder, 0); }

void sayOptionNote() {
    if (const char* note = optionNote()) std::printf("telluser %s\n", note);
}

// "option NAME=VALUE", or "option NAME" for a button.
void optionCommand(std::string_view rest) {
    const std::size_t equals = rest.find('=');
    const std::string_view name = trim(rest.substr(0, equals));
    const std::string_view value = equals == std::string_view::npos ? std::string_view{} : trim(rest.substr(equals + 1));
    const Option* known = findOption(name);
    if (known == nullptr || !known->offeredToGuis) return;
    int number = 0;
    bool sound = false;
    switch (known->type) {
        case OptionType::String: sound = setStringOption(known->id, value); break;
        case OptionType::Combo:
            number = comboChoice(*known, value);
            sound = number >= 0 && setOption(known->id, number);
            break;
        default: sound = (known->type == OptionType::Button || readNumber(value, &number)) && setOption(known->id, number);
    }
    if (!sound) return;
    sayOptionNote();
    // The name the GUI records names the level the engine plays at.
    if (known->id == OptionId::LimitStrength || known->id == OptionId::Elo) {
        if (levelElo() != 0) std::printf("feature myname=\"Osprey %s (%d)\"\n", OSPREY_VERSION, levelElo());
        else std::printf("feature myname=\"Osprey %s\"\n", OSPREY_VERSION);
    }
}

// "memory N" (megabytes for the tables) and "cores N".
void memoryCommand(std::string_view rest) {
    int mb = 0;
    if (readNumber(rest, &mb) && setOption(OptionId::Hash, mb < 1 ? 1 : mb > option(OptionId::Hash).max ? option(OptionId::Hash).max : mb))
        sayOptionNote();
}

void coresCommand(std::string_view rest) {
    int cores = 0;
    if (readNumber(rest, &cores)) setOption(OptionId::Threads, cores < 1 ? 1 : cores > option(OptionId::Threads).max ? option(OptionId::Threads).max : cores);
}

void stCommand(std::string_view rest) {
    int seconds = 0;
    if (readNumber(rest, &seconds)) setSecondsPerMove(seconds < MostSeconds ? seconds : MostSeconds);
}

void levelCommand(std::string_view rest) {
    const Split moves = split(rest);
    const Split base = split(moves.rest);
    int movesPerSession = 0;
    int baseMs = 0;
    int incrementMs = 0;
    if (!readNumber(moves.word, &movesPerSession) || !readBaseTime(base.word, &baseMs) ||
        !readSeconds(base.rest, &incrementMs))
        return;
    setLevel(movesPerSession, baseMs, incrementMs);
}

void postCommand(std::string_view) { state.post = true; }
void nopostCommand(std::string_view) { state.post = false; }
void resultCommand(std::string_view) { state.gameOver = true; }

void analyzeCommand(std::string_view) {
    if (state.analyzing) return;
    state.analyzing = true;
    state.engineColourBeforeAnalysis = engineColour();
}

void exitCommand(std::string_view) { state.analyzing = false; }

// "variant fischerandom" starts a Fischer Random game at the standard array
// (a "setboard" usually follows); "new" or "variant normal" ends it.
void variantCommand(std::string_view rest) {
    const std::string_view name = trim(rest);
    if (name == "normal") {
        takeRecordGame();
    } else if (name != "fischerandom") {
        char clean[EchoBufferSize];
        const std::string_view shown = cleanForEcho(name, clean);
        std::printf("Error (unsupported variant): %.*s\n", static_cast<int>(shown.size()), shown.data());
    } else if (!engineAbilities().fischerRandom) {
        sayFischerRandomNeedsStrong();
    } else {
        startHandGame(engineColour(), true);
        state.gameOver = false;
    }
}

void protoverCommand(std::string_view) { sendFeatures(); }
void ignore(std::string_view) {}

struct Command {
    std::string_view word;
    void (*handle)(std::string_view rest);
};

constexpr Command Commands[] = {
    {"new", newCommand},         {"white", whiteCommand},       {"force", forceCommand},
    {"go", goCommand},           {"playother", playotherCommand}, {"usermove", usermoveCommand},
    {"undo", undoCommand},       {"remove", removeCommand},     {"setboard", setboardCommand},
    {"edit", editCommand},       {"ping", pingCommand},         {"sd", sdCommand},
    {"st", stCommand},           {"level", levelCommand},       {"post", postCommand},
    {"nopost", nopostCommand},   {"result", resultCommand},     {"analyze", analyzeCommand},
    {"exit", exitCommand},       {"protover", protoverCommand}, {"?", ignore},
    {".", ignore},               {"otim", ignore},              {"draw", ignore},
    {"hard", hardCommand},       {"easy", easyCommand},              {"random", ignore},
    {"computer", ignore},        {"name", ignore},              {"rating", ignore},
    {"accepted", ignore},        {"rejected", ignore},          {"option", optionCommand},
    {"memory", memoryCommand},   {"cores", coresCommand},             {"nps", ignore},
    {"variant", variantCommand}, {"hint", ignore},              {"bk", ignore},
    {"black", ignore},
};

LineResult dispatch(std::string_view text) {
    if (state.editing) {
        editLine(trim(text));
        return LineResult::Done;
    }
    const Split line = split(text);
    for (const Command& command : Commands) {
        if (line.word != command.word) continue;
        command.handle(line.rest);
        return LineResult::Done;
    }
    if ((looksLikeMove(line.word) || handReadsAsMove(line.word)) && line.rest.empty()) {
        userMove(line.word);
        return LineResult::Done;
    }
    // The console's commands: options, "depth=", "time", "xboard", "quit", "uci".
    return consoleLine(text);
}

}  // namespace

void startXboard() {
    readWholeLines(XboardLineLength);
    clearClock();
    startRecord(startPosition(), Black);
    takeRecordGame();
    sendFeatures();
}

LineResult xboardLine(const InputLine& line) {
    if (line.tooLong) return LineResult::Done;
    const LineResult result = dispatch(line.text);
    flush();
    if (result == LineResult::Done && state.analyzing && !lineWaiting()) analyse();
    return result;
}

}  // namespace osprey
