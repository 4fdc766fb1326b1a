// A small data set made up for the tests: positions of random games from the
// start, scored by their material (a target a small network learns in a few
// epochs), with the result that score points to.
#pragma once

#include <vector>

#include "chess/movegen.h"
#include "tools/common/random.h"
#include "tools/datagen/format.h"
#include "tools/train/data.h"

namespace osprey {

inline int materialScore(const chess::Position& pos) {
    constexpr int Value[6] = {100, 300, 300, 500, 900, 0};
    int score = 0;
    for (int t = chess::Pawn; t < chess::King; ++t)
        score += Value[t] * (chess::popcount(pos.pieces(chess::White, chess::PieceType(t))) -
                             chess::popcount(pos.pieces(chess::Black, chess::PieceType(t))));
    return pos.sideToMove() == chess::White ? score : -score;
}

inline std::vector<train::Sample> syntheticSamples(int count, std::uint64_t seed) {
    Random random(seed);
    std::vector<train::Sample> samples;
    // Games of 20 to 160 random plies, a position kept every seventh ply.
    while (int(samples.size()) < count) {
        chess::Position pos;
        const int length = 20 + random.below(141);
        for (int ply = 1; ply <= length && int(samples.size()) < count; ++ply) {
            chess::MoveList moves;
            chess::generateLegal(pos, moves);
            if (moves.size == 0) break;
            pos.makeMove(moves.moves[random.below(moves.size)]);
            if (ply % 7 != 0) continue;
            const int score = materialScore(pos);
            samples.push_back(train::makeSample(pos, score, score > 150 ? 2 : score < -150 ? 0 : 1));
        }
    }
    return samples;
}

// A game of random moves from the start as the data files hold it, every
// position out of check kept with its material score.
inline datagen::Game syntheticGame(Random& random, int plies) {
    datagen::Game game;
    chess::Position pos;
    for (int ply = 0; ply < plies; ++ply) {
        chess::MoveList moves;
        chess::generateLegal(pos, moves);
        if (moves.size == 0) break;
        const chess::Move move = moves.moves[random.below(moves.size)];
        game.plies.push_back({move, datagen::encodeScore(materialScore(pos), false), !pos.inCheck()});
        pos.makeMove(move);
    }
    game.result = datagen::Outcome(random.below(3));
    return game;
}

}  // namespace osprey
