// The opening book as the builder leaves it in the transposition table and as
// the search driver plays from it. The expected positions, pass counts and
// moves are worked out here by replaying the line texts on the Board and
// hashing the engine's view of each position straight from the keys, not by
// the builder's own hashing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/gamemove.h"
#include "game/game.h"
#include "game/turn.h"
#include "book/book.h"
#include "search/options.h"
#include "hash/zobrist.h"
#include "hash/table.h"
#include "hash/bookprobe.h"
#include "search/alphabeta.h"
#include "search/driver.h"
#include "search/frame.h"
#include "search/makemove.h"
#include "support/position.h"

namespace osprey {
namespace {

constexpr const char* BookLineTexts[] = {
    "d2d4 d7d5 c2c4 e7e5 d4e5 d5d4",
    "d2d4 g8f6 c2c4 c7c5 d4d5 b7b5",
    "d2d4 g8f6 c2c4 d7d5",
    "e2e4 e7e5 f1c4",
    "e2e4 e7e5 d2d4",
    "e2e4 e7e5 d2d4 e5d4 c2c3 d4c3 f1c4 c3b2 c1b2",
    "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 b2b4",
    "d2d4 g8f6 c2c4 g7g6 b1c3 d7d5",
    "e2e4 e7e5 f2f4",
    "d2d4 g8f6 c2c4 g7g6 b1c3 f8g7",
    "d2d4 g8f6 c2c4 e7e6 b1c3 f8b4",
    "e2e4 e7e5 g1f3 g8f6",
    "e2e4 e7e5 g1f3 d7d6",
    "e2e4 d7d6 d2d4 g8f6",
    "d2d4 d7d5 c2c4",
    "d2d4 g8f6 c2c4 e7e6 b1c3 b7b6 g2g3 f8e7",
    "e2e4 e7e5 g1f3 g8f6 f1b5",
    "e2e4 e7e5 g1f3 b8c6 d2d4 e5d4 f3d4",
    "d2d4 d7d5 c2c4 c7c6 b1c3 e7e6",
    "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6",
    "e2e4 e7e5 b1c3 b8c6 f2f4",
    "g1f3 d7d5 c2c4 d5c4 e2e3 c7c5 f1c4 e7e6",
    "g1f3 d7d5 c2c4 e7e6 g2g3 g8f6 f1g2 f8e7",
};
constexpr int BookLineCount = 23;
constexpr int BookPositionCount = 48;
constexpr int OtherKeySeed = 777;  // any seed other than prepareEngine's

struct Move {
    Square from;
    Square to;
    bool operator==(const Move&) const = default;
    bool operator<(const Move& o) const { return from != o.from ? from < o.from : to < o.to; }
};

Square squareOf(const char* text) { return (text[0] - 'a') + 8 * ('8' - text[1]); }
Move moveOf(const char* text) { return {squareOf(text), squareOf(text + 2)}; }

std::vector<Move> movesOf(const std::string& text) {
    std::vector<Move> moves;
    for (std::size_t i = 0; i + 4 <= text.size(); i += 5) moves.push_back(moveOf(text.c_str() + i));
    return moves;
}

std::string textOf(Move m) {
    const char t[] = {static_cast<char>('a' + m.from % 8), static_cast<char>('8' - m.from / 8),
                      static_cast<char>('a' + m.to % 8), static_cast<char>('8' - m.to / 8), '\0'};
    return t;
}

// The hash of the Board as the engine holds it with the given colour to move:
// as it stands for Black, flipped top to bottom with the sides swapped for
// White. Worked out from the key tables directly.
PositionHash engineViewHash(bool whiteToMove) {
    PositionHash hash = 0;
    for (Square s = 0; s < SquareCount; ++s) {
        if (board.pieceSide[s] == NoSide) continue;
        const Side side = whiteToMove ? 1 - board.pieceSide[s] : board.pieceSide[s];
        const Square at = whiteToMove ? mirrorRank(s) : s;
        hash ^= pieceKeys[side][board.pieceKind[s] - 1][at];
    }
    if (board.enPassantSquare >= 0) {
        const Square ep = board.enPassantSquare;
        hash ^= enPassantKeys[whiteToMove ? mirrorRank(ep) : ep];
    }
    return hash;
}

// Turns the Board into the engine's view of a position with White to move.
void flipToEngineView() {
    const Board real = board;
    for (Square s = 0; s < SquareCount; ++s) {
        board.pieceKind[mirrorRank(s)] = real.pieceKind[s];
        const Side side = real.pieceSide[s];
        board.pieceSide[mirrorRank(s)] = side == NoSide ? NoSide : otherSide(side);
    }
    board.enPassantSquare = real.enPassantSquare >= 0 ? mirrorRank(real.enPassantSquare) : NoSquare;
}

// One pass of a line through a position: the line number and its move there,
// in the engine's squares (mirrored for White's moves).
struct Pass {
    int line;
    Move move;
};
using ExpectedBook = std::map<PositionHash, std::vector<Pass>>;

// Visits every position of every line with a move to play, in line order,
// with the Board set to the real position before the move; restores the Board.
template <typename Visit>
void replayLines(Visit visit) {
    const Board saved = board;
    for (int line = 1; line <= BookLineCount; ++line) {
        setUpBoard();
        const std::vector<Move> moves = movesOf(BookLineTexts[line - 1]);
        for (std::size_t i = 0; i < moves.size(); ++i) {
            const bool whiteToMove = i % 2 == 0;
            const Move m = moves[i];
            const Move stored = whiteToMove ? Move{mirrorRank(m.from), mirrorRank(m.to)} : m;
            visit(line, whiteToMove, stored);
            applyGameMove(m.from, m.to);
        }
    }
    board = saved;
}

// The book the current keys should give: every position, keyed by its
// hash, with the passes of the lines through it.
ExpectedBook expectedBook() {
    ExpectedBook book;
    replayLines([&](int line, bool whiteToMove, Move stored) {
        book[engineViewHash(whiteToMove)].push_back({line, stored});
    });
    return book;
}

const TranspositionEntry& engineSlot(PositionHash hash) {
    return TranspositionTable[EngineSide][hash % TableEntries];
}

int bookEntriesIn(Side half) {
    int n = 0;
    for (const TranspositionEntry& e : TranspositionTable[half])
        if (e.depth == 0 && e.score != 0) ++n;
    return n;
}

// The entry of a book position holds the move of the line it names, and that
// line passes through the position.
void expectEntryFromItsLine(PositionHash hash, const std::vector<Pass>& passes) {
    const TranspositionEntry& e = engineSlot(hash);
    EXPECT_EQ(e.depth, 0);
    bool found = false;
    for (const Pass& p : passes) {
        if (p.line != e.bound) continue;
        found = true;
        EXPECT_EQ((Move{e.from, e.to}), p.move) << "line " << p.line;
    }
    EXPECT_TRUE(found) << "stored line " << e.bound << " does not pass through the position";
}

// Probes as the driver does, for the Board as it stands.
int driverProbe() {
    bookMoveFrom = 0;
    bookMoveTo = 0;
    resetSearchFrame(0);
    return probeBook(nodeHash[0], BookProbeMove);
}

void playLine(const char* text) {
    for (Move m : movesOf(text)) applyGameMove(m.from, m.to);
}

class BookTest : public ::testing::Test {
protected:
    void SetUp() override {
        prepareEngine();
        newGame();
    }
};

TEST_F(BookTest, OneBuildHoldsEveryLinePositionCountedByItsPasses) {
    const Board built = board;
    const ExpectedBook expected = expectedBook();
    ASSERT_EQ(static_cast<int>(expected.size()), BookPositionCount);

    EXPECT_EQ(bookEntriesIn(EngineSide), BookPositionCount);
    EXPECT_EQ(bookEntriesIn(HumanSide), 0);
    for (const auto& [hash, passes] : expected) {
        EXPECT_EQ(probeBook(hash, BookProbeCount), static_cast<int>(passes.size()));
        expectEntryFromItsLine(hash, passes);
    }

    // The build leaves the start position behind, with no en passant square.
    setUpBoard();
    EXPECT_EQ(std::memcmp(built.pieceKind, board.pieceKind, sizeof board.pieceKind), 0);
    EXPECT_EQ(std::memcmp(built.pieceSide, board.pieceSide, sizeof board.pieceSide), 0);
    EXPECT_EQ(built.enPassantSquare, NoSquare);
}

TEST_F(BookTest, BuildLeavesTheCastlingRightsAlone) {
    setCastleKingSideRight(0);
    setCastleQueenSideRight(0);
    buildOpeningBook();
    EXPECT_EQ(castleKingSideRight(), 0);
    EXPECT_EQ(castleQueenSideRight(), 0);
}

TEST_F(BookTest, SecondBuildWithTheSameKeysDoublesEveryCount) {
    newGame();
    const ExpectedBook expected = expectedBook();
    EXPECT_EQ(bookEntriesIn(EngineSide), BookPositionCount);
    for (const auto& [hash, passes] : expected) {
        EXPECT_EQ(probeBook(hash, BookProbeCount), 2 * static_cast<int>(passes.size()));
        expectEntryFromItsLine(hash, passes);
    }
}

TEST_F(BookTest, NewKeysLoseTheOldEntriesAndTheNextBuildCountsAfresh) {
    initZobristWithSeed(OtherKeySeed);
    const ExpectedBook expected = expectedBook();
    for (const auto& [hash, passes] : expected) EXPECT_EQ(probeBook(hash, BookProbeCount), NotInBook);
    setUpBoard();
    EXPECT_EQ(driverProbe(), NotInBook);
    EXPECT_EQ(bookMoveFrom, 0);

    newGame();
    for (const auto& [hash, passes] : expected) {
        EXPECT_EQ(probeBook(hash, BookProbeCount), static_cast<int>(passes.size()));
        expectEntryFromItsLine(hash, passes);
    }
}

// Every position is found through the hash the driver computes for the Board
// the engine would hold (flipped when it plays White), and only with its en
// passant square.
TEST_F(BookTest, DriverFindsEveryBookPositionOnlyWithItsEnPassantSquare) {
    const ExpectedBook expected = expectedBook();
    replayLines([&](int line, bool whiteToMove, Move stored) {
        const PositionHash hash = engineViewHash(whiteToMove);
        const std::vector<Pass>& passes = expected.at(hash);
        const Board real = board;
        if (whiteToMove) flipToEngineView();

        const int storedLine = driverProbe();
        EXPECT_EQ(nodeHash[0], hash) << "line " << line << " before " << textOf(stored);
        const Move bookMove{bookMoveFrom, bookMoveTo};
        EXPECT_NE(bookMove.from, 0);
        bool fromThatLine = false;
        for (const Pass& p : passes) fromThatLine |= p.line == storedLine && p.move == bookMove;
        EXPECT_TRUE(fromThatLine) << "line " << line << ": got " << textOf(bookMove) << " of line "
                                  << storedLine;

        if (enPassantSquare() >= 0) {
            clearEnPassantSquare();
            EXPECT_EQ(driverProbe(), NotInBook) << "line " << line << " without en passant";
            EXPECT_EQ(bookMoveFrom, 0);
        }
        board = real;
    });
}

struct FirstMove {
    const char* text;  // as printed for an engine playing White
    Move stored;       // in the engine's squares
    int lines;         // lines that open with it
};
constexpr FirstMove FirstMoves[] = {
    {"d2d4", {11, 27}, 9},
    {"e2e4", {12, 28}, 12},
    {"g1f3", {6, 21}, 2},
};

int firstMoveIndex(Move m) {
    for (int i = 0; i < 3; ++i)
        if (FirstMoves[i].stored == m) return i;
    return -1;
}

// The engine playing White sees the start position as the same board, so
// the book's answer there is its first move.
TEST_F(BookTest, WhiteOpensWithTheLinesFirstMovesInTheirProportions) {
    // The lines themselves: 9, 12 and 2 of them open with the three moves.
    int opening[3] = {0, 0, 0};
    for (const char* text : BookLineTexts) {
        const Move first = moveOf(text);
        const int i = firstMoveIndex(Move{mirrorRank(first.from), mirrorRank(first.to)});
        ASSERT_GE(i, 0) << text;
        ++opening[i];
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(opening[i], FirstMoves[i].lines) << FirstMoves[i].text;

    // Over builds with different keys the stored pass is about evenly spread
    // over the 23 lines, so the three moves come out near 9 : 12 : 2. Each
    // tally is binomial with N = 2000 and p = 9/23, 12/23, 2/23 (standard
    // deviations about 22, 22 and 13); the band is six of them either side of
    // the mean, which a correct book leaves with a chance below 1e-8 per
    // tally. The seeds are fixed, so a given C library gives the same tallies
    // on every run. Keeping always the first or the last pass, or replacing
    // with a fixed chance, lands far outside.
    constexpr int Builds = 2000;
    constexpr double Band = 6.0;
    int tally[3] = {0, 0, 0};
    for (int seed = 1; seed <= Builds; ++seed) {
        initZobristWithSeed(seed);
        newGame();
        const int line = driverProbe();
        const int i = firstMoveIndex(Move{bookMoveFrom, bookMoveTo});
        ASSERT_GE(i, 0) << "seed " << seed << ": " << textOf(Move{bookMoveFrom, bookMoveTo});
        ASSERT_TRUE(line >= 1 && line <= BookLineCount) << "seed " << seed;
        // The stored move is the one of the line the entry names.
        ASSERT_EQ(std::string(BookLineTexts[line - 1], 4), FirstMoves[i].text) << "seed " << seed;
        ++tally[i];
    }
    for (int i = 0; i < 3; ++i) {
        const double p = static_cast<double>(FirstMoves[i].lines) / BookLineCount;
        const double mean = Builds * p;
        const double sigma = std::sqrt(Builds * p * (1 - p));
        EXPECT_NEAR(tally[i], mean, Band * sigma) << FirstMoves[i].text;
    }
}

struct BlackCase {
    const char* played;
    std::set<std::string> answers;  // empty: out of the book
};

TEST_F(BookTest, AsBlackTheBookAnswersWithTheLinesReplies) {
    const BlackCase cases[] = {
        {"e2e4", {"e7e5", "d7d6"}},
        {"d2d4", {"g8f6", "d7d5"}},
        // The end of line 15, continued by lines 1 and 19.
        {"d2d4 d7d5 c2c4", {"e7e5", "c7c6"}},
        // The end of line 4, which no longer line continues.
        {"e2e4 e7e5 f1c4", {}},
    };
    for (const BlackCase& c : cases) {
        setUpBoard();
        playLine(c.played);
        const int line = driverProbe();
        if (c.answers.empty()) {
            EXPECT_EQ(line, NotInBook) << c.played;
            EXPECT_EQ(bookMoveFrom, 0) << c.played;
        } else {
            EXPECT_EQ(c.answers.count(textOf(Move{bookMoveFrom, bookMoveTo})), 1u)
                << c.played << ": " << textOf(Move{bookMoveFrom, bookMoveTo});
        }
    }
}

TEST_F(BookTest, PositionAfterE4IsFoundOnlyWithItsEnPassantSquare) {
    playLine("e2e4");
    ASSERT_EQ(enPassantSquare(), 44);
    EXPECT_NE(driverProbe(), NotInBook);
    clearEnPassantSquare();
    EXPECT_EQ(driverProbe(), NotInBook);
    EXPECT_EQ(bookMoveFrom, 0);
    setEnPassantSquare(44);
    EXPECT_NE(driverProbe(), NotInBook);
}

// The search's own probe never takes a value from a book entry but tries its
// move first.
TEST_F(BookTest, SearchProbeOffersTheBookMoveFirst) {
    playLine("e2e4");
    driverProbe();
    const Move bookMove{bookMoveFrom, bookMoveTo};
    constexpr int Depth = 3;
    resetSearchFrame(Depth);
    currentDepth = Depth;
    const ProbeResult probed =
        probeEntry(EngineSide, nodeHash[Depth], 1, -WindowLimit, WindowLimit, Depth);
    EXPECT_EQ(probed.score, AbandonedScore);
    EXPECT_EQ((Move{probed.moveFrom, probed.moveTo}), bookMove);
    EXPECT_NE(driverProbe(), NotInBook);
}

struct StoreCase {
    const char* name;
    Side half;
    bool samePosition;  // else another position of the same slot
    int depth;
    bool removes;
};

TEST_F(BookTest, AnyStoreIntoTheBookSlotOfTheEngineHalfRemovesTheEntry) {
    const StoreCase cases[] = {
        {"search entry of the same position", EngineSide, true, 1, true},
        {"search entry of another position in the slot", EngineSide, false, 4, true},
        {"same position in the human's half", HumanSide, true, 1, false},
    };
    for (const StoreCase& c : cases) {
        newGame();
        playLine("e2e4");
        ASSERT_NE(driverProbe(), NotInBook) << c.name;
        const PositionHash hash = nodeHash[0];
        const PositionHash stored = c.samePosition ? hash : hash + TableEntries;
        storeEntry(c.half, stored, c.depth, 7, boundLower, 12, 28);
        EXPECT_EQ(probeBook(hash, BookProbeCount) != NotInBook, !c.removes) << c.name;
    }
}

// The driver's book step: each hit pauses three seconds, so only two here.
class BookDriverTest : public BookTest {
protected:
    void SetUp() override {
        BookTest::SetUp();
        bookEnabled = 1;
    }
    void TearDown() override { bookEnabled = 0; }
};

constexpr int UntouchedDepth = 7;
constexpr int UntouchedAlpha = 99999;  // outside every search result

TEST_F(BookDriverTest, EngineAsWhitePlaysItsFirstMoveFromTheBookWithoutSearching) {
    setHumanIsBlack(1);
    newGame();
    rootDepth = UntouchedDepth;
    lastAlpha = UntouchedAlpha;
    nodeCount = 0;
    chooseEngineMove();
    EXPECT_GE(firstMoveIndex(Move{engineMoveFrom(), engineMoveTo()}), 0)
        << textOf(Move{engineMoveFrom(), engineMoveTo()});
    EXPECT_EQ(nodeCount, 0u);
    EXPECT_EQ(rootDepth, UntouchedDepth);
    EXPECT_EQ(lastAlpha, UntouchedAlpha);
}

TEST_F(BookDriverTest, EngineAsBlackAnswersE4FromTheBookThroughTheTurn) {
    // The turn's own rule tests make moves too, so the untouched search
    // figures are what shows that no search ran.
    rootDepth = UntouchedDepth;
    lastAlpha = UntouchedAlpha;
    const Outcome& result = playTurn(52, 36);
    const std::string reply = textOf(Move{engineMoveFrom(), engineMoveTo()});
    EXPECT_TRUE(reply == "e7e5" || reply == "d7d6") << reply;
    EXPECT_EQ(result.outcomeFrom, engineMoveFrom());
    EXPECT_EQ(result.outcomeTo, engineMoveTo());
    EXPECT_EQ(kindAt(engineMoveTo()), Pawn);
    EXPECT_EQ(sideAt(engineMoveTo()), EngineSide);
    EXPECT_EQ(rootDepth, UntouchedDepth);
    EXPECT_EQ(lastAlpha, UntouchedAlpha);
}

// Out of the book, or with the book entry overwritten, the driver searches at
// once (a fixed-depth search here, so that it is short).
TEST_F(BookDriverTest, WithoutABookEntryTheDriverSearches) {
    struct Case {
        const char* played;
        bool overwrite;
    };
    const Case cases[] = {{"e2e4 e7e5 f1c4", false}, {"e2e4", true}};
    iterativeDeepeningEnabled = 0;
    searchDepth = 3;
    for (const Case& c : cases) {
        newGame();
        playLine(c.played);
        if (c.overwrite) {
            ASSERT_NE(driverProbe(), NotInBook) << c.played;
            storeEntry(EngineSide, nodeHash[0], 1, 0, boundExact, NoSquare, NoSquare);
        }
        rootDepth = UntouchedDepth;
        lastAlpha = UntouchedAlpha;
        nodeCount = 0;
        chooseEngineMove();
        EXPECT_GT(nodeCount, 0u) << c.played;
        EXPECT_EQ(rootDepth, 3) << c.played;
        EXPECT_NE(lastAlpha, UntouchedAlpha) << c.played;
        ASSERT_GE(engineMoveFrom(), 0) << c.played;
        EXPECT_EQ(sideAt(engineMoveFrom()), EngineSide) << c.played;
    }
}

}  // namespace
}  // namespace osprey
