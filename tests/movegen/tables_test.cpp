// The move tables: exact lists for corner, edge and centre squares (their
// order is the generation order), whole-board totals that any correct table
// must reach, and the 0x88 edge test.
#include <cstring>
#include <vector>

#include "movegen_fixture.h"

namespace osprey::testing {
namespace {

using List = std::vector<int>;

// Reads a stepper list up to and including its terminator, so the expectations below end in -1; it
// stops at StepperEntries if no terminator appears.
List stepperList(int table, Square square) {
    List list;
    for (int i = 0; i < StepperEntries; ++i) {
        list.push_back(stepperTarget(table, square, i));
        if (list.back() == ListEnd) break;
    }
    return list;
}

// All rays of a square in slot order, each without its -1.
std::vector<List> rays(int table, Square square) {
    std::vector<List> result;
    // Stops at the first ray whose first entry is the terminator, so an empty slot before a full
    // ray would drop that ray from the result.
    for (int ray = 0; ray < SliderRays && sliderTarget(table, square, ray, 0) != ListEnd; ++ray) {
        List squares;
        for (int i = 0; sliderTarget(table, square, ray, i) != ListEnd; ++i) {
            squares.push_back(sliderTarget(table, square, ray, i));
        }
        result.push_back(squares);
    }
    return result;
}

// Reads one side's pawn list the way stepperList does, terminator kept.
List pawnList(Side side, Square square) {
    List list;
    for (int i = 0; i < PawnEntries; ++i) {
        list.push_back(pawnTarget(side, square, i));
        if (list.back() == ListEnd) break;
    }
    return list;
}

class TablesTest : public MovegenTest {};

TEST_F(TablesTest, StepperListsInDirectionOrder) {
    // Directions run clockwise from the upper left, offsets -9, -8, -7, +1, +9, +8, +7, -1, as
    // square 27 shows; off-board ones are dropped and the rest packed, so square 0 keeps +1, +9,
    // +8.
    EXPECT_EQ(stepperList(KingTable, 0), (List{1, 9, 8, -1}));
    EXPECT_EQ(stepperList(KingTable, 60), (List{51, 52, 53, 61, 59, -1}));
    EXPECT_EQ(stepperList(KingTable, 27), (List{18, 19, 20, 28, 36, 35, 34, 26, -1}));
    EXPECT_EQ(stepperList(KnightTable, 0), (List{10, 17, -1}));
    EXPECT_EQ(stepperList(KnightTable, 27), (List{10, 12, 21, 37, 44, 42, 33, 17, -1}));
    EXPECT_EQ(stepperList(KnightTable, 63), (List{46, 53, -1}));
}

TEST_F(TablesTest, SliderRaysArePackedAndEnded) {
    // A rook on 0 keeps only its +1 and +8 rays, packed into slots 0 and 1, with slot 2 empty.
    EXPECT_EQ(rays(RookTable, 0), (std::vector<List>{{1, 2, 3, 4, 5, 6, 7}, {8, 16, 24, 32, 40, 48, 56}}));
    EXPECT_EQ(sliderTarget(RookTable, 0, 2, 0), ListEnd);
    EXPECT_EQ(rays(BishopTable, 0), (std::vector<List>{{9, 18, 27, 36, 45, 54, 63}}));
    EXPECT_EQ(sliderTarget(BishopTable, 0, 1, 0), ListEnd);
    EXPECT_EQ(rays(QueenTable, 27), (std::vector<List>{{19, 11, 3},
                                                       {28, 29, 30, 31},
                                                       {35, 43, 51, 59},
                                                       {26, 25, 24},
                                                       {18, 9, 0},
                                                       {20, 13, 6},
                                                       {36, 45, 54, 63},
                                                       {34, 41, 48}}));
    EXPECT_EQ(sliderTarget(QueenTable, 27, 8, 0), ListEnd);
    // A queen on 60 is on the last row and loses the three rays that add a row, so five rays fill
    // slots 0 to 4 in the order seen on 27.
    EXPECT_EQ(rays(QueenTable, 60), (std::vector<List>{{52, 44, 36, 28, 20, 12, 4},
                                                       {61, 62, 63},
                                                       {59, 58, 57, 56},
                                                       {51, 42, 33, 24},
                                                       {53, 46, 39}}));
    EXPECT_EQ(sliderTarget(QueenTable, 60, 5, 0), ListEnd);
}

TEST_F(TablesTest, PawnListsKeepCaptureSlotsFixed) {
    struct Case {
        Side side;
        Square square;
        List expected;
    };
    // Slots 0 and 1 are the two diagonal captures, then the push and, from some rows, a double
    // push; 64 fills a capture slot whose diagonal leaves the board so the push keeps slot 2. Side
    // 0 on 15: 15 - 9 = 6 stays, 15 - 7 = 8 would wrap onto the next row, giving {6, 64, 7}.
    const Case cases[] = {
        {0, 48, {64, 41, 40, 32, -1}}, {0, 52, {43, 45, 44, 36, -1}}, {0, 40, {64, 33, 32, -1}},
        {0, 15, {6, 64, 7, -1}},       {0, 0, {64, 64, -1}},           {0, 56, {64, 49, 48, 40, -1}},
        {1, 15, {22, 64, 23, 31, -1}}, {1, 0, {64, 9, 8, 16, -1}},     {1, 56, {64, 64, -1}},
        {1, 12, {19, 21, 20, 28, -1}}, {1, 16, {64, 25, 24, -1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pawnList(c.side, c.square), c.expected) << "side " << c.side << " square " << c.square;
    }
    // Any non-zero side reads the side 1 table.
    EXPECT_EQ(pawnTarget(5, 15, 3), 31);
    // Slot 3 from 15 is side 1's double push to 31; side 0's list has its terminator there.
    EXPECT_EQ(pawnTarget(-1, 15, 3), 31);
}

// Known totals over the whole board: 336 knight moves, 420 king moves, 14
// rook squares from every square, 560 bishop squares.
TEST_F(TablesTest, WholeBoardTotals) {
    int knight = 0, king = 0, rook = 0, bishop = 0, queen = 0;
    for (Square s = 0; s < SquareCount; ++s) {
        // Minus 1 for each list's terminator.
        knight += static_cast<int>(stepperList(KnightTable, s).size()) - 1;
        king += static_cast<int>(stepperList(KingTable, s).size()) - 1;
        int rookHere = 0;
        for (const List& ray : rays(RookTable, s)) rookHere += static_cast<int>(ray.size());
        // A rook sees 7 squares along its row and 7 along its column from any square, so 64 × 14 =
        // 896.
        EXPECT_EQ(rookHere, 14) << s;
        rook += rookHere;
        for (const List& ray : rays(BishopTable, s)) bishop += static_cast<int>(ray.size());
        for (const List& ray : rays(QueenTable, s)) {
            // Since rays() stops at the first empty slot, an empty ray placed before a full one
            // shows up as a shortfall in the queen total of 896 + 560 rather than here.
            EXPECT_FALSE(ray.empty());
            queen += static_cast<int>(ray.size());
        }
    }
    EXPECT_EQ(knight, 336);
    EXPECT_EQ(king, 420);
    EXPECT_EQ(rook, 896);
    EXPECT_EQ(bishop, 560);
    EXPECT_EQ(queen, 896 + 560);
}

TEST_F(TablesTest, StepSquareStopsAtEveryEdge) {
    EXPECT_EQ(stepSquare(0, -1, 0), NoSquare);
    EXPECT_EQ(stepSquare(0, 0, -1), NoSquare);
    EXPECT_EQ(stepSquare(7, +1, 0), NoSquare);  // no wrap onto the next row
    EXPECT_EQ(stepSquare(8, -1, 0), NoSquare);
    EXPECT_EQ(stepSquare(63, 0, +1), NoSquare);
    EXPECT_EQ(stepSquare(56, -2, -1), NoSquare);
    EXPECT_EQ(stepSquare(0, 7, 7), 63);
    EXPECT_EQ(stepSquare(63, -7, -7), 0);
    EXPECT_EQ(stepSquare(0, 0, 8), NoSquare);
    EXPECT_EQ(stepSquare(63, -8, -8), NoSquare);
    // 27 is row 3, column 3; two columns and one row on gives row 4, column 5, and 4 × 8 + 5 = 37.
    EXPECT_EQ(stepSquare(27, +2, +1), 37);
}

TEST_F(TablesTest, BuildRayReportsItsLength) {
    // A ray from square 0 that steps off the board at once has length 0 and writes the terminator
    // into rook slot 0 of square 0, overwriting its real ray.
    EXPECT_EQ(buildRay(RookTable, 0, 0, 0, -1), 0);
    EXPECT_EQ(sliderTarget(RookTable, 0, 0, 0), ListEnd);
    // From 27 the diagonal +1, +1 reaches 36, 45, 54, 63, length 4.
    EXPECT_EQ(buildRay(QueenTable, 27, 0, +1, +1), 4);
    EXPECT_EQ(sliderTarget(QueenTable, 27, 0, 3), 63);
    EXPECT_EQ(sliderTarget(QueenTable, 27, 0, 4), ListEnd);
    buildMoveTables();  // put back what the rays above overwrote
}

TEST_F(TablesTest, RebuildLeavesTablesUnchanged) {
    // Static, so these table-sized copies do not sit on the stack.
    static std::int32_t stepper[StepperTables][SquareCount][StepperEntries];
    static std::int32_t slider[SliderTables][SquareCount][SliderRays][RayEntries];
    static std::int32_t pawn[2][SquareCount][PawnEntries];
    std::memcpy(stepper, stepperMoves, sizeof stepper);
    std::memcpy(slider, sliderRays, sizeof slider);
    std::memcpy(pawn, pawnMoves, sizeof pawn);
    // Building again must give byte-identical tables, so a rebuild neither appends to lists nor
    // leaves old entries behind.
    buildMoveTables();
    EXPECT_EQ(std::memcmp(stepper, stepperMoves, sizeof stepper), 0);
    EXPECT_EQ(std::memcmp(slider, sliderRays, sizeof slider), 0);
    EXPECT_EQ(std::memcmp(pawn, pawnMoves, sizeof pawn), 0);
}

}  // namespace
}  // namespace osprey::testing
