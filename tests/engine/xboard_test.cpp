// End-to-end tests of the xboard protocol, version 2: the real engine binary
// is fed scripted exchanges, and what it prints (protocol lines, and the
// position in its last board picture) is compared with what the protocol
// and the rules of chess call for.
#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "support/run_engine.h"
#include "support/named_case.h"

namespace osprey {
namespace {

using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::runEngineWith;

// Every run() script and several direct runs begin with this. "protover 2" is what brings the full
// feature line: under "protover 1" the engine answers only "Chess" and "feature done=1".
const std::string Handshake = "xboard\nprotover 2\n";

// Splits on '\n' and drops the newlines. A trailing newline adds no empty last entry, and a last
// line without one is still kept: "a\n\nb" gives {"a", "", "b"}, "a\n" gives {"a"}, and "" gives
// none.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // When no newline is left, substr with npos takes the rest of the text.
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// The lines meant for the GUI: everything but the "#" comments and blank lines.
std::vector<std::string> protocolLines(const std::string& output) {
    std::vector<std::string> kept;
    for (const std::string& line : linesOf(output)) {
        // The emptiness test comes first so that line[0] is never read from an empty string.
        if (!line.empty() && line[0] != '#') kept.push_back(line);
    }
    return kept;
}

// Matches whole lines only: "pong 1" does not match "pong 12".
bool contains(const std::vector<std::string>& lines, std::string_view wanted) {
    for (const std::string& line : lines) {
        if (line == wanted) return true;
    }
    return false;
}

// The placement field of a FEN for the last board picture in the output,
// read the right way up whichever side the human plays.
std::string lastPlacement(const std::string& output) {
    // The header line of a picture may occur many times, and the loop keeps the last one, so the
    // position read is the final one printed.
    const std::vector<std::string> lines = linesOf(output);
    std::size_t head = std::string::npos;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].starts_with("#    a  b")) head = i;
    }
    // A picture needs the header, a line after it, eight rank lines and more below, so 12 lines
    // from the header on. Without them the text "no picture" is returned, and the placement
    // comparison then fails with a readable value instead of indexing past the end.
    if (head == std::string::npos || head + 11 >= lines.size()) return "no picture";
    bool humanBlack = false;
    // The side note may stand on any of the three lines after the ranks, and the loop stops early
    // if the output ends first.
    for (std::size_t i = head + 10; i < lines.size() && i < head + 13; ++i) {
        if (lines[i] == "# Human is black") humanBlack = true;
    }
    char cells[64];
    for (int row = 0; row < 8; ++row) {
        const std::string& text = lines[head + 2 + row];
        for (int file = 0; file < 8; ++file) {
            // Each rank line has its first cell at column 5 and one cell every 3 columns. A cell's
            // two letters are the colour, where 'W' is white and anything else black, and then the
            // kind.
            const std::string cell = text.substr(5 + 3 * file, 2);
            char letter = '.';
            if (cell != "..") {
                // The picture's 'C' is turned into FEN's rook letter 'R'. Black pieces are
                // lowercased, so "BN" gives 'n' and "WC" gives 'R'.
                const char kind = cell[1] == 'C' ? 'R' : cell[1];
                letter = cell[0] == 'W' ? kind : static_cast<char>(kind - 'A' + 'a');
            }
            const int shown = 8 * row + file;
            // cells is in FEN order, a8 first and h1 last. When the human is black the picture is
            // upside down, so its top-left cell (shown 0) goes to cell 63.
            cells[humanBlack ? 63 - shown : shown] = letter;
        }
    }
    std::string fen;
    for (int row = 0; row < 8; ++row) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char c = cells[8 * row + file];
            if (c == '.') {
                ++empty;
                continue;
            }
            // Runs of empty squares become one digit, which is at most 8, so one char suffices. A
            // rank ". . . . P . . ." gives "4P3".
            if (empty > 0) fen += static_cast<char>('0' + empty);
            empty = 0;
            fen += c;
        }
        if (empty > 0) fen += static_cast<char>('0' + empty);
        if (row < 7) fen += '/';
    }
    return fen;
}

// Runs the script, then "quit" once everything before it is done: a ping
// waits behind the engine's thinking, and "quit" waits for its pong, so that
// no search is cut short by the end of the script. The pong is not returned.
RunResult run(const std::string& script, int timeoutSeconds = 60) {
    // The number is one no script here uses, so the pong found is the one this function asked for.
    const std::string pong = "pong 999\n";
    const std::string input = Handshake + script + "ping 999\n";
    RunOptions options;
    options.timeoutSeconds = timeoutSeconds;
    // input.size() is the offset at which "quit\n" begins in what is sent, so the hold keeps back
    // exactly that "quit" until the pong text is seen.
    options.holds.push_back({pong, input.size()});
    RunResult result = runEngineWith(input + "quit\n", options);
    EXPECT_FALSE(result.timedOut) << script;
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    // rfind takes the last occurrence, which is the pong of the closing ping.
    const std::size_t at = result.output.rfind(pong);
    EXPECT_NE(at, std::string::npos) << result.output;
    // Removing the pong lets tests count lines or check lines.back() against their own commands
    // alone.
    if (at != std::string::npos) result.output.erase(at, pong.size());
    return result;
}

// Test names from the cases' names.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& param) {
    std::string name;
    // gtest parameter names allow only letters, digits and '_', so "undo past the start does
    // nothing" becomes "undo_past_the_start_does_nothing". Names must still differ after this
    // mapping.
    for (const char* p = param.param.name; *p != '\0'; ++p) name += std::isalnum(*p) != 0 ? *p : '_';
    return name;
}

TEST(XboardHandshake, AnswersXboardAsBeforeThenSendsOneFeatureLine) {
    const std::vector<std::string> lines = protocolLines(run("").output);
    // Exactly three lines: the reply to "xboard", the first "feature done=1", and the full feature
    // line. The closing pong has been removed by run().
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Chess");
    EXPECT_EQ(lines[1], "feature done=1");
    const std::string& features = lines[2];
    // Each fragment but the first starts with a space, so it must begin a key: " draw=0" cannot be
    // met inside some longer key ending in "draw=0".
    for (const char* wanted :
         {"feature ", " myname=\"Osprey ", " ping=1", " setboard=1", " playother=1", " usermove=1",
          " san=0", " time=1", " draw=0", " sigint=0", " sigterm=0", " reuse=1", " analyze=1",
          " colors=0", " variants=\"normal,fischerandom\""}) {
        EXPECT_NE(features.find(wanted), std::string::npos) << wanted << " in " << features;
    }
    EXPECT_TRUE(features.ends_with(" done=1")) << features;
}

// xboard ends its wait for features at the first "done=1": read alone, it
// let xboard set up the game before the features came (a loaded machine,
// the second engine started without them and lost on time unmoved).
TEST(XboardHandshake, TheFeaturesComeInTheSameWriteAsTheFirstDone) {
    // Where the output's reads end depends on timing, so the check is repeated to catch a split
    // that shows up only now and then.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // No ping or hold here: quit follows the handshake at once, and only the handshake's own
        // output is examined.
        const RunResult result = runEngineWith("xboard\nprotover 2\nquit\n");
        const std::size_t done = result.output.find("feature done=1\n");
        const std::size_t features = result.output.find("feature myname=");
        ASSERT_NE(done, std::string::npos);
        ASSERT_NE(features, std::string::npos);
        // outputReads holds the offsets where reads of the output ended. A read ending after the
        // start of "feature done=1" and no later than the start of "feature myname=" would hand
        // the GUI the done line without the features. A read ending exactly at done is before that
        // line and allowed.
        for (const std::size_t end : result.outputReads)
            EXPECT_FALSE(end > done && end <= features) << "a read ended between them, at " << end;
    }
}

TEST(XboardHandshake, OlderProtocolsKeepTheConsole) {
    // Under protocol 1, "force" and "usermove e2e4" must add no protocol line, neither a move nor
    // an "Illegal move" reply.
    const RunResult result = runEngineWith("xboard\nprotover 1\nforce\nusermove e2e4\nquit\n");
    const std::vector<std::string> lines = protocolLines(result.output);
    EXPECT_EQ(lines, (std::vector<std::string>{"Chess", "feature done=1"}));
}

// Each script is played in force mode (the engine answers no move) and the
// position that follows is read off the last picture.
struct PositionCase {
    // Becomes the test name through caseName.
    const char* name;
    // Commands sent after "new" and "force".
    std::string script;
    // Only the first FEN field is compared, so side to move, rights and counters are not checked
    // here.
    std::string placement;
};

class XboardPositions : public ::testing::TestWithParam<PositionCase> {};

TEST_P(XboardPositions, ReachTheExpectedPosition) {
    const PositionCase& c = GetParam();
    // "force" comes before the script so the engine plays neither side and every move comes from
    // the script.
    const RunResult result = run("new\nforce\n" + c.script);
    EXPECT_EQ(lastPlacement(result.output), c.placement) << result.output;
    EXPECT_FALSE(contains(protocolLines(result.output), "Illegal move")) << result.output;
    // Any line that begins an engine move or an "Illegal move" reply fails the case, whatever
    // follows the prefix.
    for (const std::string& line : protocolLines(result.output)) {
        EXPECT_FALSE(line.starts_with("move ")) << "force mode: " << line;
        EXPECT_FALSE(line.starts_with("Illegal move")) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XboardPositions,
    ::testing::Values(
        PositionCase{"moves", "usermove e2e4\nusermove e7e5\ng1f3\n",
                     "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R"},
        PositionCase{"undo", "usermove e2e4\nusermove e7e5\nundo\n",
                     "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR"},
        PositionCase{"remove", "usermove e2e4\nusermove e7e5\nusermove g1f3\nremove\n",
                     "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR"},
        PositionCase{"undo past the start does nothing", "usermove e2e4\nundo\nundo\n",
                     "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"},
        PositionCase{"white castles both ways",
                     "setboard r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1\nusermove e1g1\nusermove e8c8\n",
                     "2kr3r/8/8/8/8/8/8/R4RK1"},
        PositionCase{"black castles king side",
                     "setboard r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1\nusermove e8g8\nusermove e1c1\n",
                     "r4rk1/8/8/8/8/8/8/2KR3R"},
        PositionCase{"en passant by white",
                     "setboard 4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1\nusermove d7d5\nusermove e5d6\n",
                     "4k3/8/3P4/8/8/8/8/4K3"},
        PositionCase{"en passant by black",
                     "setboard 4k3/8/8/8/5p2/8/4P3/4K3 w - - 0 1\nusermove e2e4\nusermove f4e3\n",
                     "4k3/8/8/8/8/4p3/8/4K3"},
        PositionCase{"under-promotions",
                     "setboard 1n2k3/P7/8/8/8/8/1p6/4K2R w - - 0 1\nusermove a7b8b\nusermove b2b1n\n"
                     "usermove h1h2\n",
                     "1B2k3/8/8/8/8/8/7R/1n2K3"},
        PositionCase{"a rook by capture", "setboard 4k3/8/8/8/8/8/1p6/R3K3 b - - 0 1\nusermove b2a1r\n",
                     "4k3/8/8/8/8/8/8/r3K3"},
        PositionCase{"promotion without a letter is a queen",
                     "setboard 4k3/P7/8/8/8/8/8/4K3 w - - 0 1\nusermove a7a8\n", "Q3k3/8/8/8/8/8/8/4K3"},
        PositionCase{"edit sets up a position", "edit\n#\nKe1\nRh1\nPa7\nc\nKe8\nxa7\n.\nusermove e1g1\n",
                     "4k3/8/8/8/8/8/8/5RK1"},
        PositionCase{"a long line sets the board",
                     "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1" +
                         std::string(100, ' ') + "\nusermove d2d4\n",
                     "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR"}),
    caseName<PositionCase>);

// Refused input: a reply the GUI reads, and the position as it was.
struct RefusalCase {
    // Becomes the test name through caseName.
    const char* name;
    std::string script;
    // Must appear as a whole protocol line.
    std::string reply;
    // This default holds for every case that keeps the board set by the test, including a refused
    // setboard, which must leave that board in place.
    std::string placement = "r3k2r/8/8/8/8/8/8/R3K2R";  // as it stood
};

class XboardRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(XboardRefusals, AnswerAndChangeNothing) {
    const RefusalCase& c = GetParam();
    // The position every refusal starts from: both sides keep all castling rights, so only the
    // case's input decides what is refused.
    const std::string before = "setboard r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1\n";
    const RunResult result = run("new\nforce\n" + before + c.script);
    EXPECT_TRUE(contains(protocolLines(result.output), c.reply)) << result.output;
    EXPECT_EQ(lastPlacement(result.output), c.placement) << result.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XboardRefusals,
    ::testing::Values(
        RefusalCase{"illegal move", "usermove e1e3\n", "Illegal move: e1e3"},
        RefusalCase{"black piece on white's turn", "usermove e8d8\n", "Illegal move: e8d8"},
        RefusalCase{"bare illegal move", "a1a8q\n", "Illegal move: a1a8q"},
        RefusalCase{"no move at all", "usermove castle\n", "Illegal move: castle"},
        RefusalCase{"castling through check",
                    "setboard r3k2r/8/8/8/8/8/5r2/R3K2R w KQ - 0 1\nusermove e1g1\n", "Illegal move: e1g1",
                    "r3k2r/8/8/8/8/8/5r2/R3K2R"},
        RefusalCase{"no king", "setboard 8/8/8/8/8/8/8/R6R w - - 0 1\n", "tellusererror Illegal position"},
        RefusalCase{"side not to move in check", "setboard 4k3/4R3/8/8/8/8/8/4K3 w - - 0 1\n",
                    "tellusererror Illegal position"},
        RefusalCase{"pawn on the last rank", "setboard P3k3/8/8/8/8/8/8/4K3 w - - 0 1\n",
                    "tellusererror Illegal position"},
        RefusalCase{"malformed", "setboard hello world\n", "tellusererror Illegal position"}),
    caseName<RefusalCase>);

// The engine's moves: which side it plays after each command.
struct MoveCase {
    const char* name;
    std::string script;
    // Must match the whole move line, since regex_match is used.
    std::regex move;  // the one move line expected
};

class XboardEngineMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(XboardEngineMoves, PlayTheRightSide) {
    const MoveCase& c = GetParam();
    // "sd 3" bounds the depth so each answer comes quickly.
    const RunResult result = run("new\nsd 3\n" + c.script);
    std::vector<std::string> moves;
    for (const std::string& line : protocolLines(result.output)) {
        if (line.starts_with("move ")) moves.push_back(line);
    }
    // Exactly one move: the engine must play once for the script and must not answer its own move.
    ASSERT_EQ(moves.size(), 1u) << result.output;
    EXPECT_TRUE(std::regex_match(moves[0], c.move)) << moves[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XboardEngineMoves,
    ::testing::Values(
        MoveCase{"go plays white from the start", "force\ngo\n", std::regex("move [a-h][12][a-h][34]")},
        MoveCase{"go plays black after a move", "force\nusermove a2a3\ngo\n", std::regex("move [a-h][78][a-h][56]")},
        MoveCase{"a move in play is answered", "usermove a2a3\n", std::regex("move [a-h][78][a-h][56]")},
        MoveCase{"playother waits for the opponent", "force\nplayother\nusermove h2h3\n",
                 std::regex("move [a-h][78][a-h][56]")},
        MoveCase{"the only legal move from a set-up position",
                 "force\nsetboard 7k/8/8/8/8/5q2/8/7K w - - 0 1\ngo\n", std::regex("move h1g1|move h1h2")},
        MoveCase{"a mate in one", "force\nsetboard 6k1/5ppp/8/8/8/8/8/3R2K1 w - - 0 1\ngo\n",
                 std::regex("move d1d8")},
        MoveCase{"the engine under the clock", "level 40 0:05 0\ntime 500\notim 500\nforce\ngo\n",
                 std::regex("move [a-h][12][a-h][34]")}),
    caseName<MoveCase>);

// Clocks and numbers at the edges, echoed text and lines sent during a
// think: each case's lines must come, in this order (an expected line that
// ends in a blank is a beginning: "move "), and never a control character
// the engine did not write.
struct EdgeCase {
    // Becomes the test name through caseName.
    const char* name;
    std::string script;
    std::vector<std::string> expected;
};

class XboardEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(XboardEdges, AnswerInOrder) {
    const EdgeCase& c = GetParam();
    // The shorter 20-second limit bounds the cases whose clocks are huge or overflowing.
    const std::vector<std::string> lines = protocolLines(run("new\n" + c.script, 20).output);
    std::size_t next = 0;
    for (const std::string& line : lines) {
        // Checks every line, including those after all expected lines are met: no char below a
        // blank and no DEL.
        for (char ch : line) EXPECT_FALSE(ch < ' ' || ch == 0x7f) << line;
        // Once every expected line is met, later lines are only checked for control chars.
        if (next == c.expected.size()) continue;
        const std::string& wanted = c.expected[next];
        // The expected lines are matched as a subsequence in order. With {"move ", "pong 1"},
        // "move d7d5" meets the first, and only then can "pong 1" meet the second.
        if (wanted.ends_with(' ') ? line.starts_with(wanted) : line == wanted) ++next;
    }
    // The message names the first expected line that never came.
    EXPECT_EQ(next, c.expected.size()) << "missing: " << (next < c.expected.size() ? c.expected[next] : "");
}

// Used only by the "level" cases with a clock of zero or less, so that the engine answers usermove
// d2d3 from a set position.
const std::string ItalianGame = "setboard r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4\n";

std::string twentyPings() {
    std::string pings;
    // Gives "ping 1" to "ping 20", one per line.
    for (int i = 1; i <= 20; ++i) pings += "ping " + std::to_string(i) + "\n";
    return pings;
}

// A prefix "move " followed by pongs 1 to 20 in order: since pings wait behind the think, every
// pong must come after the move.
std::vector<std::string> twentyPongsAfterAMove() {
    std::vector<std::string> lines{"move "};
    for (int i = 1; i <= 20; ++i) lines.push_back("pong " + std::to_string(i));
    return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XboardEdges,
    ::testing::Values(
        // Under "level" a time of 0 or less means "move now".
        EdgeCase{"negative time under level", "level 40 1 0\n" + ItalianGame + "time -100\nusermove d2d3\nping 1\n",
                 {"move ", "pong 1"}},
        EdgeCase{"time of minus one under level", "level 40 1 0\n" + ItalianGame + "time -1\nusermove d2d3\nping 1\n",
                 {"move ", "pong 1"}},
        // Numbers beyond an int of milliseconds: no overflow, no hang.
        EdgeCase{"huge time under sd and st", "sd 4\nst 99999999\ntime 300000000\ne2e4\n", {"move "}},
        EdgeCase{"huge time under level and sd", "level 40 1 0\nsd 3\ntime 300000000\ne2e4\n", {"move "}},
        EdgeCase{"huge increment", "level 40 5 2147483.999\nsd 2\nusermove e2e4\n", {"move "}},
        EdgeCase{"twenty digits everywhere",
                 "level 99999999999999999999 99999999999999999999 99999999999999999999\n"
                 "sd 99999999999999999999\nsd 3\ntime 99999999999999999999\ne2e4\n",
                 {"move "}},
        // Under protocol 2 the engine's promotions name their piece.
        EdgeCase{"promotion letter", "force\nsetboard 8/P7/8/8/8/8/7p/K6k w - - 0 1\nsd 3\ngo\n", {"move a7a8q"}},
        // a2a3 leaves the book: the pings arrive while the engine thinks.
        EdgeCase{"twenty pings during a think", "sd 7\nusermove a2a3\n" + twentyPings(), twentyPongsAfterAMove()},
        EdgeCase{"echoed ping cleaned", "ping a\rmove a1a1\n", {"pong a?move a1a1"}},
        EdgeCase{"echoed move cleaned", "usermove e2e4\x1b\n", {"Illegal move: e2e4?"}}),
    caseName<EdgeCase>);

// After "result", neither "usermove e7e5" nor playother followed by "usermove g2g4" may bring a
// move. Only "usermove e2e4" after the second "new" is answered, so one move line in all.
TEST(XboardGame, ResultStopsTheEngineUntilNew) {
    const RunResult result = run("new\nsd 3\nforce\nusermove f2f3\nresult 0-1 {resign}\nusermove e7e5\nplayother\n"
                                 "usermove g2g4\nnew\nsd 3\nusermove e2e4\n");
    std::vector<std::string> moves;
    for (const std::string& line : protocolLines(result.output)) {
        if (line.starts_with("move ")) moves.push_back(line);
    }
    EXPECT_EQ(moves.size(), 1u) << "only after new: " << result.output;
}

TEST(XboardGame, PingIsAnsweredInTurn) {
    // In force mode "usermove e2e4" prints nothing, so the five lines are the three handshake
    // lines and the two pongs, in the order the pings were sent.
    const std::vector<std::string> lines = protocolLines(run("new\nforce\nping 7\nusermove e2e4\nping 8\n").output);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "pong 7");
    EXPECT_EQ(lines[4], "pong 8");
}

TEST(XboardGame, ALineTooLongIsIgnoredWhole) {
    // A ping whose number is 5000 digits long makes a line far longer than any command.
    const std::string longLine = "ping " + std::string(5000, '1');
    const std::vector<std::string> lines = protocolLines(run(longLine + "\nping 2\n").output);
    // The next line is still read and answered, and run() has removed its own closing pong.
    EXPECT_EQ(lines.back(), "pong 2");
    // A reply from a cut-off part of the long line would begin "pong 1". The substr keeps the
    // failure message short.
    for (const std::string& line : lines) EXPECT_FALSE(line.starts_with("pong 1")) << line.substr(0, 20);
}

TEST(XboardThinking, PostShowsOneLinePerIterationWithALegalVariation) {
    const RunResult result = run("new\npost\nsd 4\nforce\nusermove a2a3\ngo\n");
    // Ply, score, centiseconds, nodes and at least one move of the variation.
    const std::regex thinking("(\\d+) -?\\d+ \\d+ \\d+( [a-h][1-8][a-h][1-8][qrbn]?)+");
    // Each thinking line must carry the next ply, starting from 2, so under "sd 4" the lines are
    // for plies 2, 3 and 4 in that order.
    int depth = 1;
    for (const std::string& line : protocolLines(result.output)) {
        std::smatch m;
        // Any line other than these must be a thinking line, and the first that is not stops the
        // test.
        if (line.starts_with("move ") || line.starts_with("feature") || line == "Chess") continue;
        ASSERT_TRUE(std::regex_match(line, m, thinking)) << line;
        EXPECT_EQ(std::stoi(m[1]), ++depth) << line;
    }
    EXPECT_EQ(depth, 4) << result.output;
}

TEST(XboardThinking, QuestionMarkMovesAtOnce) {
    RunOptions options;
    options.timeoutSeconds = 30;
    // "st 600" allows 600 seconds per move, and quit follows at once with no ping. A move within
    // the 30-second limit therefore shows that "?" ended the search.
    const RunResult result = runEngineWith(Handshake + "new\nst 600\nforce\nusermove a2a3\ngo\n?\nquit\n", options);
    EXPECT_FALSE(result.timedOut);
    bool moved = false;
    for (const std::string& line : protocolLines(result.output)) moved = moved || line.starts_with("move ");
    EXPECT_TRUE(moved) << result.output;
}

TEST(XboardAnalysis, ThinksUntilExitAndFollowsTheMoves) {
    RunOptions options;
    options.timeoutSeconds = 30;
    // The input is left open after the script, so the run ends through the script's own "quit" and
    // not through the end of input.
    options.closeInput = false;
    // While analysing, the engine follows usermove and undo without ever playing a move. "exit"
    // ends the analysis so that the ping after it can be answered.
    const RunResult result = runEngineWith(Handshake + "new\nforce\nanalyze\nusermove e2e4\nundo\nexit\nping 1\nquit\n",
                                           options);
    EXPECT_FALSE(result.timedOut);
    const std::vector<std::string> lines = protocolLines(result.output);
    // The pong coming last shows that exit ended the analysis and that later commands were still
    // read.
    EXPECT_EQ(lines.back(), "pong 1");
    for (const std::string& line : lines) EXPECT_FALSE(line.starts_with("move ")) << line;
}

}  // namespace
}  // namespace osprey
