/*
 * Builds a flat list of tunable evaluation terms, each a name and an index with pointers to a
 * middlegame and an endgame value inside the global `weights`. Each call below appends in turn, so
 * the list's order is fixed.
 */
#include "strong/weights.h"

namespace strong {

namespace {

constexpr const char* MaterialNames[6] = {"material.pawn", "material.knight", "material.bishop",
                                          "material.rook", "material.queen",  "material.king"};
constexpr const char* PstNames[6] = {"pst.pawn", "pst.knight", "pst.bishop", "pst.rook", "pst.queen", "pst.king"};
constexpr const char* MobilityNames[4] = {"mobility.knight", "mobility.bishop", "mobility.rook", "mobility.queen"};
constexpr const char* KingAttackNames[4] = {"kingAttack.knight", "kingAttack.bishop", "kingAttack.rook",
                                            "kingAttack.queen"};

}  // namespace

std::vector<Param> params() {
    Weights& w = weights;
    std::vector<Param> list;
    // The pointers alias `weights` itself, so writing through a returned Param changes the live
    // weights.
    auto add = [&list](const char* name, int index, Score& value) { list.push_back({name, index, &value.mg, &value.eg}); };
    for (int t = 0; t < 6; ++t) add(MaterialNames[t], 0, w.material[t]);
    for (int t = 0; t < 6; ++t)
        for (int i = 0; i < 64; ++i) add(PstNames[t], i ^ 56, w.pst[t][i]);  // the board's a8 is square 56
    for (int t = 0; t < 4; ++t) add(MobilityNames[t], 0, w.mobility[t]);
    add("bishopPair", 0, w.bishopPair);
    add("rookOpenFile", 0, w.rookOpenFile);
    add("rookSemiOpenFile", 0, w.rookSemiOpenFile);
    add("doubledPawn", 0, w.doubledPawn);
    add("isolatedPawn", 0, w.isolatedPawn);
    add("backwardPawn", 0, w.backwardPawn);
    // One entry per rank, indices 0 to 7, all under the same name.
    for (int r = 0; r < 8; ++r) add("passedPawn", r, w.passedPawn[r]);
    add("passedFreePath", 0, w.passedFreePath);
    add("kingPasserDistance", 0, w.kingPasserDistance);
    add("pawnShield", 0, w.pawnShield);
    // Each king attack weight is a single int, so its endgame pointer is null.
    for (int t = 0; t < 4; ++t) list.push_back({KingAttackNames[t], 0, &w.kingAttack[t], nullptr});
    add("kingOpenFile", 0, w.kingOpenFile);
    add("tempo", 0, w.tempo);
    add("pawnThreat", 0, w.pawnThreat);
    add("minorThreat", 0, w.minorThreat);
    add("hanging", 0, w.hanging);
    add("knightOutpost", 0, w.knightOutpost);
    add("rookOnSeventh", 0, w.rookOnSeventh);
    return list;
}

}  // namespace strong
