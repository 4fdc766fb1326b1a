// The Fischer Random game against positions worked out by hand: castling
// fields that name the outermost or an inner rook, every way xboard may write
// a castling move (and a king move that only looks like one), the ends of a
// game, taking back, and thinking lines rewritten with O-O.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/game.h"
#include "support/named_case.h"

namespace osprey {
namespace {

// Each instantiated case is named by its own `name` field, so the names within one suite must
// differ and be usable in a test name.
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// Starts a Fischer Random game from `fen`. A failed start is only a non-fatal expectation, and the
// game is still returned.
Game gameFrom(const std::string& fen) {
    Game game;
    EXPECT_TRUE(game.start(fen, true)) << fen;
    return game;
}

// ---------------------------------------------------------------------------
// Moves as xboard writes them

struct MoveCase {
    const char* name;
    const char* fen;
    const char* text;
    const char* after;  // nullptr: the move is refused
};

class VariantMoves : public ::testing::TestWithParam<MoveCase> {};

// A refused move must leave the position untouched, so its FEN is compared with the one taken
// before the attempt.
TEST_P(VariantMoves, ReachTheFenWorkedOutByHand) {
    const MoveCase& c = GetParam();
    Game game = gameFrom(c.fen);
    const std::string before = game.fen();
    EXPECT_EQ(game.play(c.text), c.after != nullptr);
    EXPECT_EQ(game.fen(), c.after != nullptr ? c.after : before);
}

// King on e1 with rooks on a1 and h1; both castling rights are held.
constexpr const char* BothWays = "3k4/8/8/8/8/8/8/R3K2R w KQ - 0 1";
// The king-side result: king on g1, rook on f1, no rights left, halfmove clock at 1 and Black to
// move.
constexpr const char* KingSideDone = "3k4/8/8/8/8/8/8/R4RK1 b - - 1 1";
constexpr const char* QueenSideDone = "3k4/8/8/8/8/8/8/2KR3R b - - 1 1";
// The king beside its rook: f1g1 is an ordinary king move, castling is O-O.
constexpr const char* KingBesideRook = "3k4/8/8/8/8/8/8/5K1R w H - 0 1";
// Two rooks on the king's side: K and H name h1 (blocked by g1), G names g1.
constexpr const char* TwoRooksOuter = "3k4/8/8/8/8/8/8/4K1RR w K - 0 1";

// A king-side castle written as O-O, 0-0, e1h1 or e1g1 all reach one FEN. With two rooks on the
// king's side, the outer h1 rook would need g1, which its twin occupies, so O-O is refused. Naming
// g1 with G lets that rook go to f1 while the king takes g1, giving 5RKR.
INSTANTIATE_TEST_SUITE_P(
    Texts, VariantMoves,
    ::testing::Values(MoveCase{"letterO", BothWays, "O-O", KingSideDone},
                      MoveCase{"zeros", BothWays, "0-0", KingSideDone},
                      MoveCase{"kingTakesRook", BothWays, "e1h1", KingSideDone},
                      MoveCase{"kingTwoSquares", BothWays, "e1g1", KingSideDone},
                      MoveCase{"queenSideLetterO", BothWays, "O-O-O", QueenSideDone},
                      MoveCase{"queenSideZeros", BothWays, "0-0-0", QueenSideDone},
                      MoveCase{"queenSideKingTakesRook", BothWays, "e1a1", QueenSideDone},
                      MoveCase{"queenSideKingTwoSquares", BothWays, "e1c1", QueenSideDone},
                      MoveCase{"kingStepBesideRook", KingBesideRook, "f1g1", "3k4/8/8/8/8/8/8/6KR b - - 1 1"},
                      MoveCase{"castlingBesideRook", KingBesideRook, "O-O", "3k4/8/8/8/8/8/8/5RK1 b - - 1 1"},
                      MoveCase{"kqkqIsTheOutermostRook", TwoRooksOuter, "O-O", nullptr},
                      MoveCase{"shredderOuterRook", "3k4/8/8/8/8/8/8/4K1RR w H - 0 1", "O-O", nullptr},
                      MoveCase{"xfenInnerRook", "3k4/8/8/8/8/8/8/4K1RR w G - 0 1", "O-O",
                               "3k4/8/8/8/8/8/8/5RKR b - - 1 1"},
                      MoveCase{"noSuchCastling", BothWays, "O-O-O-O", nullptr},
                      MoveCase{"castlingWithoutTheRight", "3k4/8/8/8/8/8/8/R3K2R w Q - 0 1", "O-O", nullptr},
                      MoveCase{"promotion", "8/4P1k1/8/8/8/8/8/K7 w - - 0 1", "e7e8n",
                               "4N3/6k1/8/8/8/8/8/K7 b - - 0 1"},
                      MoveCase{"illegal", BothWays, "e1e3", nullptr}),
    caseName<MoveCase>);

// ---------------------------------------------------------------------------
// How a game ends

struct EndCase {
    const char* name;
    const char* fen;  // "" for the standard array
    // The moves are played in order, and each one must be accepted before the end is checked.
    std::vector<const char*> moves;
    GameEnd end;
};

class VariantEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(VariantEnds, AreSeenForTheSideToMove) {
    const EndCase& c = GetParam();
    Game game;
    // An empty FEN starts from the standard array, still with `true` passed.
    if (*c.fen == '\0') game.startAtStart(true);
    else game = gameFrom(c.fen);
    for (const char* move : c.moves) ASSERT_TRUE(game.play(move)) << move;
    EXPECT_EQ(game.end(), c.end);
}

// Four knight moves that bring back the starting position. Played twice, the start occurs a third
// time, which is a repetition; played once, it has occurred only twice.
constexpr const char* KnightsOut[] = {"g1f3", "g8f6", "f3g1", "f6g8"};

// In castlingMates, O-O puts the rook on f1, checking the f8 king, whose e8 and g8 squares hold
// its own rooks and whose e7 and g7 squares hold its pawns. A quiet move from a halfmove clock of
// 99 reaches 100 and ends the game; from 98 it does not. In knightAlone, Kxb2 leaves king and
// knight against a bare king.
INSTANTIATE_TEST_SUITE_P(
    Positions, VariantEnds,
    ::testing::Values(
        EndCase{"castlingMates", "4rkr1/4p1p1/8/8/8/8/P7/5K1R w H - 0 1", {"O-O"}, GameEnd::WhiteMates},
        EndCase{"foolsMate", "", {"f2f3", "e7e5", "g2g4", "d8h4"}, GameEnd::BlackMates},
        EndCase{"stalemate", "k7/8/8/2Q5/8/8/8/7K w - - 0 1", {"c5b6"}, GameEnd::Stalemate},
        EndCase{"fiftyMoves", "k7/8/8/8/8/8/1R6/7K w - - 99 80", {"h1g1"}, GameEnd::FiftyMoves},
        EndCase{"fortyNineAndAHalf", "k7/8/8/8/8/8/1R6/7K w - - 98 80", {"h1g1"}, GameEnd::None},
        EndCase{"thirdTime", "", {KnightsOut[0], KnightsOut[1], KnightsOut[2], KnightsOut[3], KnightsOut[0],
                                  KnightsOut[1], KnightsOut[2], KnightsOut[3]}, GameEnd::Repetition},
        EndCase{"secondTime", "", {KnightsOut[0], KnightsOut[1], KnightsOut[2], KnightsOut[3]}, GameEnd::None},
        EndCase{"knightAlone", "k7/8/8/8/8/8/1r6/K1N5 w - - 0 1", {"a1b2"}, GameEnd::InsufficientMaterial}),
    caseName<EndCase>);

// ---------------------------------------------------------------------------
// Taking back, the engine's colour, thinking lines

TEST(Game, TakingBackRestoresTheEarlierPositions) {
    Game game = gameFrom(BothWays);
    ASSERT_TRUE(game.play("O-O"));
    ASSERT_TRUE(game.play("d8d7"));
    ASSERT_TRUE(game.play("a1a7"));
    // Only three moves have been played, so taking back four is refused.
    EXPECT_FALSE(game.takeBack(4));
    EXPECT_TRUE(game.takeBack(1));
    EXPECT_EQ(game.fen(), "8/3k4/8/8/8/8/8/R4RK1 w - - 2 2");
    EXPECT_TRUE(game.takeBack(2));
    // The start FEN held the rights as KQ, yet the same rights are now written with the rook files
    // H and A. O-O-O is legal again.
    EXPECT_EQ(game.fen(), "3k4/8/8/8/8/8/8/R3K2R w HA - 0 1");
    EXPECT_TRUE(game.play("O-O-O"));  // the right is back
}

TEST(Game, CountsTheEngineMovesOfItsColour) {
    Game game;
    game.setEngineColour(Black);
    for (const char* move : {"e2e4", "e7e5", "g1f3"}) ASSERT_TRUE(game.play(move));
    // Black is the engine's colour, and of the three moves only e7e5 was Black's.
    EXPECT_EQ(game.engineMovesPlayed(), 1);
    EXPECT_EQ(game.sideToMove(), Black);
}

// Normal chess: a capture, en passant and castling taken back in turn give
// back each earlier position and its history of keys.
TEST(Game, NormalChessTakesBackCaptureEnPassantAndCastling) {
    Game game;
    ASSERT_TRUE(game.start("r3k2r/pppp1ppp/8/4p3/3P4/8/PPP1PPPP/R3K2R w KQkq e6 0 1"));
    std::vector<std::string> fens{game.fen()};
    // The history length is recorded after each move, so every take-back can be checked against
    // the one it should restore.
    std::vector<std::size_t> keys{game.history().size()};
    // The moves are a capture on e5, a double step that sets d6, the en passant capture e5d6,
    // black castling short and white castling long.
    for (const char* move : {"d4e5", "d7d5", "e5d6", "e8g8", "e1c1"}) {
        ASSERT_TRUE(game.play(move)) << move;
        fens.push_back(game.fen());
        keys.push_back(game.history().size());
    }
    EXPECT_EQ(fens[2], "r3k2r/ppp2ppp/8/3pP3/8/8/PPP1PPPP/R3K2R w KQkq d6 0 2");
    EXPECT_EQ(fens[3], "r3k2r/ppp2ppp/3P4/8/8/8/PPP1PPPP/R3K2R b KQkq - 0 2");
    EXPECT_EQ(fens[5], "r4rk1/ppp2ppp/3P4/8/8/8/PPP1PPPP/2KR3R b - - 2 3");
    EXPECT_FALSE(game.play("e8c8"));  // castled already
    // The nth take-back must return to position 5 − n, both in FEN and in history length. After
    // all five the start is reached, and a sixth take-back fails.
    for (int back = 1; back <= 5; ++back) {
        ASSERT_TRUE(game.takeBack(1));
        EXPECT_EQ(game.fen(), fens[static_cast<std::size_t>(5 - back)]);
        EXPECT_EQ(game.history().size(), keys[static_cast<std::size_t>(5 - back)]);
    }
    EXPECT_FALSE(game.takeBack(1));
}

// ---------------------------------------------------------------------------
// Moves named by their squares, as an engine reports them

chess::Square squareAt(const char* name) { return chess::Square((name[0] - 'a') + 8 * (name[1] - '1')); }

struct NamedCase {
    const char* name;
    const char* fen;
    bool fischerRandom;
    chess::Move named;
    const char* after;  // nullptr: no legal move has that name
};

// Move kind defaults to `Normal` and the promotion piece to knight. For example, `named("e7",
// "e8")` is a plain move with no promotion.
chess::Move named(const char* from, const char* to, chess::MoveKind kind = chess::MoveKind::Normal,
                  chess::PieceType promotion = chess::Knight) {
    return chess::Move(squareAt(from), squareAt(to), kind, promotion);
}

class NamedMoves : public ::testing::TestWithParam<NamedCase> {};

// `legalMove` turns the squares-and-kind move into a legal move of the game, or none. None is
// expected exactly when `after` is null, and a found move must then play to `after`.
TEST_P(NamedMoves, AreTheLegalMovesOfThoseSquares) {
    const NamedCase& c = GetParam();
    Game game;
    ASSERT_TRUE(game.start(c.fen, c.fischerRandom));
    const chess::Move legal = game.legalMove(c.named);
    ASSERT_EQ(legal.isNone(), c.after == nullptr);
    if (c.after == nullptr) return;
    ASSERT_TRUE(game.play(legal));
    EXPECT_EQ(game.fen(), c.after);
}

constexpr const char* Promoting = "8/4P1k1/8/8/8/8/8/4K3 w - - 0 1";
constexpr const char* EnPassant = "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1";
using chess::MoveKind;

// In normal chess a plain e1g1 is taken as castling. In Fischer Random a plain f1g1 is only a king
// step, while f1h1 marked as castling castles. A plain e5d6 resolves to en passant and removes the
// d5 pawn. A plain e7e8 matches no promotion, so it is refused.
INSTANTIATE_TEST_SUITE_P(
    Squares, NamedMoves,
    ::testing::Values(
        NamedCase{"kingsStepCastles", BothWays, false, named("e1", "g1"), "3k4/8/8/8/8/8/8/R4RK1 b - - 1 1"},
        NamedCase{"kingTakingRookCastles", BothWays, false, named("e1", "a1", MoveKind::Castling),
                  "3k4/8/8/8/8/8/8/2KR3R b - - 1 1"},
        NamedCase{"kingBesideRookSteps", KingBesideRook, true, named("f1", "g1"), "3k4/8/8/8/8/8/8/6KR b - - 1 1"},
        NamedCase{"kingBesideRookCastles", KingBesideRook, true, named("f1", "h1", MoveKind::Castling),
                  "3k4/8/8/8/8/8/8/5RK1 b - - 1 1"},
        NamedCase{"enPassantAsAPlainMove", EnPassant, false, named("e5", "d6"), "4k3/8/3P4/8/8/8/8/4K3 b - - 0 1"},
        NamedCase{"promotionToARook", Promoting, false, named("e7", "e8", MoveKind::Promotion, chess::Rook),
                  "4R3/6k1/8/8/8/8/8/4K3 b - - 0 1"},
        NamedCase{"promotionWithoutItsPiece", Promoting, false, named("e7", "e8"), nullptr},
        NamedCase{"noSuchMove", Promoting, false, named("e1", "e3"), nullptr},
        NamedCase{"none", Promoting, false, chess::NoMove, nullptr}),
    caseName<NamedCase>);

TEST(Game, ThinkingLinesCastleWithLettersAndKeepWholeMoves) {
    const Game game = gameFrom(BothWays);
    char out[64];
    // The king-takes-rook castle e1h1 is written as O-O, and the other moves are copied unchanged.
    game.writeXboardVariation("e1h1 d8d7 a1a7 d7c6", out, sizeof out);
    EXPECT_STREQ(out, "O-O d8d7 a1a7 d7c6");
    // A buffer of 9 holds "O-O-O" and its terminator, but not "O-O-O d8d7", so only whole moves
    // that fit are kept.
    game.writeXboardVariation("e1a1 d8d7", out, 9);
    EXPECT_STREQ(out, "O-O-O");  // "O-O-O d8d7" does not fit
    // An illegal first move yields an empty line.
    game.writeXboardVariation("e1e3 d8d7", out, sizeof out);
    EXPECT_STREQ(out, "");
}

}  // namespace
}  // namespace osprey
