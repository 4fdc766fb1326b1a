// The published numbers behind a Polyglot book's keys, in one table whose
// four parts sit end to end at the offsets below.
#pragma once

#include <array>
#include <cstdint>

namespace osprey {

constexpr int PolyglotRandomCount = 781;
constexpr int PolyglotPieceOffset = 0;        // 64 x kind + square, kinds 0..11
constexpr int PolyglotCastleOffset = 768;     // K, Q, k, q
constexpr int PolyglotEnPassantOffset = 772;  // files a..h
constexpr int PolyglotTurnOffset = 780;       // White to move

extern const std::array<std::uint64_t, PolyglotRandomCount> PolyglotRandom;

}  // namespace osprey
