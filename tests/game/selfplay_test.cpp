// Whole games through the turn driver: the human's side plays random legal
// moves (castling included), the engine searches at depth 3. After every turn
// the Board's invariants hold, and every engine move was in the engine's own
// list of legal moves for the position it faced.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "board/board.h"
#include "board/gamemove.h"
#include "game/game.h"
#include "game/turn.h"
#include "search/options.h"
#include "movegen/movegen.h"
#include "search/alphabeta.h"
#include "search/frame.h"
#include "support/position.h"

namespace osprey {
namespace {

// A move in the form the human types: for en passant, to is the empty diagonal square, and for
// castling it is the king's landing square. The defaulted == lets std::find match engine outcomes.
struct Move {
    Square from, to;  // to is the landing square, as typed
    bool operator==(const Move&) const = default;
};

// Thirty games of at most 80 human turns each; a game that reaches the limit counts as unfinished.
constexpr int Games = 30;
constexpr int MoveLimit = 80;

// Legal moves of side in the Board's position, in typed form.
std::vector<Move> legalMoves(Side side) {
    // Search frame 2 serves as scratch: generateMoves fills listFrom, listTo and listSpecial at
    // that depth up to ListEnd, and a negative listSpecial holds the landing square negated.
    currentDepth = 2;
    resetSearchFrame(2);
    generateMoves(side, NoSquare, NoSquare);
    std::vector<Move> pseudo;
    for (int i = 0; listFrom[2][i] != ListEnd; ++i) {
        const int special = listSpecial[2][i];
        pseudo.push_back({listFrom[2][i], special < 0 ? -special : listTo[2][i]});
    }
    std::vector<Move> legal;
    for (const Move& m : pseudo) {
        // For a pawn moving diagonally onto an empty square, the legality check takes the captured
        // pawn's square one row behind: a human pawn landing on 19 is checked with 27.
        const bool enPassant = kindAt(m.from) == Pawn && sideAt(m.to) == NoSide && (m.to - m.from) % 8 != 0;
        const Square listed = enPassant ? (side == HumanSide ? m.to + 8 : m.to - 8) : m.to;
        // isLegalMoveFor returns 0 for a legal move.
        if (isLegalMoveFor(m.from, listed, side) == 0) legal.push_back(m);
    }
    // Castling is offered only to the human and only while its king stands on 60.
    if (side == HumanSide && kindAt(60) == King && sideAt(60) == HumanSide) {
        if (canCastleKingSide()) legal.push_back({60, 62});
        if (canCastleQueenSide()) legal.push_back({60, 58});
    }
    return legal;
}

void applyTyped(const Move& m) {
    // Castling is applied by hand: the king to 62 or 58, the rook from 63 to 61 or from 56 to 59,
    // and the en passant square cleared.
    if (kindAt(m.from) == King && m.from == 60 && (m.to == 62 || m.to == 58)) {
        const bool kingSide = m.to == 62;
        clearSquare(60);
        putPiece(m.to, HumanSide, King);
        clearSquare(kingSide ? 63 : 56);
        putPiece(kingSide ? 61 : 59, HumanSide, Rook);
        clearEnPassantSquare();
        return;
    }
    applyGameMove(m.from, m.to);
}

void expectInvariants() {
    int kings[2] = {0, 0};
    for (Square s = 0; s < SquareCount; ++s) {
        // Kind and side must agree on every square. Kings are counted per side index, and pawns
        // may never stand on row 0 or 7, since reaching them promotes.
        ASSERT_EQ(sideAt(s) == NoSide, kindAt(s) == Empty) << "square " << s;
        ASSERT_GE(kindAt(s), Empty);
        ASSERT_LE(kindAt(s), King);
        if (kindAt(s) == King) ++kings[sideAt(s)];
        if (kindAt(s) == Pawn) {
            ASSERT_TRUE(s >= 8 && s < 56) << "a pawn left on a last row";
        }
    }
    ASSERT_EQ(kings[0], 1);
    ASSERT_EQ(kings[1], 1);
    // A remaining right needs its rook on its corner and a king on 60.
    if (castleKingSideRight()) {
        ASSERT_TRUE(kindAt(63) == Rook && sideAt(63) == HumanSide && kindAt(60) == King);
    }
    if (castleQueenSideRight()) {
        ASSERT_TRUE(kindAt(56) == Rook && sideAt(56) == HumanSide && kindAt(60) == King);
    }
}

TEST(SelfPlay, RandomHumanAgainstTheEngineKeepsTheGameSound) {
    prepareEngine();
    iterativeDeepeningEnabled = 0;
    searchDepth = 3;
    // A fixed seed, so every run plays the same games.
    std::mt19937 rng(20261213);
    int finished = 0;
    for (int game = 0; game < Games; ++game) {
        SCOPED_TRACE(game);
        nullMoveEnabled = 1;
        playTurn(NoSquare, 0);
        // In odd-numbered games the engine moves first, and its move is checked against its list
        // taken before the turn.
        if (game % 2 == 1) {
            const std::vector<Move> engineMoves = legalMoves(EngineSide);
            const Outcome& first = playTurn(0, 0);
            ASSERT_NE(std::find(engineMoves.begin(), engineMoves.end(), Move{first.outcomeFrom, first.outcomeTo}),
                      engineMoves.end());
        }
        for (int turn = 0; turn < MoveLimit; ++turn) {
            const std::vector<Move> humanMoves = legalMoves(HumanSide);
            ASSERT_FALSE(humanMoves.empty()) << "the driver should have announced the end";
            const Move pick = humanMoves[rng() % humanMoves.size()];

            // The engine's list must come from the position after the human's move, so the move is
            // tried on the board and the bytes are restored before playTurn applies it for real.
            Board before;
            std::memcpy(&before, &board, sizeof board);
            applyTyped(pick);
            const std::vector<Move> engineMoves = legalMoves(EngineSide);
            std::memcpy(&board, &before, sizeof board);

            const Outcome& o = playTurn(pick.from, pick.to);
            ASSERT_NE(o.status, StatusIllegal) << pick.from << "-" << pick.to;
            expectInvariants();
            // The engine had no reply (mate, or a draw with no engine move), so its list must be
            // empty.
            if (o.status == StatusEngineMated || (o.status == StatusDraw && o.outcomeFrom < 0)) {
                ASSERT_TRUE(engineMoves.empty());
                ++finished;
                break;
            }
            ASSERT_NE(std::find(engineMoves.begin(), engineMoves.end(), Move{o.outcomeFrom, o.outcomeTo}),
                      engineMoves.end())
                << "engine move " << o.outcomeFrom << "-" << o.outcomeTo;
            // After the engine's move the human is mated or drawn, so the human must have no legal
            // move.
            if (o.status == StatusHumanMated || o.status == StatusDraw) {
                ASSERT_TRUE(legalMoves(HumanSide).empty());
                ++finished;
                break;
            }
        }
    }
    // Against random moves the engine should finish a good share of games.
    EXPECT_GT(finished, Games / 3);
}

}  // namespace
}  // namespace osprey
