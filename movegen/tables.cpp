// Builds the move tables once from board geometry. The direction orders below
// are the order in which the generator produces moves, so they are part of
// the engine's behaviour: changing one changes which of two equal moves it
// plays.
#include "movegen/tables.h"

#include "board/square.h"

namespace osprey {

std::int32_t stepperMoves[StepperTables][SquareCount][StepperEntries];
std::int32_t sliderRays[SliderTables][SquareCount][SliderRays][RayEntries];
std::int32_t pawnMoves[2][SquareCount][PawnEntries];
std::uint64_t stepperSquares[StepperTables][SquareCount];
std::uint64_t raySquares[SliderTables][SquareCount][SliderRays];

namespace {

struct Step {
    int fileDelta;
    int rowDelta;  // +1 is one row towards row 7 (rank 1)
};

constexpr Step KingSteps[] = {{-1, -1}, {0, -1}, {+1, -1}, {+1, 0},
                              {+1, +1}, {0, +1}, {-1, +1}, {-1, 0}};
constexpr Step KnightSteps[] = {{-1, -2}, {+1, -2}, {+2, -1}, {+2, +1},
                                {+1, +2}, {-1, +2}, {-2, +1}, {-2, -1}};
constexpr Step RookDirections[] = {{0, -1}, {+1, 0}, {0, +1}, {-1, 0}};
constexpr Step BishopDirections[] = {{-1, -1}, {+1, -1}, {+1, +1}, {-1, +1}};
// The rook's four directions, then the bishop's four.
constexpr Step QueenDirections[] = {{0, -1},  {+1, 0},  {0, +1},  {-1, 0},
                                    {-1, -1}, {+1, -1}, {+1, +1}, {-1, +1}};

constexpr int Wide0x88Width = 16;
constexpr std::int32_t OffBoard0x88Mask = 0x88;

// Side 0 pawns start on row 6 (squares 48 and up), side 1 pawns on row 1
// (below 16); the start zone also takes in the back row behind them.
constexpr Square SideZeroStartZoneFirst = 48;
constexpr Square SideOneStartZoneEnd = 16;

template <int N>
void buildStepperTable(int table, const Step (&steps)[N]) {
    for (Square square = 0; square < SquareCount; ++square) {
        int k = 0;
        std::uint64_t squares = 0;
        for (const Step& step : steps) {
            const Square target = stepSquare(square, step.fileDelta, step.rowDelta);
            if (target == NoSquare) continue;
            stepperMoves[table][square][k++] = target;
            squares |= std::uint64_t{1} << target;
        }
        stepperSquares[table][square] = squares;
        stepperMoves[table][square][k] = ListEnd;
    }
}

// Empty directions take no slot, so the rays of a square are packed; one more
// ray starting with -1 ends them.
template <int N>
void buildSliderTable(int table, const Step (&directions)[N]) {
    for (Square square = 0; square < SquareCount; ++square) {
        int slot = 0;
        for (const Step& dir : directions) {
            if (buildRay(table, square, slot, dir.fileDelta, dir.rowDelta) > 0) ++slot;
        }
        sliderRays[table][square][slot][0] = ListEnd;
    }
}

// Entries 0 and 1 are always the captures (64 where off the board), so the
// generator can tell captures from advances by the entry index alone.
void buildPawnTable(Side side, int rowForward, bool (*inStartZone)(Square)) {
    for (Square square = 0; square < SquareCount; ++square) {
        std::int32_t* list = pawnMoves[side][square];
        const Square left = stepSquare(square, -1, rowForward);
        const Square right = stepSquare(square, +1, rowForward);
        list[0] = left != NoSquare ? left : OffBoard;
        list[1] = right != NoSquare ? right : OffBoard;
        int k = 2;
        const Square single = stepSquare(square, 0, rowForward);
        if (single != NoSquare) list[k++] = single;
        const Square twice = stepSquare(square, 0, 2 * rowForward);
        if (twice != NoSquare && inStartZone(square)) list[k++] = twice;
        list[k] = ListEnd;
    }
}

bool sideZeroStartZone(Square square) { return square >= SideZeroStartZoneFirst; }
bool sideOneStartZone(Square square) { return square < SideOneStartZoneEnd; }

}  // namespace

Square stepSquare(Square square, int fileDelta, int rowDelta) {
    const std::int32_t row = square / RowWidth;
    const std::int32_t file = square % RowWidth;
    const std::int32_t wide = row * Wide0x88Width + file + rowDelta * Wide0x88Width + fileDelta;
    if ((wide & OffBoard0x88Mask) != 0) return NoSquare;
    return square + rowDelta * RowWidth + fileDelta;
}

int buildRay(int table, Square square, int slot, int fileDelta, int rowDelta) {
    std::int32_t* ray = sliderRays[table][square][slot];
    int k = 0;
    int fileOffset = fileDelta;
    int rowOffset = rowDelta;
    for (Square target = stepSquare(square, fileOffset, rowOffset); target != NoSquare;
         target = stepSquare(square, fileOffset, rowOffset)) {
        ray[k++] = target;
        fileOffset += fileDelta;
        rowOffset += rowDelta;
    }
    ray[k] = ListEnd;
    std::uint64_t squares = 0;
    for (int i = 0; i < k; ++i) squares |= std::uint64_t{1} << ray[i];
    raySquares[table][square][slot] = squares;
    return k;
}

void buildMoveTables() {
    buildStepperTable(KnightTable, KnightSteps);
    buildStepperTable(KingTable, KingSteps);
    buildSliderTable(RookTable, RookDirections);
    buildSliderTable(BishopTable, BishopDirections);
    buildSliderTable(QueenTable, QueenDirections);
    buildPawnTable(HumanSide, -1, sideZeroStartZone);
    buildPawnTable(EngineSide, +1, sideOneStartZone);
}

}  // namespace osprey
