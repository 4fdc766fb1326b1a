// A clock source for the time control that tests feed by hand: each reading
// returns the next count and then moves it on by a fixed step, so a test can
// start the clock just before a wrap and watch the engine cross it.
#pragma once

#include <cstdint>

namespace osprey::testsupport {

// The count where the signed reading jumps from +2^31 - 1 to -2^31, and the
// one where the 32-bit count itself wraps to 0 (-1 to 0 as signed).
constexpr std::uint32_t SignFlipCount = 0x80000000u;
constexpr std::uint32_t WrapToZeroCount = 0u;

struct FedClock {
    std::uint32_t next;     // the count the next reading returns
    std::uint32_t step;     // added after each reading
    std::uint32_t last;     // the count the last reading returned
    std::uint64_t readings;
};
extern FedClock fedClock;

// Makes the time control read counts from start on, step apart.
void feedClock(std::uint32_t start, std::uint32_t step);
// Puts the wall clock back.
void restoreWallClock();

}  // namespace osprey::testsupport
