// The time of one move, planned once for both engines and both protocols
// from the limits a GUI gives: a soft aim, which the engine may shorten or
// stretch by how settled its search is, and a hard limit it never passes.
// (The console's own levels keep their clock: hash/timecontrol.h.)
//
//  - "movetime N" (and xboard's "st"): N less the Move Overhead, but never
//    less than half of N; the aim is the limit.
//  - A clock: of the time left, the overhead and a reserve of a twentieth
//    (at most ReserveMostMs) are kept back; the aim is the rest shared over
//    the moves to go (MovesToGoUnknown when the GUI does not say, at most
//    MovesToGoMost) plus three quarters of the increment; the limit is four
//    aims, never more than a third of the rest (three quarters before the
//    clock is filled again).
//  - Both: the clock's plan, capped by the move time's.
#pragma once

#include <cstdint>

#include "session/think.h"

namespace osprey {

struct TimePlan {
    int softMs = 0;  // the aim; 0 with no time limit
    int hardMs = 0;  // never passed; 0 with no time limit
    bool limited() const { return hardMs > 0; }
};

constexpr int MovesToGoUnknown = 30;
constexpr int MovesToGoMost = 40;
constexpr int ReserveShare = 20;   // a twentieth of the time left...
constexpr int ReserveMostMs = 200;  // ...at most this
constexpr int HardPerSoft = 4;

// The plan for the engine playing engine under limits.
TimePlan planMove(const Limits& limits, Colour engine);

}  // namespace osprey
