// The game record against positions worked out by hand: move sequences from
// a FEN reach the FEN written down for them, and the Board the record lays
// out counts the same perft as that FEN loaded afresh. Illegal moves change
// nothing, taking back restores earlier positions exactly, and the layout
// follows the engine's colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>

#include "board/board.h"
#include "board/square.h"
#include "common/fen.h"
#include "eval/eval.h"
#include "game/fen.h"
#include "session/movetext.h"
#include "session/record.h"
#include "hash/zobrist.h"
#include "movegen/tables.h"
#include "perft/perft.h"

namespace osprey {
namespace {

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* AfterE4Fen = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
constexpr const char* CastlingFen = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1";
constexpr const char* BlackCastlingFen = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 3 7";
// White's a7 pawn can step to a8 or take the knight on b8, and black's h2 pawn can step to h1 or
// take the knight on g1, so one FEN serves every promotion and capture-promotion.
constexpr const char* PromotionFen = "1n6/P5k1/8/8/8/8/7p/4K1N1 w - - 0 1";
// Depth 3 counts replies and replies to them, enough to expose a wrong castling right or en
// passant square in the laid-out Board, while keeping each perft small.
constexpr int PerftDepth = 3;

std::string currentFen() {
    char out[FenBufferSize];
    writeFen(gameRecord.current, out);
    return out;
}

std::string colourName(Colour c) { return c == White ? "EngineWhite" : "EngineBlack"; }

// The whole object is compared byte for byte, so every field of the two Boards must match, not
// just the pieces.
bool sameBoard(const Board& a, const Board& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class RecordTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test. readFen, the move reader and perft use these
    // tables, and the fixed seed gives the same Zobrist keys in every run.
    static void SetUpTestSuite() {
        initZobristWithSeed(5);
        buildMoveTables();
        fillPieceKindTables();
        buildSquareTables();
    }
    // The ASSERT inside a void helper only leaves the helper, so an unreadable FEN is reported but
    // the calling test goes on.
    static void startFrom(const char* fen, Colour engineColour) {
        Position p{};
        ASSERT_EQ(readFen(fen, &p), nullptr) << fen;
        startRecord(p, engineColour);
    }
    // A text that does not parse counts as a refused move, and playGameMove is then never called.
    static bool play(const std::string& text) {
        GameMove move{};
        return readMoveText(text, &move) && playGameMove(move);
    }
    // Plays the moves, separated by spaces; returns how many were played.
    static int playAll(const char* moves) {
        // Every token is counted, refused or not: "e1g1 e8c8" gives 2 either way. The moveCount
        // check in the sequence test therefore also catches a refusal.
        std::istringstream in(moves);
        std::string text;
        int played = 0;
        while (in >> text) {
            EXPECT_TRUE(play(text)) << text << " after " << played << " moves";
            ++played;
        }
        return played;
    }
};

// ---------------------------------------------------------------------------
// Move sequences from a FEN to a hand-written FEN.

struct SequenceCase {
    const char* name;
    const char* start;
    const char* moves;
    const char* expected;
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class RecordSequence : public RecordTest,
                       public ::testing::WithParamInterface<std::tuple<SequenceCase, Colour>> {};

// Plays each case from its start FEN and compares the record's FEN with the hand-written one. It
// then checks that the Board laid out from the record equals the one loaded from that FEN and
// counts the same perft.
TEST_P(RecordSequence, ReachesTheHandWrittenPositionAndItsPerft) {
    const auto& [c, engineColour] = GetParam();
    startFrom(c.start, engineColour);
    const int played = playAll(c.moves);
    EXPECT_EQ(gameRecord.moveCount, played);
    EXPECT_EQ(currentFen(), c.expected);

    // The record's Board and the FEN's, both with the side to move as the engine.
    setEngineColour(gameRecord.current.toMove);
    // A copy is needed because loadFenForEngine overwrites the global board.
    const Board laidOut = board;
    const std::uint64_t viaRecord = perft(EngineSide, PerftDepth);
    EXPECT_GT(viaRecord, 0u);
    ASSERT_TRUE(loadFenForEngine(c.expected));
    EXPECT_TRUE(sameBoard(laidOut, board));
    EXPECT_EQ(perft(EngineSide, PerftDepth), viaRecord);
}

// Each case runs once per engine colour, so these 21 cases give 42 tests. The counters follow the
// rules: from BlackCastlingFen, with counters 3 and 7, black's e8g8 gives 4 and 8. From
// CastlingFen, white's e1g1 gives 1 and 1, since the full-move number rises only after black
// moves.
const SequenceCase sequenceCases[] = {
    {"WhiteCastlesKingSide", CastlingFen, "e1g1", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R4RK1 b kq - 1 1"},
    {"WhiteCastlesQueenSide", CastlingFen, "e1c1", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/2KR3R b kq - 1 1"},
    {"BlackCastlesKingSide", BlackCastlingFen, "e8g8", "r4rk1/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQ - 4 8"},
    {"BlackCastlesQueenSide", BlackCastlingFen, "e8c8", "2kr3r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQ - 4 8"},
    {"BothCastle", CastlingFen, "e1g1 e8c8", "2kr3r/pppppppp/8/8/8/8/PPPPPPPP/R4RK1 w - - 2 2"},
    // Only the squares the king stands on, crosses and reaches must be safe.
    {"WhiteCastlesQueenSidePastAnAttackedB1", "4k3/1r6/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1",
     "4k3/1r6/8/8/8/8/8/2KR3R b - - 1 1"},
    {"BlackCastlesQueenSidePastAnAttackedB8", "r3k2r/8/8/8/8/8/8/1R2K3 b kq - 0 1", "e8c8",
     "2kr3r/8/8/8/8/8/8/1R2K3 w - - 1 2"},
    {"RooksLeaveTheirCorners", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h2 a8a7",
     "4k2r/r7/8/8/8/8/7R/R3K3 w Qk - 2 2"},
    {"RooksCapturedOnTheirCorners", "r3k2r/8/8/8/8/1n6/1B6/R3K2R w KQkq - 0 1", "b2h8 b3a1",
     "r3k2B/8/8/8/8/8/8/n3K2R w Kq - 0 2"},
    {"DoubleStepsSetTheEnPassantSquare", StartFen, "e2e4 c7c5",
     "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2"},
    {"WhiteTakesEnPassant", StartFen, "e2e4 a7a6 e4e5 d7d5 e5d6",
     "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3"},
    {"BlackTakesEnPassant", StartFen, "g1f3 d7d5 f3g1 d5d4 e2e4 d4e3",
     "rnbqkbnr/ppp1pppp/8/8/8/4p3/PPPP1PPP/RNBQKBNR w KQkq - 0 4"},
    {"PromoteToQueens", PromotionFen, "a7a8q h2h1q", "Qn6/6k1/8/8/8/8/8/4K1Nq w - - 0 2"},
    {"PromoteWithoutALetterToQueens", PromotionFen, "a7a8 h2h1", "Qn6/6k1/8/8/8/8/8/4K1Nq w - - 0 2"},
    {"PromoteToRooks", PromotionFen, "a7a8r h2h1r", "Rn6/6k1/8/8/8/8/8/4K1Nr w - - 0 2"},
    {"PromoteToBishops", PromotionFen, "a7a8b h2h1b", "Bn6/6k1/8/8/8/8/8/4K1Nb w - - 0 2"},
    {"PromoteToKnights", PromotionFen, "a7a8n h2h1n", "Nn6/6k1/8/8/8/8/8/4K1Nn w - - 0 2"},
    {"CapturePromoteToKnightAndRook", PromotionFen, "a7b8n h2g1r", "1N6/6k1/8/8/8/8/8/4K1r1 w - - 0 2"},
    {"CapturePromoteToQueenAndBishop", PromotionFen, "a7b8q h2g1b", "1Q6/6k1/8/8/8/8/8/4K1b1 w - - 0 2"},
    {"CapturePromoteToRookAndQueen", PromotionFen, "a7b8r h2g1q", "1R6/6k1/8/8/8/8/8/4K1q1 w - - 0 2"},
    {"CapturePromoteToBishopAndKnight", PromotionFen, "a7b8b h2g1n", "1B6/6k1/8/8/8/8/8/4K1n1 w - - 0 2"},
};

// Names join the case and the colour, e.g. "BothCastleEngineBlack".
INSTANTIATE_TEST_SUITE_P(Sequences, RecordSequence,
                         ::testing::Combine(::testing::ValuesIn(sequenceCases), ::testing::Values(White, Black)),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param).name) + colourName(std::get<1>(param.param));
                         });

// ---------------------------------------------------------------------------
// Illegal moves: refused, and the record and the Board stay as they were.

struct IllegalCase {
    const char* name;
    const char* fen;
    const char* move;
};

void PrintTo(const IllegalCase& c, std::ostream* os) { *os << c.name; }

class RecordIllegal : public RecordTest,
                      public ::testing::WithParamInterface<std::tuple<IllegalCase, Colour>> {};

// Each move is read successfully first, so a refusal comes from the legality check and not from
// the text reader.
TEST_P(RecordIllegal, IsRefusedAndChangesNothing) {
    const auto& [c, engineColour] = GetParam();
    startFrom(c.fen, engineColour);
    GameMove move{};
    ASSERT_TRUE(readMoveText(c.move, &move)) << c.move;
    const Board before = board;
    EXPECT_FALSE(isLegalGameMove(move));
    EXPECT_FALSE(playGameMove(move));
    EXPECT_EQ(gameRecord.moveCount, 0);
    // The whole FEN, counters included, must come back exactly as given, so writeFen has to
    // reproduce each of these start FENs.
    EXPECT_EQ(currentFen(), c.fen);
    EXPECT_TRUE(sameBoard(before, board));
}

// These 34 cases give 68 tests. In the en passant cases that expose the king, the capture takes
// both pawns off the king's rank and opens it to the rook.
const IllegalCase illegalCases[] = {
    {"WhiteKingIntoCheck", "4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1e2"},
    {"BlackKingIntoCheck", "4k3/3R4/8/8/8/8/8/4K3 b - - 0 1", "e8e7"},
    {"CastleKingSideOutOfCheck", "4k3/4r3/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1"},
    {"CastleQueenSideOutOfCheck", "4k3/4r3/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1"},
    {"CastleKingSideThroughCheck", "4k3/5r2/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1"},
    {"CastleQueenSideThroughCheck", "4k3/3r4/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1"},
    {"CastleThroughAPawnsCheck", "4k3/8/8/8/8/8/6p1/R3K2R w KQ - 0 1", "e1g1"},
    {"CastleKingSideIntoCheck", "4k3/6r1/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1"},
    {"CastleQueenSideIntoCheck", "4k3/2r5/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1"},
    {"BlackCastlesOutOfAKnightsCheck", "r3k2r/8/3N4/8/8/8/8/4K3 b kq - 0 1", "e8g8"},
    {"BlackCastlesKingSideThroughCheck", "r3k2r/8/8/8/8/8/8/4KR2 b kq - 0 1", "e8g8"},
    {"BlackCastlesQueenSideIntoCheck", "r3k2r/8/8/8/8/8/8/2R1K3 b kq - 0 1", "e8c8"},
    {"CastleQueenSideThroughAKnightOnB1", "r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", "e1c1"},
    {"CastleKingSideThroughABishop", "r3k2r/8/8/8/8/8/8/R3KB1R w KQkq - 0 1", "e1g1"},
    {"BlackCastlesQueenSideThroughAKnight", "rn2k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8"},
    {"CastleKingSideWithoutTheRight", "r3k2r/8/8/8/8/8/8/R3K2R w Qkq - 0 1", "e1g1"},
    {"BlackCastlesQueenSideWithoutTheRight", "r3k2r/8/8/8/8/8/8/R3K2R b KQk - 0 1", "e8c8"},
    {"PinnedWhiteKnight", "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "e2c3"},
    {"PinnedBlackKnight", "4k3/4n3/8/8/8/8/8/4RK2 b - - 0 1", "e7c6"},
    {"PawnPinnedOnADiagonal", "4k3/8/8/b7/8/8/3P4/4K3 w - - 0 1", "d2d4"},
    {"WhiteEnPassantWithoutTheSquare", "4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "e5d6"},
    {"BlackEnPassantWithoutTheSquare", "4k3/8/8/8/3Pp3/8/8/4K3 b - - 0 1", "e4d3"},
    {"WhiteEnPassantExposesTheKing", "8/8/8/K2pP2r/8/8/8/4k3 w - d6 0 1", "e5d6"},
    {"BlackEnPassantExposesTheKing", "4K3/8/8/8/R2Pp2k/8/8/8 b - d3 0 1", "e4d3"},
    {"BlackPieceWithWhiteToMove", StartFen, "e7e5"},
    {"WhitePieceWithBlackToMove", AfterE4Fen, "d2d4"},
    {"FromAnEmptySquare", StartFen, "e4e5"},
    {"PawnDiagonallyOntoAnEmptySquare", StartFen, "e2d3"},
    {"PromotionLetterOnAPawnStep", StartFen, "e2e4q"},
    {"PromotionLetterOnAKnightMove", StartFen, "g1f3n"},
    {"BlackPromotionLetterOnAPawnStep", AfterE4Fen, "e7e5r"},
    {"PromotionLetterOnARookReachingRank8", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8q"},
    {"WhiteSidewaysEnPassantStep", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d5"},
    {"BlackSidewaysEnPassantStep", "4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4d4"},
};

INSTANTIATE_TEST_SUITE_P(Moves, RecordIllegal,
                         ::testing::Combine(::testing::ValuesIn(illegalCases), ::testing::Values(White, Black)),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param).name) + colourName(std::get<1>(param.param));
                         });

// A pawn becomes a knight, bishop, rook or queen: no other piece kind passed
// in a GameMove makes the move legal.
TEST_F(RecordTest, PromotionToAnyOtherKindIsRefused) {
    // Pawn and King are real kinds that a pawn may not become, and 7 and -1 lie outside the kinds.
    for (PieceKind kind : {Pawn, King, PieceKind{7}, PieceKind{-1}}) {
        // Starting afresh on each pass keeps one refusal from affecting the next check.
        startFrom(PromotionFen, Black);
        const Board before = board;
        // The move is built directly, not read from text, so that any kind value can be passed.
        const GameMove move{squareFromText("a7"), squareFromText("a8"), kind};
        EXPECT_FALSE(isLegalGameMove(move)) << kind;
        EXPECT_FALSE(playGameMove(move)) << kind;
        EXPECT_EQ(currentFen(), PromotionFen);
        EXPECT_TRUE(sameBoard(before, board));
    }
}

// ---------------------------------------------------------------------------
// Taking moves back.

class RecordTakeBack : public RecordTest, public ::testing::WithParamInterface<Colour> {};

// A double step, an en passant capture, both castlings and a capturing
// promotion; each take-back must restore the FEN and the Board seen before.
TEST_P(RecordTakeBack, RestoresTheEarlierPositionsExactly) {
    // In order: a double step, black's en passant capture of it, white castling, black castling,
    // and white's b7 pawn taking the a8 rook and becoming a rook.
    constexpr const char* moves[] = {"e2e4", "d4e3", "e1g1", "e8g8", "b7a8r"};
    constexpr int count = sizeof moves / sizeof moves[0];
    startFrom("r3k2r/1P6/8/8/3p4/8/4PP2/R3K2R w KQkq - 0 1", GetParam());
    // Index i holds the FEN and Board seen after i moves, so expectAt(n) checks the position
    // reached after n moves.
    std::string fens[count + 1];
    Board boards[count + 1];
    for (int i = 0; i < count; ++i) {
        fens[i] = currentFen();
        boards[i] = board;
        ASSERT_TRUE(play(moves[i])) << moves[i];
    }
    fens[count] = currentFen();
    boards[count] = board;
    ASSERT_EQ(fens[count], "R4rk1/8/8/8/8/4p3/5P2/R4RK1 b - - 0 3");

    auto expectAt = [&](int played) {
        EXPECT_EQ(gameRecord.moveCount, played);
        EXPECT_EQ(currentFen(), fens[played]);
        EXPECT_TRUE(sameBoard(board, boards[played]));
    };
    ASSERT_TRUE(takeBackMoves(1));
    expectAt(4);
    ASSERT_TRUE(takeBackMoves(2));
    expectAt(2);
    ASSERT_TRUE(takeBackMoves(1));
    expectAt(1);
    // d4e3 is legal again only if taking back to one move restored the e3 en passant square along
    // with the pieces.
    ASSERT_TRUE(play("d4e3"));  // the en passant chance came back with the position
    expectAt(2);

    // Asking for more moves than were played, or a negative count, is refused outright, and
    // expectAt(2) shows that no partial take-back happened.
    EXPECT_FALSE(takeBackMoves(3));
    EXPECT_FALSE(takeBackMoves(-1));
    expectAt(2);
    ASSERT_TRUE(takeBackMoves(2));
    expectAt(0);
    EXPECT_FALSE(takeBackMoves(1));
    expectAt(0);
}

INSTANTIATE_TEST_SUITE_P(Colours, RecordTakeBack, ::testing::Values(White, Black),
                         [](const auto& param) { return colourName(param.param); });

// ---------------------------------------------------------------------------
// Layout on the Board.

// Black to move after 3. e4 (en passant square e3); white may castle king
// side, black queen side.
constexpr const char* LayoutFen = "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b Kq e3 0 3";

// With the engine black, the Board uses the record's own indexing: row 0 is rank 8, and e3 = 5·8+4
// = 44. With the engine white the rows are mirrored and the files kept, so e3 = 2·8+4 = 20, e1 =
// 4, e8 = 60 and d4 = 3·8+3 = 27.
TEST_F(RecordTest, EngineColourSwitchesTheLayoutNotThePosition) {
    startFrom(LayoutFen, Black);
    const Board engineBlack = board;
    EXPECT_EQ(humanIsBlack(), 0);
    EXPECT_EQ(enPassantSquare(), 44);  // e3
    for (Square s = 0; s < SquareCount; ++s) {
        const Colour c = gameRecord.current.colour[s];
        EXPECT_EQ(kindAt(s), gameRecord.current.kind[s]) << s;
        // sideAt turns colours into sides: the engine's colour becomes EngineSide, the other
        // colour HumanSide, and an empty square NoSide.
        EXPECT_EQ(sideAt(s), c == NoColour ? NoSide : c == Black ? EngineSide : HumanSide) << s;
    }

    // Changing the engine's colour lays the Board out again but leaves the record's position, and
    // so its FEN, as it was.
    setEngineColour(White);
    EXPECT_EQ(currentFen(), LayoutFen);
    EXPECT_EQ(humanIsBlack(), 1);
    EXPECT_EQ(enPassantSquare(), 20);  // e3 seen from black's side: row 2
    for (Square s = 0; s < SquareCount; ++s) {
        const Colour c = gameRecord.current.colour[s];
        const Square mirrored = squareAt(RowWidth - 1 - rowOf(s), fileOf(s));
        EXPECT_EQ(kindAt(mirrored), gameRecord.current.kind[s]) << s;
        EXPECT_EQ(sideAt(mirrored), c == NoColour ? NoSide : c == White ? EngineSide : HumanSide) << s;
    }
    // Squares named by hand: the kings swap ends, the d4 pawn lands on row 3.
    EXPECT_EQ(kindAt(4), King);
    EXPECT_EQ(sideAt(4), EngineSide);  // white king, e1
    EXPECT_EQ(kindAt(60), King);
    EXPECT_EQ(sideAt(60), HumanSide);  // black king, e8
    EXPECT_EQ(kindAt(27), Pawn);
    EXPECT_EQ(sideAt(27), HumanSide);  // black pawn, d4

    // Going back to black gives the first Board byte for byte, so the layout depends only on the
    // record and the engine's colour.
    setEngineColour(Black);
    EXPECT_EQ(currentFen(), LayoutFen);
    EXPECT_TRUE(sameBoard(board, engineBlack));
}

// The Board holds only the human's castling rights.
struct RightsCase {
    const char* rights;
    int blackKingSide, blackQueenSide;  // on the Board when the engine plays white
    int whiteKingSide, whiteQueenSide;  // and when it plays black
};

void PrintTo(const RightsCase& c, std::ostream* os) { *os << c.rights; }

class RecordLayoutRights : public RecordTest, public ::testing::WithParamInterface<RightsCase> {};

// For "Kq": with the engine white the human is black, so the Board shows king side 0 and queen
// side 1. With the engine black it shows white's rights, king side 1 and queen side 0.
TEST_P(RecordLayoutRights, AreTheHumansRights) {
    const RightsCase& c = GetParam();
    const std::string fen = std::string("r3k2r/8/8/8/8/8/8/R3K2R w ") + c.rights + " - 0 1";
    startFrom(fen.c_str(), White);
    EXPECT_EQ(humanIsBlack(), 1);
    EXPECT_EQ(castleKingSideRight(), c.blackKingSide);
    EXPECT_EQ(castleQueenSideRight(), c.blackQueenSide);
    setEngineColour(Black);
    EXPECT_EQ(humanIsBlack(), 0);
    EXPECT_EQ(castleKingSideRight(), c.whiteKingSide);
    EXPECT_EQ(castleQueenSideRight(), c.whiteQueenSide);
}

INSTANTIATE_TEST_SUITE_P(Rights, RecordLayoutRights,
                         ::testing::Values(RightsCase{"KQkq", 1, 1, 1, 1}, RightsCase{"Kq", 0, 1, 1, 0},
                                           RightsCase{"Qk", 1, 0, 0, 1}, RightsCase{"KQ", 0, 0, 1, 1},
                                           RightsCase{"kq", 1, 1, 0, 0}, RightsCase{"-", 0, 0, 0, 0}));

}  // namespace
}  // namespace osprey
