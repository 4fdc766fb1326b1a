// Training positions in memory: each one as the side to move's active
// features (the other side's follow from them), its score and the game's
// result, 68 bytes a position. Loaded from the self-play files, with a fixed
// share of the games held out for validation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chess/position.h"
#include "tools/train/network.h"

namespace train {

struct Sample {
    std::uint16_t features[MaxActive];  // side to move's view
    std::int16_t score = 0;             // centipawns, side to move's view
    std::uint8_t count = 0;             // active features, pieces on the board
    std::uint8_t result = 1;            // side to move's view: 0 lost, 1 drawn, 2 won
};

// `score` in centipawns and `result` (0 lost, 1 drawn, 2 won) from the side
// to move's view.
Sample makeSample(const chess::Position& pos, int score, int result);

// The other side's features of the sample; returns their count.
inline int otherFeatures(const Sample& sample, std::uint16_t* out) {
    for (int k = 0; k < sample.count; ++k) out[k] = std::uint16_t(otherView(sample.features[k]));
    return sample.count;
}

// The sample of the position mirrored left to right (files a and h swapped),
// with the same score and result.
inline Sample mirroredFiles(const Sample& sample) {
    Sample out = sample;
    for (int k = 0; k < out.count; ++k) out.features[k] = std::uint16_t(out.features[k] ^ 7);
    return out;
}

// The training target: lambda * sigmoid(score / scale) + (1 - lambda) * result.
float targetOf(const Sample& sample, float lambda, float scale);

struct Dataset {
    std::vector<Sample> train;
    std::vector<Sample> validation;
    std::uint64_t games = 0;
    std::uint64_t validationGames = 0;
};

// Whether game number `game` of a file (counting from 0) is held out: a fixed
// choice by the game's number and start, about `share` of the games, so a
// file that has grown holds out the same games as before and more.
bool heldOut(std::uint64_t game, const chess::Position& start, double share);

// Adds the kept positions of the whole games of a data file (a partial last
// game is left out). False, with the reason in `error`, when the file cannot
// be read or a game is damaged.
bool loadFile(const std::string& path, double validationShare, Dataset& data, std::string& error);
// A file, or every *.bin file of a folder in name order.
bool loadPath(const std::string& path, double validationShare, Dataset& data, std::string& error);

// A 64-bit mixing function (SplitMix64's finaliser).
std::uint64_t mix(std::uint64_t z);

// A checksum of the samples, so that a resumed run can tell it has the data
// it started with.
std::uint64_t checksum(const std::vector<Sample>& samples);

}  // namespace train
