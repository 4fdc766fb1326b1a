// The search's make, unmake and null move against values recomputed from
// scratch: along random legal lines (null moves mixed in) every child slot's
// score, hash, kings' and sides' squares must equal those recomputed from the
// Board it stands for, and every take-back must give back the Board it found.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>

#include <gtest/gtest.h>

#include "board/board.h"
#include "common/fen.h"
#include "eval/eval.h"
#include "hash/zobrist.h"
#include "movegen/movegen.h"
#include "movegen/tables.h"
#include "search/alphabeta.h"
#include "search/frame.h"
#include "search/makemove.h"

namespace osprey {
namespace {

// Seed for the zobrist keys; the hashes kept by make and those from boardHash both use these keys.
constexpr int TestSeed = 11;
// Fixed walk seed so every run plays the same lines.
constexpr unsigned WalkSeed = 20240601u;
// Walks start in the top slot and count down, each ply moving into slot d - 1.
constexpr int RootSlot = DepthSlots - 1;
constexpr int WalksPerPosition = 40;
constexpr unsigned NullMoveOdds = 8;  // about one ply in eight is a pass
// Two rows of 8 squares: the distance a pawn's double step covers.
constexpr int DoubleStep = 16;

// Everything make and unmake may touch: the squares and the whole frame.
struct Snapshot {
    Board position;
    int depth;
    int score[DepthSlots];
    PositionHash hash[DepthSlots];
    int enPassant[DepthSlots];
    int captured[DepthSlots];
    int cursor[DepthSlots];
    // Row 0 copies firstFrom and row 1 firstTo.
    int first[2][DepthSlots];
    int legal[DepthSlots];
};

// Copies the Board and every per-depth array, so a later sameSnapshot shows exactly what a make or
// take-back changed.
Snapshot takeSnapshot() {
    Snapshot s;
    s.position = board;
    s.depth = currentDepth;
    std::copy(nodeScore, nodeScore + DepthSlots, s.score);
    std::copy(nodeHash, nodeHash + DepthSlots, s.hash);
    std::copy(nodeEnPassant, nodeEnPassant + DepthSlots, s.enPassant);
    std::copy(capturedKind, capturedKind + DepthSlots, s.captured);
    std::copy(moveCursor, moveCursor + DepthSlots, s.cursor);
    std::copy(firstFrom, firstFrom + DepthSlots, s.first[0]);
    std::copy(firstTo, firstTo + DepthSlots, s.first[1]);
    std::copy(hasLegalMove, hasLegalMove + DepthSlots, s.legal);
    return s;
}

template <typename T, int N>
bool sameArray(const T (&a)[N], const T (&b)[N]) {
    return std::equal(a, a + N, b);
}

bool sameSquares(const Board& a, const Board& b) {
    // Compares only the kind and side of each square; sameSnapshot compares the whole Board
    // bytewise.
    return std::memcmp(a.pieceKind, b.pieceKind, sizeof a.pieceKind) == 0 &&
           std::memcmp(a.pieceSide, b.pieceSide, sizeof a.pieceSide) == 0;
}

bool sameSnapshot(const Snapshot& a, const Snapshot& b) {
    return std::memcmp(&a.position, &b.position, sizeof(Board)) == 0 && a.depth == b.depth &&
           sameArray(a.score, b.score) && sameArray(a.hash, b.hash) &&
           sameArray(a.enPassant, b.enPassant) && sameArray(a.captured, b.captured) &&
           sameArray(a.cursor, b.cursor) && sameArray(a.first[0], b.first[0]) &&
           sameArray(a.first[1], b.first[1]) && sameArray(a.legal, b.legal);
}

// The score of the Board seen from mover, the side that has just moved.
int scoreFor(Side mover) {
    const int full = fullScore();
    // fullScore is taken as side 0's view and negated for side 1.
    return mover == 0 ? full : -full;
}

// The hash from scratch of the Board with the given en passant square (any
// negative value meaning none).
PositionHash hashWith(int enPassant) {
    // Sets the en passant square only for the hash and puts the old one back, so the Board is left
    // as found.
    const Square saved = enPassantSquare();
    setEnPassantSquare(enPassant >= 0 ? enPassant : NoSquare);
    const PositionHash hash = boardHash();
    setEnPassantSquare(saved);
    return hash;
}

// Rows 0 and 7 with 8 squares each: 0 to 7 and 56 to 63.
bool isPromotionRow(Square s) { return s < 8 || s > 55; }

// Loads fen into slot root with the root score from the view of the side
// that is not to move, whichever side that is.
Side loadRoot(const char* fen, int root) {
    Side side = 0;
    EXPECT_TRUE(loadFen(fen, &side)) << fen;
    resetSearchFrame(root);
    // Example: a root score s from side 0's view becomes -s, the view of side 1, which is not to
    // move.
    if (side == 0) nodeScore[root] = -nodeScore[root];  // the reset assumes side 1 to move
    currentDepth = root;
    return side;
}

// Index of the move (from, to) in the list of depth, or -1.
int findMove(int depth, Square from, Square to) {
    // Scans until the list's terminator; for en passant the list's to is the captured pawn's
    // square, as the test below shows.
    for (int i = 0; listFrom[depth][i] != ListEnd; ++i) {
        if (listFrom[depth][i] == from && listTo[depth][i] == to) return i;
    }
    return -1;
}

class IncrementalMake : public ::testing::Test {
protected:
    // Builds the tables once for the whole suite; every test loads its own position afterwards.
    static void SetUpTestSuite() {
        fillPieceKindTables();
        buildMoveTables();
        initZobristWithSeed(TestSeed);
        buildSquareTables();
    }
};

// ---- Random walks ----

struct WalkStats {
    // Counts of what the walks met, compared with minimums at the end of the random test.
    int chosenPlies = 0;
    int nullMoves = 0;
    int movesChecked = 0;
    int captures = 0;
    int enPassants = 0;
    int promotions = 0;
    int doubleSteps = 0;
    int lastPlyMoves = 0;
};

// Checks slot d - 1 and the parent slot right after makeMove at depth d >= 2.
void checkChild(int d, Side mover, const Board& before, const Snapshot& parent, Square from,
                Square to, int special, WalkStats* stats) {
    ++stats->movesChecked;
    if (before.pieceSide[to] != NoSide) ++stats->captures;
    // A negative special marks an en passant capture, holding minus the landing square.
    if (special < 0) ++stats->enPassants;
    if (special == SpecialPromotion) ++stats->promotions;

    // Only a pawn moving 16 squares sets en passant, on the square it passed: 12 to 28 gives 20.
    const bool doubleStep = before.pieceKind[from] == Pawn && std::abs(to - from) == DoubleStep;
    if (doubleStep) {
        ++stats->doubleSteps;
        EXPECT_EQ(nodeEnPassant[d - 1], (from + to) / 2) << "double step " << from << "-" << to;
    } else {
        EXPECT_LT(nodeEnPassant[d - 1], 0) << "move " << from << "-" << to;
    }
    EXPECT_EQ(nodeScore[d - 1], scoreFor(mover)) << "score after " << from << "-" << to
                                                 << " special " << special << " at depth " << d;
    // The kept hash must equal the one from scratch with the child's own en passant square, so a
    // missing key for the new square or for the lapsed old one shows here.
    EXPECT_EQ(nodeHash[d - 1], hashWith(nodeEnPassant[d - 1]))
        << "hash after " << from << "-" << to << " special " << special << " at depth " << d;
    EXPECT_EQ(nodeKings[d - 1], kingSquares()) << "kings after " << from << "-" << to;
    EXPECT_EQ(nodeSides[d - 1][HumanSide], sideSquares(HumanSide)) << "after " << from << "-" << to;
    EXPECT_EQ(nodeSides[d - 1][EngineSide], sideSquares(EngineSide)) << "after " << from << "-" << to;
    // For en passant, to is the captured pawn's square, so that pawn counts as the captured piece;
    // -1 for an empty target.
    EXPECT_EQ(capturedKind[d], before.pieceSide[to] == NoSide ? -1 : before.pieceKind[to]);
    // The make must not write into the parent's slot.
    EXPECT_EQ(nodeScore[d], parent.score[d]) << "the parent's slot is the parent's";
    EXPECT_EQ(nodeHash[d], parent.hash[d]);
    EXPECT_EQ(nodeEnPassant[d], parent.enPassant[d]);
}

// The score of the Board after a plain move from -> to by mover, taking
// what stands on to and promoting a pawn on the last row: what the last ply
// computes without touching the Board (which sees an en passant capture as a
// capture on the captured pawn's square).
int scoreAfterPlainMove(Side mover, Square from, Square to) {
    // Saves and restores the whole Board, so the trial placement leaves no trace.
    const Board saved = board;
    const PieceKind kind = kindAt(from);
    // A pawn reaching row 0 or 7 is scored as a queen.
    putPiece(to, mover, kind == Pawn && isPromotionRow(to) ? Queen : kind);
    clearSquare(from);
    const int score = scoreFor(mover);
    board = saved;
    return score;
}

// At the last ply a make writes nodeScore[0] and capturedKind[1] and nothing
// else, and the take-back only advances the cursor.
void checkLastPly(Side side, WalkStats* stats) {
    currentDepth = 1;
    generateMoves(side, NoSquare, NoSquare);
    for (;;) {
        const Snapshot before = takeSnapshot();
        const Square from = currentFrom();
        const Square to = currentTo();
        // At the terminator makeMove returns 0 and must change nothing.
        if (from == ListEnd) {
            EXPECT_EQ(makeMove(), 0);
            EXPECT_TRUE(sameSnapshot(takeSnapshot(), before)) << "make at the end of the list";
            return;
        }
        ASSERT_EQ(makeMove(), 1);
        ++stats->lastPlyMoves;
        Snapshot made = takeSnapshot();
        EXPECT_EQ(made.score[0], scoreAfterPlainMove(side, from, to))
            << "last-ply score of " << from << "-" << to;
        EXPECT_EQ(made.captured[1], before.position.pieceSide[to] == NoSide ? -1
                                                                            : before.position.pieceKind[to]);
        // The two fields a last-ply make may write are reset to their old values, so any other
        // change fails the comparison.
        made.score[0] = before.score[0];
        made.captured[1] = before.captured[1];
        EXPECT_TRUE(sameSnapshot(made, before)) << "last-ply make of " << from << "-" << to
                                                << " touched more than nodeScore[0], capturedKind[1]";
        unmakeMove();
        Snapshot undone = takeSnapshot();
        // Each take-back moves the cursor on by one, which is how the loop reaches the next move.
        EXPECT_EQ(undone.cursor[1], before.cursor[1] + 1);
        undone.cursor[1] = before.cursor[1];
        undone.score[0] = before.score[0];
        undone.captured[1] = before.captured[1];
        EXPECT_TRUE(sameSnapshot(undone, before)) << "last-ply take-back of " << from << "-" << to;
        // One failure stops the loop so it does not repeat for every later move.
        if (::testing::Test::HasFailure()) return;
    }
}

// One random line from the Board (side 1 to move) down to slot 1, checking
// every move of every node on the way, then taken back to the root.
void walk(std::mt19937* rng, WalkStats* stats) {
    // Resetting the frame fills the root slot from the Board; each value is checked against its
    // from-scratch form before the walk relies on it.
    resetSearchFrame(RootSlot);
    EXPECT_EQ(nodeScore[RootSlot], fullScore());
    EXPECT_EQ(nodeHash[RootSlot], boardHash());
    EXPECT_EQ(nodeKings[RootSlot], kingSquares());
    EXPECT_EQ(nodeSides[RootSlot][HumanSide], sideSquares(HumanSide));
    EXPECT_EQ(nodeSides[RootSlot][EngineSide], sideSquares(EngineSide));
    // before[d] is the Board at each slot, for the take-back checks; passed[d] marks a null move
    // there, which the unwind skips.
    Board before[DepthSlots];
    bool passed[DepthSlots] = {};
    Side side = EngineSide;
    int d = RootSlot;
    for (; d >= 2; --d) {
        currentDepth = d;
        before[d] = board;
        // Passes only when side is not in check.
        if ((*rng)() % NullMoveOdds == 0 && inCheck(side) == 0) {
            makeNullMove(d - 1);
            // A pass keeps the position, so the child's score is the parent's seen from the other
            // side, and the en passant square lapses.
            EXPECT_EQ(nodeScore[d - 1], -nodeScore[d]);
            EXPECT_EQ(nodeScore[d - 1], scoreFor(side));
            EXPECT_EQ(nodeEnPassant[d - 1], -1);
            EXPECT_EQ(nodeHash[d - 1], hashWith(NoSquare)) << "null move at depth " << d;
            EXPECT_EQ(nodeKings[d - 1], nodeKings[d]);
            EXPECT_EQ(nodeSides[d - 1][HumanSide], nodeSides[d][HumanSide]);
            EXPECT_EQ(nodeSides[d - 1][EngineSide], nodeSides[d][EngineSide]);
            EXPECT_TRUE(sameSquares(board, before[d]));
            passed[d] = true;
            ++stats->nullMoves;
            side = otherSide(side);
            continue;
        }
        passed[d] = false;
        // The parent snapshot is taken after generation and before any move is tried, so
        // checkChild can see the parent slot unchanged.
        generateMoves(side, NoSquare, NoSquare);
        const Snapshot parent = takeSnapshot();
        int legal[MaxMoves];
        int legalCount = 0;
        for (;;) {
            // The index is read before makeMove because the take-back advances the cursor past it.
            const int index = moveCursor[d];
            const Square from = currentFrom();
            const Square to = currentTo();
            const int special = currentSpecial();
            // makeMove returns 0 at the list's terminator.
            if (makeMove() == 0) break;
            EXPECT_TRUE(boardIsConsistent()) << "after " << from << "-" << to;
            checkChild(d, side, before[d], parent, from, to, special, stats);
            // The list may hold moves that leave side's own king attacked; only moves after which
            // side is not in check count as legal.
            if (inCheck(side) == 0) legal[legalCount++] = index;
            EXPECT_EQ(currentDepth, d);
            unmakeMove();
            EXPECT_TRUE(boardIsConsistent()) << "take-back of " << from << "-" << to;
            EXPECT_TRUE(sameSquares(board, before[d])) << "take-back of " << from << "-" << to
                                                       << " special " << special;
            if (::testing::Test::HasFailure()) return;
        }
        if (legalCount == 0) break;  // mate or stalemate ends the line here
        // Points the cursor back at a random legal move so the next makeMove plays it.
        moveCursor[d] = legal[(*rng)() % static_cast<unsigned>(legalCount)];
        ASSERT_EQ(makeMove(), 1);
        ASSERT_TRUE(boardIsConsistent()) << "after the chosen move at depth " << d;
        ++stats->chosenPlies;
        side = otherSide(side);
    }
    // d reaches 1 only when the line was not cut short by mate or stalemate; the last ply is
    // checked from there.
    if (d == 1) checkLastPly(side, stats);
    // Unwinds from the slot above where the line stopped up to the root; a pass changed no square,
    // so there is nothing to take back.
    for (int s = d + 1; s <= RootSlot; ++s) {
        currentDepth = s;
        if (passed[s]) continue;
        unmakeMove();
        EXPECT_TRUE(sameSquares(board, before[s])) << "take-back at depth " << s;
    }
}

TEST_F(IncrementalMake, RandomLinesMatchScoreAndHashFromScratch) {
    const char* positions[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
        "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "4k3/1P3p2/8/2pP2P1/1pP5/8/5p2/K7 b - - 0 1",
    };
    std::mt19937 rng(WalkSeed);
    WalkStats stats;
    for (const char* fen : positions) {
        ASSERT_TRUE(loadFenForEngine(fen)) << fen;
        const Board loaded = board;
        for (int i = 0; i < WalksPerPosition; ++i) {
            walk(&rng, &stats);
            ASSERT_FALSE(HasFailure()) << "walk " << i << " from " << fen;
            // Each of the forty walks must return the Board to the loaded squares, so no take-back
            // drifts from one walk to the next.
            ASSERT_TRUE(sameSquares(board, loaded)) << "walk " << i << " from " << fen;
        }
    }
    // The lines must have met every kind of move the make step treats apart.
    EXPECT_GT(stats.chosenPlies, 3000);
    EXPECT_GT(stats.nullMoves, 100);
    EXPECT_GT(stats.captures, 1000);
    EXPECT_GT(stats.enPassants, 10);
    EXPECT_GT(stats.promotions, 100);
    EXPECT_GT(stats.doubleSteps, 100);
    EXPECT_GT(stats.lastPlyMoves, 1000);
}

// ---- Edge cases of make and unmake ----

TEST_F(IncrementalMake, EnPassantMovesThePawnPastTheCapturedOne) {
    struct Case {
        const char* fen;
        // from is the pawn's square, captured the enemy pawn's square (the list's to) and landing
        // the en passant square.
        Square from, captured, landing;
    };
    const Case cases[] = {
        {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", 36, 35, 43},  // side 1: e4xd3
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 28, 27, 19},  // side 0: e5xd6
    };
    constexpr int Root = 3;
    for (const Case& c : cases) {
        const Side side = loadRoot(c.fen, Root);
        ASSERT_EQ(nodeEnPassant[Root], c.landing);
        generateMoves(side, NoSquare, NoSquare);
        const int index = findMove(Root, c.from, c.captured);
        ASSERT_GE(index, 0) << c.fen;
        // The en passant move carries minus its landing square, here -43 for e4xd3.
        EXPECT_EQ(listSpecial[Root][index], -c.landing);
        moveCursor[Root] = index;
        const Board before = board;
        ASSERT_EQ(makeMove(), 1);
        // The pawn ends on the landing square while the captured square is emptied, unlike a plain
        // capture.
        EXPECT_EQ(kindAt(c.landing), Pawn);
        EXPECT_EQ(sideAt(c.landing), side);
        EXPECT_EQ(sideAt(c.captured), NoSide);
        EXPECT_EQ(kindAt(c.captured), Empty);
        EXPECT_EQ(sideAt(c.from), NoSide);
        EXPECT_EQ(capturedKind[Root], Pawn);
        // The capture sets no new en passant square.
        EXPECT_LT(nodeEnPassant[Root - 1], 0);
        EXPECT_EQ(nodeScore[Root - 1], scoreFor(side));
        EXPECT_EQ(nodeHash[Root - 1], hashWith(NoSquare)) << "the parent's en passant key lapses";
        unmakeMove();
        EXPECT_EQ(sideAt(c.captured), otherSide(side));
        EXPECT_EQ(kindAt(c.captured), Pawn);
        EXPECT_EQ(sideAt(c.from), side);
        EXPECT_EQ(sideAt(c.landing), NoSide);
        EXPECT_TRUE(sameSquares(board, before));
        // The take-back leaves the cursor on the next move.
        EXPECT_EQ(moveCursor[Root], index + 1);
    }
}

TEST_F(IncrementalMake, PromotionMakesAQueenAndTakesItBack) {
    struct Case {
        const char* fen;
        Square pawn;
        Square targets[3];  // capture left, push, capture right
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/1p6/R1N1K3 b - - 0 1", 49, {56, 57, 58}},  // side 1
        {"r1n1k3/1P6/8/8/8/8/8/4K3 w - - 0 1", 9, {0, 1, 2}},      // side 0
    };
    constexpr int Root = 2;
    for (const Case& c : cases) {
        const Side side = loadRoot(c.fen, Root);
        generateMoves(side, NoSquare, NoSquare);
        for (Square to : c.targets) {
            const int index = findMove(Root, c.pawn, to);
            ASSERT_GE(index, 0) << c.fen << " " << to;
            EXPECT_EQ(listSpecial[Root][index], SpecialPromotion);
            moveCursor[Root] = index;
            const Board before = board;
            ASSERT_EQ(makeMove(), 1);
            // Every promotion here becomes a queen.
            EXPECT_EQ(kindAt(to), Queen);
            EXPECT_EQ(sideAt(to), side);
            EXPECT_EQ(sideAt(c.pawn), NoSide);
            EXPECT_EQ(nodeScore[Root - 1], scoreFor(side)) << c.fen << " to " << to;
            EXPECT_EQ(nodeHash[Root - 1], hashWith(NoSquare)) << c.fen << " to " << to;
            unmakeMove();
            EXPECT_EQ(kindAt(c.pawn), Pawn);
            EXPECT_EQ(sideAt(c.pawn), side);
            // The take-back restores whatever stood on the target: a rook, nothing or a knight.
            EXPECT_EQ(kindAt(to), before.pieceKind[to]);
            EXPECT_EQ(sideAt(to), before.pieceSide[to]);
            EXPECT_TRUE(sameSquares(board, before));
        }
    }
}

TEST_F(IncrementalMake, NullMoveDropsTheEnPassantSquare) {
    constexpr int Root = 5;
    constexpr int Target = 2;
    constexpr Square EnPassant = 43;  // d3
    loadRoot("4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", Root);
    ASSERT_EQ(nodeEnPassant[Root], EnPassant);
    nodeScore[Root] = 17;  // any score: the pass only changes the point of view
    const Snapshot before = takeSnapshot();
    makeNullMove(Target);
    EXPECT_EQ(nodeEnPassant[Target], -1);
    EXPECT_EQ(nodeScore[Target], -17);
    // The pass only removes the d3 key, so the two hashes differ by exactly enPassantKey(43).
    EXPECT_EQ(nodeHash[Target], before.hash[Root] ^ enPassantKey(EnPassant));
    EXPECT_EQ(nodeHash[Target], hashWith(NoSquare));
    Snapshot after = takeSnapshot();
    // Only the target slot's three fields may change; currentDepth and slot Root must match.
    after.score[Target] = before.score[Target];
    after.hash[Target] = before.hash[Target];
    after.enPassant[Target] = before.enPassant[Target];
    EXPECT_TRUE(sameSnapshot(after, before)) << "a pass writes its target slot only";
}

TEST_F(IncrementalMake, MakeAtTheEndOfTheListChangesNothing) {
    constexpr int Root = 3;
    const Side side = loadRoot("8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", Root);
    generateMoves(side, NoSquare, NoSquare);
    while (listFrom[Root][moveCursor[Root]] != ListEnd) ++moveCursor[Root];
    const Snapshot before = takeSnapshot();
    // Past the last move makeMove returns 0 and leaves the Board, the depth and every slot as they
    // were.
    EXPECT_EQ(makeMove(), 0);
    EXPECT_TRUE(sameSnapshot(takeSnapshot(), before));
}

}  // namespace
}  // namespace osprey
