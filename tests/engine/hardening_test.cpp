// The engine under bad input and a hostile GUI. The real binary is fed
// thousands of lines of random bytes mixed with commands and moves, and must
// neither crash nor hang, keep its output well formed and its board sound,
// and leave with status 0 at the end of input. SIGINT is ignored once
// "xboard" has been seen. The promotion suffix and the engine-first request
// are acted on line by line in process, where the position can be set up.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "board/board.h"
#include "engine/console.h"
#include "search/options.h"
#include "support/capture_stdout.h"
#include "support/position.h"
#include "support/run_engine.h"

namespace osprey {
namespace {

using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::runEngineWith;

constexpr std::string_view TimeLabel = "# Last Time Taken=";

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t newline = text.find('\n', start);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The time line counts real milliseconds; everything else is exact.
std::string maskTime(std::string_view text) {
    std::string masked;
    for (std::string_view line : splitLines(text)) {
        masked += line.starts_with(TimeLabel) ? std::string(TimeLabel) + "N" : std::string(line);
        masked += '\n';
    }
    return masked;
}

// Cases of a table are named by their name field, in test names and messages.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}
template <class Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// ---------------------------------------------------------------------------
// Random input

// A script of random lines for one run. Moves that the engine answers with a
// search are kept cheap: fixed depth 3 to 5, "time" values that give level 4
// (or that a "new" clears before any search), and every game leaves the
// opening book at its first move, since each book move pauses for seconds.
struct Script {
    std::mt19937 rng;
    std::string text;
    bool humanIsBlack;
};

int below(Script& s, int n) { return static_cast<int>(s.rng() % static_cast<std::uint32_t>(n)); }

template <std::size_t N>
const char* oneOf(Script& s, const char* const (&choices)[N]) {
    return choices[below(s, static_cast<int>(N))];
}

// Every kind of line end; the engine reads all three as one.
void line(Script& s, std::string_view content) {
    static constexpr const char* Ends[] = {"\n", "\n", "\r\n", "\r"};
    s.text += content;
    s.text += oneOf(s, Ends);
}

// A new game, left at once through a move that no book line has.
void newGame(Script& s) {
    line(s, "new");
    line(s, "a2a3");
    s.humanIsBlack = false;
}

// The engine opens from the book as white; a7a6 leaves the book.
void whiteGame(Script& s) {
    line(s, "white");
    line(s, "a7a6");
    s.humanIsBlack = true;
}

// Up to 300 bytes of any value (line ends, NUL and non-ASCII included),
// redrawn in the rare case that they hold "quit", which would end the run
// early, or "new", which would bring back the book's start position.
void randomBytes(Script& s) {
    std::string bytes;
    do {
        bytes.assign(static_cast<std::size_t>(below(s, 301)), '\0');
        for (char& c : bytes) c = static_cast<char>(s.rng() & 0xFF);
    } while (bytes.find("quit") != std::string::npos || bytes.find("new") != std::string::npos);
    line(s, bytes);
}

std::string square(int file, int rank) {
    return {static_cast<char>('a' + file), static_cast<char>('1' + rank)};
}

void squarePair(Script& s, std::string_view suffix) {
    std::string move = square(below(s, 8), below(s, 8));
    move += square(below(s, 8), below(s, 8));
    line(s, move + std::string(suffix));
}

// A step, double step or capture of one of the human's pawns, as typed on
// the real board: many of these are legal.
void pawnMove(Script& s) {
    const int file = below(s, 8);
    const int rank = 1 + below(s, 6);  // ranks 2..7 for white, mirrored for black
    int to = rank + 1;
    if (rank == 1 && below(s, 3) == 0) to = rank + 2;
    int toFile = file;
    if (below(s, 3) == 0) toFile = file + (below(s, 2) == 0 ? -1 : 1);
    if (toFile < 0 || toFile > 7) toFile = file;
    if (s.humanIsBlack) {
        line(s, square(file, 7 - rank) + square(toFile, 7 - to));
    } else {
        line(s, square(file, rank) + square(toFile, to));
    }
}

// A fifth character after a pawn's step to the last row, or after any pair.
void promotionForm(Script& s) {
    static constexpr const char* Letters[] = {"q", "n", "b", "r", "k", "Q", "p", " ", "qq", "x"};
    if (below(s, 2) == 0) {
        squarePair(s, oneOf(s, Letters));
        return;
    }
    const int file = below(s, 8);
    const int toFile = std::min(7, std::max(0, file + below(s, 3) - 1));
    const std::string move =
        s.humanIsBlack ? square(file, 1) + square(toFile, 0) : square(file, 6) + square(toFile, 7);
    line(s, move + oneOf(s, Letters));
}

// Commands and moves that are almost right: case, blanks, stray bytes, and
// protocol commands that this engine does not know.
void nearMiss(Script& s) {
    static constexpr const char* Lines[] = {
        "Quit", "quit ", " quit", "QUIT", "qui", "quitt", "New", "new ", "White", "white ",
        "XBOARD", "xboard ", "e2e4 ", " e2e4", "E2E4", "e2e9", "i2e4", "e2e", "e2e4e4",
        "id=of", "id=off ", "mtdf", "null=", "depth", "depth=", "time", "timex 5", "time\t5",
        "move e2e4", "usermove e2e4", "protover 1", "accepted done", "force", "go",
        "result 1-0 {x}", "level 40 5 0", "otim 100", "?", ".", "", " ", "\t", "\x7f",
        "\xff\xfe", "e2\xe9\x34", "#", "a8a8a8", "h1h1q", "a0a1", "a9a1",
    };
    line(s, oneOf(s, Lines));
}

// Only values that give level 4 (1200 or less, negatives included) stay in
// force; larger ones are cleared by a new game before any search.
void timeLine(Script& s) {
    static constexpr const char* Small[] = {
        "time 0", "time -1", "time -2", "time 1200", "time 1", "time -2147483648",
        "time -99999999999999999999", "time ", "time abc", "time   +7", "time 12abc",
        "time 5-5", "time --3", "time \xff",
    };
    static constexpr const char* Large[] = {
        "time 1201", "time 3001", "time 10001", "time 2147483647", "time 99999999999999999999",
    };
    if (below(s, 6) != 0) {
        line(s, oneOf(s, Small));
        return;
    }
    line(s, oneOf(s, Large));
    newGame(s);
}

void depthLine(Script& s) {
    static constexpr const char* Depths[] = {
        "depth=3", "depth=4", "depth=5", "depth=0", "depth=2", "depth=9", "depth=x",
        "depth=", "depth=-1", "depth=44", "depth=\xb3", "depth=8", "depth=7",
    };
    const std::string chosen = oneOf(s, Depths);
    line(s, chosen);
    // Fixed depths of 6 and more take too long for a test of this size.
    if (chosen == "depth=8" || chosen == "depth=7") line(s, "depth=3");
}

void option(Script& s) {
    static constexpr const char* Options[] = {
        "xboard", "id=off", "mtdf=on", "mtdf=off", "null=off", "null=on", "id=off",
    };
    const int roll = below(s, 60);
    if (roll == 0) {
        newGame(s);
    } else if (roll == 1) {
        // One move under iterative deepening, at the level in force (at
        // most 5, which allows 2 s).
        line(s, "id=on");
        pawnMove(s);
        line(s, "id=off");
    } else {
        line(s, oneOf(s, Options));
    }
}

// The script: lines drawn at random, and "white" at line whiteAt (-1: never).
std::string randomScript(std::uint32_t seed, int lines, int whiteAt) {
    Script s{std::mt19937(seed), "", false};
    // The first move comes before anything random can make a legal move of
    // the start position, which the book would answer.
    line(s, "id=off");
    line(s, "depth=3");
    line(s, "a2a3");
    for (int i = 0; i < lines; ++i) {
        if (i == whiteAt) {
            whiteGame(s);
            continue;
        }
        const int roll = below(s, 100);
        if (roll < 25) {
            randomBytes(s);
        } else if (roll < 45) {
            pawnMove(s);
        } else if (roll < 55) {
            squarePair(s, "");
        } else if (roll < 63) {
            promotionForm(s);
        } else if (roll < 65) {
            line(s, s.humanIsBlack ? "h1h1" : "a8a8");
        } else if (roll < 73) {
            nearMiss(s);
        } else if (roll < 78) {
            timeLine(s);
        } else if (roll < 82) {
            depthLine(s);
        } else {
            option(s);
        }
    }
    return s.text;
}

const std::string PictureHead = "#    a  b  c  d  e  f  g  h  ";
constexpr int Rows = 8;

bool isCell(std::string_view cell) {
    if (cell == "..") return true;
    const bool colour = cell[0] == 'W' || cell[0] == 'B';
    return colour && std::string_view("PNBCQK").find(cell[1]) != std::string_view::npos;
}

bool isMoveLine(std::string_view line) {
    return line.size() == 9 && line.starts_with("move ") && line[5] >= 'a' && line[5] <= 'h' &&
           line[6] >= '1' && line[6] <= '8' && line[7] >= 'a' && line[7] <= 'h' && line[8] >= '1' &&
           line[8] <= '8';
}

// Checks one picture starting at lines[at] and returns the index after its
// closing "#" line; cells[i] is the real board square i (a8 = 0) as shown.
std::size_t checkPicture(const std::vector<std::string_view>& lines, std::size_t at,
                         std::string_view (&cells)[SquareCount]) {
    EXPECT_LT(at + Rows + 2, lines.size());
    if (at + Rows + 2 >= lines.size()) return lines.size();
    EXPECT_EQ(lines[at + 1], "# ");
    int kings[2] = {0, 0};
    for (int row = 0; row < Rows; ++row) {
        const std::string_view text = lines[at + 2 + row];
        const std::string label = "# " + std::to_string(Rows - row) + "  ";
        EXPECT_TRUE(text.starts_with(label) && text.size() == label.size() + 3 * Rows) << text;
        if (!text.starts_with(label) || text.size() != label.size() + 3 * Rows) return lines.size();
        for (int file = 0; file < Rows; ++file) {
            const std::string_view cell = text.substr(label.size() + 3 * file, 3);
            EXPECT_TRUE(isCell(cell.substr(0, 2)) && cell[2] == ' ') << text;
            cells[Rows * row + file] = cell.substr(0, 2);
            if (cell[1] == 'K') ++kings[cell[0] == 'W' ? 0 : 1];
            const bool lastRow = row == 0 || row == Rows - 1;
            EXPECT_FALSE(cell[1] == 'P' && lastRow) << "a pawn on a last row: " << text;
        }
    }
    EXPECT_EQ(kings[0], 1) << "white kings";
    EXPECT_EQ(kings[1], 1) << "black kings";
    EXPECT_EQ(lines[at + Rows + 2], "#");
    return at + Rows + 3;
}

int realSquare(std::string_view text) { return (text[0] - 'a') + Rows * ('8' - text[1]); }

// Every line is one the engine may print; every picture is a sound board
// followed by an announcement at most and the orientation line; every move
// line is followed by a picture in which the engine's piece has left its
// from-square for its to-square.
void expectWellFormed(const std::string& output) {
    ASSERT_FALSE(output.empty());
    ASSERT_EQ(output.back(), '\n');
    const std::vector<std::string_view> lines = splitLines(output);
    int pictures = 0;
    for (std::size_t i = 0; i < lines.size();) {
        const std::string_view text = lines[i];
        if (isMoveLine(text)) {
            ASSERT_LT(i + 1, lines.size());
            ASSERT_EQ(lines[i + 1], PictureHead) << "after " << text;
            std::string_view cells[SquareCount];
            std::size_t next = checkPicture(lines, i + 1, cells);
            ++pictures;
            if (next + 2 > lines.size()) break;
            if (lines[next].starts_with("# Human is") == false) ++next;  // the announcement
            ASSERT_LT(next, lines.size());
            const bool humanWhite = lines[next] == "# Human is white";
            EXPECT_TRUE(humanWhite || lines[next] == "# Human is black") << lines[next];
            const char engineColour = humanWhite ? 'B' : 'W';
            // Seen from black's side the picture is the real board turned round.
            auto cellOf = [&](std::string_view square) {
                return cells[humanWhite ? realSquare(square) : SquareCount - 1 - realSquare(square)];
            };
            EXPECT_EQ(cellOf(text.substr(5, 2)), "..") << text;
            EXPECT_EQ(cellOf(text.substr(7, 2))[0], engineColour) << text;
            i = next;
            continue;
        }
        if (text == PictureHead) {
            std::string_view cells[SquareCount];
            i = checkPicture(lines, i, cells);
            ++pictures;
            continue;
        }
        const bool known = text.empty() || text.starts_with("#") || text == "Chess" ||
                           text == "feature done=1" || text == "1-0 {White mates}" ||
                           text == "0-1 {Black mates}" || text == "1/2-1/2 {Draw}";
        EXPECT_TRUE(known) << "unexpected line " << i << ": " << text;
        if (!known) return;
        ++i;
    }
    EXPECT_GT(pictures, 1);
}

struct FuzzRun {
    const char* name;
    std::uint32_t seed;
    int lines;
    int whiteAt;  // the line at which the engine is asked to open as white; -1 never
};

class RandomInput : public ::testing::TestWithParam<FuzzRun> {};

TEST_P(RandomInput, NeverCrashesHangsOrGarblesItsOutput) {
    const FuzzRun& run = GetParam();
    const std::string script = randomScript(run.seed, run.lines, run.whiteAt);
    RunOptions options;
    options.timeoutSeconds = 120;
    const RunResult result = runEngineWith(script, options);
    ASSERT_FALSE(result.timedOut);
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    expectWellFormed(result.output);
    // The script reached its end: some of its many legal moves were answered.
    EXPECT_NE(result.output.find("\nmove "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomInput,
                         ::testing::Values(FuzzRun{"first", 1, 4000, -1}, FuzzRun{"second", 77, 4000, 2000},
                                           FuzzRun{"third", 20240607, 4000, -1},
                                           FuzzRun{"fourth", 4242, 4000, -1}),
                         caseName<FuzzRun>);

// ---------------------------------------------------------------------------
// Line ends and signals

const std::string StartUpEnd = "# Human is white\n\n";

// What follows the start-up picture.
std::string afterStartUp(const RunResult& run) {
    const std::size_t end = run.output.find(StartUpEnd);
    return end == std::string::npos ? run.output : run.output.substr(end + StartUpEnd.size());
}

TEST(LineEnds, MoveLineEndedByCarriageReturnNewlineIsPlayed) {
    const RunResult run = runEngineWith("id=off\r\na2a3\r\n");
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 0);
    const std::string reply = afterStartUp(run);
    EXPECT_TRUE(reply.starts_with("# Iterative deepening disabled\nmove ")) << reply;
    EXPECT_NE(reply.find("# 3  WP .. .. .. .. .. .. .. \n"), std::string::npos) << reply;
    EXPECT_NE(reply.find("# Last Search Depth=3\n"), std::string::npos) << reply;
}

TEST(Signals, AfterXboardAnInterruptIsIgnored) {
    const std::string before = "xboard\n";
    RunOptions options;
    options.closeInput = false;  // only "quit" can end it
    options.signalNumber = SIGINT;
    options.signalAfterOutput = "feature done=1\n";
    options.inputAfterSignal = before.size();
    const RunResult run = runEngineWith(before + "id=off\nquit\n", options);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(afterStartUp(run), "Chess\nfeature done=1\n# Iterative deepening disabled\n");
}

TEST(Signals, BeforeXboardAnInterruptEndsTheEngine) {
    RunOptions options;
    options.closeInput = false;
    options.signalNumber = SIGINT;
    options.signalAfterOutput = StartUpEnd;
    options.inputAfterSignal = 0;
    const RunResult run = runEngineWith("id=off\nquit\n", options);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 128 + SIGINT);
    EXPECT_EQ(run.output.find("# Iterative deepening disabled"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Lines acted on in process

// A position set up for the command loop: book off, fixed depth 3, and the
// human on the side given (the Board is the same either way).
class LineTest : public ::testing::Test {
protected:
    static void setUp(const char* fen, int humanPlaysBlack) {
        prepareEngine();
        iterativeDeepeningEnabled = 0;
        searchDepth = 3;
        loadPosition(fen);
        setHumanIsBlack(humanPlaysBlack);
    }
    // What the command loop prints for the line; the line never ends the run.
    static std::string answer(const char* text) {
        bool goesOn = false;
        const std::string printed = testsupport::captureStdout(
            [&] { goesOn = handleLine(text, static_cast<int>(std::strlen(text))); });
        EXPECT_TRUE(goesOn) << text;
        return maskTime(printed);
    }
    static Board snapshot() {
        Board copy;
        std::memcpy(&copy, &board, sizeof board);
        return copy;
    }
    static bool unchanged(const Board& before) { return std::memcmp(&before, &board, sizeof board) == 0; }
};

// The human's pawn on a7 may step to a8 or take the engine's rook on b8; its
// pawn on a2 is far from promoting. For the human as black the same Board is
// the real board upside down: the pawns stand on a2 and a7, the rook on b1.
constexpr const char* PromotionPosition = "1r2k3/P7/8/8/8/8/P7/4K3 w - - 0 1";

struct PromotionCase {
    const char* name;
    int humanIsBlack;
    const char* plain;         // the four characters of a promoting move
    const char* queen;         // the same with "q"
    const char* illegal;       // a plainly illegal move: what a refusal looks like
    const char* refused[3];    // the same move naming another piece
    const char* ignored[4];    // five characters that are no promotion
};

class PromotionSuffix : public LineTest, public ::testing::WithParamInterface<PromotionCase> {};

TEST_P(PromotionSuffix, QueenPlaysAsThePlainMove) {
    const PromotionCase& c = GetParam();
    setUp(PromotionPosition, c.humanIsBlack);
    const std::string plain = answer(c.plain);
    const Board afterPlain = snapshot();
    ASSERT_EQ(plain.rfind("move ", 0), 0u) << plain;

    setUp(PromotionPosition, c.humanIsBlack);
    EXPECT_EQ(answer(c.queen), plain);
    EXPECT_TRUE(unchanged(afterPlain));
}

TEST_P(PromotionSuffix, OtherPiecesAreRefusedAsIllegal) {
    const PromotionCase& c = GetParam();
    setUp(PromotionPosition, c.humanIsBlack);
    const Board before = snapshot();
    const std::string refusal = answer(c.illegal);
    ASSERT_NE(refusal.find("# Illegal Move\n"), std::string::npos) << refusal;
    ASSERT_TRUE(unchanged(before));
    for (const char* text : c.refused) {
        EXPECT_EQ(answer(text), refusal) << text;
        EXPECT_TRUE(unchanged(before)) << text;
    }
}

TEST_P(PromotionSuffix, OtherFiveCharacterLinesAreIgnored) {
    const PromotionCase& c = GetParam();
    setUp(PromotionPosition, c.humanIsBlack);
    const Board before = snapshot();
    for (const char* text : c.ignored) {
        EXPECT_EQ(answer(text), "") << text;
        EXPECT_TRUE(unchanged(before)) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PromotionSuffix,
    ::testing::Values(
        PromotionCase{"whiteStep", 0, "a7a8", "a7a8q", "a7b7", {"a7a8n", "a7a8b", "a7a8r"},
                      {"a2a3q", "a7a8k", "a7a8Q", "b8b1q"}},
        PromotionCase{"whiteCapture", 0, "a7b8", "a7b8q", "a7b7", {"a7b8n", "a7b8b", "a7b8r"},
                      {"a2a4q", "a7b8p", "e1e2q", "a7a6q"}},
        // The human's pawns as black: the real a2 is the Board's a7.
        PromotionCase{"blackStep", 1, "a2a1", "a2a1q", "a2b2", {"a2a1n", "a2a1b", "a2a1r"},
                      {"a7a6q", "a2a1k", "a2a1Q", "b1b8q"}},
        PromotionCase{"blackCapture", 1, "a2b1", "a2b1q", "a2b2", {"a2b1n", "a2b1b", "a2b1r"},
                      {"a7a5q", "a2b1p", "e8e7q", "a2a3q"}}),
    caseName<PromotionCase>);

// The typed a8a8 (h1h1 as black) asks the engine to move; when it has no
// legal move the answer announces the end, with no move line, and the game
// stays as it was.
struct EndCase {
    const char* name;
    const char* fen;  // the engine (black in the FEN) to move
    int humanIsBlack;
    const char* typed;
    const char* result;
};

class EngineFirstAtTheEnd : public LineTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EngineFirstAtTheEnd, AnnouncesTheResultAndMovesNothing) {
    const EndCase& c = GetParam();
    setUp(c.fen, c.humanIsBlack);
    const Board before = snapshot();
    const std::string reply = answer(c.typed);
    EXPECT_TRUE(reply.starts_with(PictureHead)) << reply;
    const std::string tail = std::string(c.result) + (c.humanIsBlack ? "# Human is black\n\n" : StartUpEnd);
    EXPECT_NE(reply.find(tail + "# Last Search Depth="), std::string::npos) << reply;
    EXPECT_TRUE(unchanged(before));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineFirstAtTheEnd,
    ::testing::Values(EndCase{"mated", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 0, "a8a8", "1-0 {White mates}\n"},
                      EndCase{"stalemated", "k7/8/1Q6/8/8/8/8/7K b - - 0 1", 0, "a8a8", "1/2-1/2 {Draw}\n"},
                      EndCase{"matedAsWhite", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 1, "h1h1",
                              "0-1 {Black mates}\n"}),
    caseName<EndCase>);

// The engine's reply gives check; the human, instead of answering it, types
// a8a8 and so asks the engine to move again. The engine could now take the
// king, which is no move: whatever the search mode, nothing may be played,
// and in particular not the move that an earlier search left behind.
TEST_F(LineTest, EngineFirstWhileTheHumanIsInCheckMovesNothing) {
    struct Mode {
        const char* name;
        int iterativeDeepening;
        int mtdf;
    };
    for (const Mode mode : {Mode{"fixed depth", 0, 0}, Mode{"fixed depth, mtd(f)", 0, 1},
                            Mode{"iterative deepening", 1, 0}}) {
        setUp("4r2k/8/8/8/4Q3/8/P7/4K3 w - - 0 1", 0);
        iterativeDeepeningEnabled = mode.iterativeDeepening;
        mtdfEnabled = mode.mtdf;
        const std::string check = answer("a2a3");
        ASSERT_TRUE(check.starts_with("move e8e4\n")) << mode.name << "\n" << check;
        ASSERT_NE(check.find("# Check\n"), std::string::npos) << mode.name << "\n" << check;
        const Board before = snapshot();
        const std::string reply = answer("a8a8");
        EXPECT_EQ(reply.find("move "), std::string::npos) << mode.name << "\n" << reply;
        EXPECT_EQ(std::memcmp(before.pieceKind, board.pieceKind, sizeof board.pieceKind), 0) << mode.name;
        EXPECT_EQ(std::memcmp(before.pieceSide, board.pieceSide, sizeof board.pieceSide), 0) << mode.name;
    }
}

}  // namespace
}  // namespace osprey
