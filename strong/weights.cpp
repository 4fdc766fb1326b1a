/*
 * Builds the starting evaluation weights and lists each of them by name for code that reads or
 * edits them. initialWeights copies the material pairs and, for each of the six piece types, turns
 * a pair of printed tables into 64 Score pairs, the first value from the Mg table and the second
 * from the Eg table, flipping the rank order on the way. The global weights is made from it once
 * at static initialization. params then hands out a name, an index and a pointer into weights for
 * every entry, so writing through a pointer changes weights itself.
 */
#include "strong/weights.h"

#include <string>

namespace strong {

namespace {

// Tables as a board is printed, rank 8 first, for white.
using Table = int[64];

// Each table holds eight printed rows of eight entries; the pawn tables' first and last rows are
// zero.
constexpr Table PawnMg = {
       0,    0,    0,    0,    0,    0,    0,    0,
      97,  133,   60,   94,   69,  125,   33,  -10,
      -5,    6,   25,   30,   64,   57,   24,  -19,
     -13,   12,    7,   22,   24,   11,   16,  -22,
     -28,   -3,   -5,   11,   16,    7,   11,  -24,
     -27,   -5,   -5,   -9,    4,    4,   32,  -13,
     -34,    0,  -19,  -22,  -15,   23,   39,  -23,
       0,    0,    0,    0,    0,    0,    0,    0};
// PawnMg's partner: a table and its partner are read at the same index to make one Score.
constexpr Table PawnEg = {
       0,    0,    0,    0,    0,    0,    0,    0,
     177,  172,  157,  133,  146,  131,  164,  186,
      93,   99,   84,   66,   55,   52,   81,   83,
      33,   23,   14,    4,   -1,    3,   18,   16,
      14,    8,   -4,   -6,   -6,   -7,    2,    0,
       3,    6,   -5,    2,    1,   -6,   -2,   -7,
      14,    9,    9,   11,   12,   -1,    3,   -8,
       0,    0,    0,    0,    0,    0,    0,    0};
constexpr Table KnightMg = {
    -168,  -88,  -35,  -50,   62,  -98,  -16, -106,
     -72,  -42,   71,   37,   24,   63,    8,  -18,
     -46,   61,   36,   64,   83,  128,   74,   45,
      -8,   18,   20,   54,   38,   70,   19,   23,
     -12,    3,   17,   14,   27,   20,   20,   -9,
     -22,  -10,   11,   11,   20,   16,   26,  -17,
     -30,  -54,  -11,   -4,    0,   19,  -13,  -20,
    -104,  -22,  -59,  -34,  -18,  -27,  -20,  -24};
constexpr Table KnightEg = {
     -59,  -37,  -14,  -29,  -30,  -28,  -64,  -98,
     -26,   -9,  -26,   -1,   -8,  -24,  -23,  -53,
     -25,  -21,    9,    8,   -2,  -10,  -18,  -40,
     -16,    4,   21,   23,   23,   12,    7,  -19,
     -19,   -7,   16,   26,   15,   18,    5,  -19,
     -22,   -4,   -2,   14,   11,   -2,  -21,  -21,
     -43,  -21,  -11,   -6,   -1,  -19,  -22,  -43,
     -30,  -50,  -22,  -16,  -23,  -17,  -51,  -63};
constexpr Table BishopMg = {
     -30,    5,  -83,  -36,  -24,  -43,    8,   -9,
     -25,   17,  -17,  -14,   29,   60,   17,  -46,
     -15,   36,   42,   41,   34,   51,   36,   -1,
      -3,    6,   18,   51,   36,   38,    6,   -1,
      -5,   12,   12,   25,   34,   13,    9,    5,
       1,   16,   16,   14,   15,   26,   17,   11,
       5,   14,   17,    1,    8,   21,   32,    0,
     -34,   -4,  -13,  -22,  -12,  -11,  -38,  -22};
constexpr Table BishopEg = {
     -14,  -20,  -10,   -7,   -6,  -10,  -16,  -25,
      -9,   -3,    8,  -13,   -4,  -12,   -5,  -13,
       3,   -7,   -1,    0,   -3,    7,    1,    5,
      -4,   10,   11,   10,   13,   11,    4,    3,
      -5,    2,   14,   18,    8,   11,   -2,   -8,
     -11,   -2,    7,    9,   14,    2,   -8,  -14,
     -13,  -17,   -8,   -2,    3,  -10,  -14,  -28,
     -24,   -8,  -22,   -6,   -8,  -17,   -6,  -16};
constexpr Table RookMg = {
      31,   41,   33,   50,   62,   10,   32,   44,
      28,   31,   57,   63,   79,   66,   27,   45,
      -4,   18,   27,   35,   16,   46,   60,   17,
     -25,  -10,    6,   27,   23,   36,   -7,  -19,
     -35,  -25,  -11,    0,   10,   -6,    5,  -22,
     -44,  -24,  -17,  -16,    2,   -1,   -6,  -32,
     -45,  -15,  -21,  -10,   -2,   10,   -7,  -70,
     -18,  -14,    2,   16,   17,    6,  -38,  -25};
constexpr Table RookEg = {
      12,    9,   19,   14,   11,   13,    7,    6,
      10,   12,   12,   12,   -4,    2,    9,    4,
       8,    6,    8,    4,    3,   -2,   -6,   -2,
       3,    4,   14,    2,    1,    2,    0,    3,
       4,    6,    9,    5,   -4,   -5,   -9,  -10,
      -5,   -1,   -6,   -2,   -8,  -13,   -9,  -15,
      -7,   -7,   -1,    1,  -10,  -10,  -12,   -2,
      -8,    1,    2,   -2,   -4,  -14,    3,  -19};
constexpr Table QueenMg = {
     -27,    1,   30,   13,   58,   45,   44,   44,
     -24,  -40,   -4,    0,  -17,   58,   27,   55,
     -14,  -18,    8,    7,   28,   55,   48,   58,
     -26,  -28,  -15,  -15,    0,   18,   -3,    0,
      -8,  -25,  -10,   -9,   -1,   -3,    4,   -2,
     -13,    3,  -10,   -1,   -6,    1,   15,    4,
     -36,   -7,   10,    3,    7,   16,   -4,    2,
       0,  -17,   -8,   11,  -16,  -26,  -32,  -51};
constexpr Table QueenEg = {
      -8,   23,   23,   28,   28,   20,   11,   19,
     -16,   19,   33,   40,   57,   26,   31,    1,
     -21,    5,   10,   50,   48,   34,   20,   10,
       4,   21,   25,   46,   58,   41,   56,   35,
     -17,   29,   20,   46,   30,   35,   40,   24,
     -15,  -26,   16,    7,    8,   16,   11,    4,
     -23,  -22,  -29,  -15,  -17,  -24,  -37,  -31,
     -32,  -27,  -21,  -42,   -6,  -33,  -21,  -42};
// The king's material pair below is zero, so these two tables are all that initialWeights gives it
// per square.
constexpr Table KingMg = {
     -64,   24,   15,  -16,  -57,  -33,    1,   12,
      30,    0,  -21,   -8,   -9,   -5,  -39,  -30,
      -8,   25,    3,  -15,  -21,    5,   21,  -23,
     -18,  -19,  -13,  -28,  -31,  -26,  -15,  -37,
     -50,   -2,  -26,  -38,  -45,  -43,  -34,  -50,
     -13,  -13,  -21,  -47,  -45,  -29,  -16,  -28,
       0,    8,   -9,  -65,  -42,  -17,   10,    7,
     -16,   35,   11,  -53,    9,  -27,   25,   15};
constexpr Table KingEg = {
     -73,  -34,  -19,  -19,  -12,   14,    3,  -18,
     -13,   16,   13,   16,   16,   37,   22,   10,
      11,   18,   24,   16,   19,   44,   43,   12,
      -9,   23,   23,   26,   25,   32,   25,    2,
     -19,   -5,   22,   25,   28,   24,    8,  -12,
     -18,   -2,   12,   22,   22,   17,    6,  -10,
     -26,  -10,    3,   13,   15,    5,   -6,  -16,
     -54,  -35,  -22,  -10,  -27,  -13,  -25,  -42};

// Indexed by piece type in the order pawn, knight, bishop, rook, queen, king; the material list in
// initialWeights and Names in params use the same order, so all three must change together.
const int* const MgTables[6] = {PawnMg, KnightMg, BishopMg, RookMg, QueenMg, KingMg};
const int* const EgTables[6] = {PawnEg, KnightEg, BishopEg, RookEg, QueenEg, KingEg};

Weights initialWeights() {
    Weights w;
    // Each pair is written in the same order as Score(Mg, Eg) below; the king's pair is zero.
    const Score material[6] = {{83, 95}, {336, 280}, {366, 298}, {476, 511}, {1026, 937}, {0, 0}};
    for (int t = 0; t < 6; ++t) {
        w.material[t] = material[t];
        // sq ^ 56 flips the rank bits and keeps the file: sq 0 reads entry 56 and sq 63 reads
        // entry 7, so squares 0 to 7 take the last printed row, which the tables' own comment
        // makes rank 1.
        for (int sq = 0; sq < 64; ++sq) w.pst[t][sq] = Score(MgTables[t][sq ^ 56], EgTables[t][sq ^ 56]);
    }
    // Mobility by piece type; the pawn and king entries are zero.
    w.mobility[0] = {0, 0};
    w.mobility[1] = {5, 3};
    w.mobility[2] = {4, 4};
    w.mobility[3] = {1, 3};
    w.mobility[4] = {2, 4};
    w.mobility[5] = {0, 0};
    w.bishopPair = {26, 51};
    w.rookOpenFile = {24, 7};
    w.rookSemiOpenFile = {9, 7};
    w.doubledPawn = {-9, -19};
    w.isolatedPawn = {-9, -11};
    w.backwardPawn = {-6, -4};
    // Indexed by r from 0 to 7; both end entries are zero.
    const Score passed[8] = {{0, 0}, {0, 6}, {1, 9}, {6, 16}, {16, 31}, {29, 54}, {49, 89}, {0, 0}};
    for (int r = 0; r < 8; ++r) w.passedPawn[r] = passed[r];
    w.passedFreePath = {4, 19};
    w.kingPasserDistance = {1, 7};
    w.pawnShield = {13, 0};
    // King attack by piece type; only the first value of each pair is nonzero, and the pawn and
    // king entries are zero.
    const Score attack[6] = {{0, 0}, {21, 0}, {21, 0}, {29, 0}, {49, 0}, {0, 0}};
    for (int t = 0; t < 6; ++t) w.kingAttack[t] = attack[t];
    w.kingOpenFile = {-19, 1};
    w.tempo = {14, 4};
    w.pawnThreat = {46, 31};
    w.minorThreat = {31, 21};
    w.hanging = {20, 16};
    w.knightOutpost = {21, 9};
    w.rookOnSeventh = {9, 19};
    return w;
}

}  // namespace

// Built once during static initialization of this file, after the constexpr tables it reads; every
// pointer params returns points into this object.
Weights weights = initialWeights();

std::vector<Param> params() {
    // Same piece-type order as MgTables and the material list.
    static const char* const Names[6] = {"pawn", "knight", "bishop", "rook", "queen", "king"};
    std::vector<Param> list;
    for (int t = 0; t < 6; ++t) {
        // Static so the c_str pointers stored in the list remain valid after this call returns;
        // each call assigns them the same text again.
        static std::string materialNames[6], pstNames[6], mobilityNames[6], attackNames[6];
        materialNames[t] = std::string("material.") + Names[t];
        pstNames[t] = std::string("pst.") + Names[t];
        mobilityNames[t] = std::string("mobility.") + Names[t];
        attackNames[t] = std::string("kingAttack.") + Names[t];
        // Each piece type adds 67 entries (material, 64 squares, mobility and king attack), 402 in
        // all.
        list.push_back({materialNames[t].c_str(), 0, &weights.material[t]});
        // The index is the square of weights.pst, already flipped, not the position in the printed
        // table.
        for (int sq = 0; sq < 64; ++sq) list.push_back({pstNames[t].c_str(), sq, &weights.pst[t][sq]});
        list.push_back({mobilityNames[t].c_str(), 0, &weights.mobility[t]});
        list.push_back({attackNames[t].c_str(), 0, &weights.kingAttack[t]});
    }
    // The index is r, the same one initialWeights fills passedPawn with.
    for (int r = 0; r < 8; ++r) list.push_back({"passedPawn", r, &weights.passedPawn[r]});
    // Sixteen single weights follow, each with index 0, bringing the list to 426 entries.
    list.push_back({"bishopPair", 0, &weights.bishopPair});
    list.push_back({"rookOpenFile", 0, &weights.rookOpenFile});
    list.push_back({"rookSemiOpenFile", 0, &weights.rookSemiOpenFile});
    list.push_back({"doubledPawn", 0, &weights.doubledPawn});
    list.push_back({"isolatedPawn", 0, &weights.isolatedPawn});
    list.push_back({"backwardPawn", 0, &weights.backwardPawn});
    list.push_back({"passedFreePath", 0, &weights.passedFreePath});
    list.push_back({"kingPasserDistance", 0, &weights.kingPasserDistance});
    list.push_back({"pawnShield", 0, &weights.pawnShield});
    list.push_back({"kingOpenFile", 0, &weights.kingOpenFile});
    list.push_back({"tempo", 0, &weights.tempo});
    list.push_back({"pawnThreat", 0, &weights.pawnThreat});
    list.push_back({"minorThreat", 0, &weights.minorThreat});
    list.push_back({"hanging", 0, &weights.hanging});
    list.push_back({"knightOutpost", 0, &weights.knightOutpost});
    list.push_back({"rookOnSeventh", 0, &weights.rookOnSeventh});
    // The list is built afresh on every call, in the fixed order of this function.
    return list;
}

}  // namespace strong
