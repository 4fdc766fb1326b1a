// Precomputed move tables: for every square, the targets of a king, a knight,
// a rook, a bishop, a queen and a pawn of either side on an empty board. The
// order of the entries is the order in which moves are generated.
#pragma once

#include <cassert>

#include "board/types.h"

namespace osprey {

constexpr int StepperTables = 2;  // 0 king, 1 knight
constexpr int StepperEntries = 9;
constexpr int SliderTables = 3;   // 0 rook, 1 bishop, 2 queen
constexpr int SliderRays = 9;
constexpr int RayEntries = 8;
constexpr int PawnEntries = 5;    // capture file-1, capture file+1, advance, double advance, end

constexpr int KingTable = 0;
constexpr int KnightTable = 1;
constexpr int RookTable = 0;
constexpr int BishopTable = 1;
constexpr int QueenTable = 2;

extern std::int32_t stepperMoves[StepperTables][SquareCount][StepperEntries];
extern std::int32_t sliderRays[SliderTables][SquareCount][SliderRays][RayEntries];
extern std::int32_t pawnMoves[2][SquareCount][PawnEntries];
// The same squares as bit sets: each stepper list, and each slider ray.
extern std::uint64_t stepperSquares[StepperTables][SquareCount];
extern std::uint64_t raySquares[SliderTables][SquareCount][SliderRays];

// The square reached from square by the step, or -1 off the board (0x88 test).
Square stepSquare(Square square, int fileDelta, int rowDelta);
// Writes one ray of sliderRays; returns how many squares it holds (0..7).
int buildRay(int table, Square square, int slot, int fileDelta, int rowDelta);
// Fills all three tables; running it again yields the same content.
void buildMoveTables();

inline std::int32_t stepperTarget(int table, Square square, int index) {
    assert(table >= 0 && table < StepperTables && index >= 0 && index < StepperEntries);
    assert(square >= 0 && square < SquareCount);
    return stepperMoves[table][square][index];
}
inline std::int32_t sliderTarget(int table, Square square, int ray, int index) {
    assert(table >= 0 && table < SliderTables && ray >= 0 && ray < SliderRays);
    assert(index >= 0 && index < RayEntries && square >= 0 && square < SquareCount);
    return sliderRays[table][square][ray][index];
}
inline std::int32_t pawnTarget(Side side, Square square, int index) {
    assert(index >= 0 && index < PawnEntries && square >= 0 && square < SquareCount);
    return pawnMoves[side != 0 ? 1 : 0][square][index];
}

}  // namespace osprey
