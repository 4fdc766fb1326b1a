/*
 * Computes a hand-tuned static score from the side to move's point of view by summing
 * middlegame/endgame Score pairs. Pawn structure and king shelter are cached per pawn key through
 * PawnTable. Material, square tables, mobility, king attacks, rook files and passed-pawn terms are
 * summed per side, and threats are built from attack maps computed once for both colours. Every
 * part is taken as White minus Black. Tempo is then added, the endgame half is shrunk when the
 * leading side has no pawns and little extra material, and the two halves are blended by the
 * non-pawn material left.
 */
#include "strong/eval.h"

#include <algorithm>
#include <cstdlib>

namespace strong {

using namespace chess;

namespace {

// FullPhase is the cap applied in evaluate: a total at or above it scores as pure middlegame, and
// zero as pure endgame.
constexpr int PhaseWeight[6] = {0, 1, 1, 2, 4, 0};
constexpr int FullPhase = 24;
// A piece's usual number of reachable squares; mobility counts around it.
constexpr int MobilityBase[6] = {0, 4, 7, 7, 14, 0};
// How much of the attackers' weight counts, by the number of attackers.
constexpr int AttackShare[8] = {0, 0, 50, 75, 88, 94, 97, 99};

Bitboard adjacentFiles(int file) {
    return (file > 0 ? fileBB(file - 1) : 0) | (file < 7 ? fileBB(file + 1) : 0);
}

// Squares in front of s from c's side, on its own file.
Bitboard forwardFile(Color c, Square s) {
    const Bitboard file = fileBB(fileOf(s));
    // For White the mask keeps the file's squares on bits above s; for Black it keeps those below,
    // since bit(s) - 1 covers every lower square.
    return c == White ? file & ~((bit(s) << 1) - 1) & ~bit(s) : file & ((bit(s)) - 1);
}

// Squares in front of s on its file and the files beside it.
Bitboard passedSpan(Color c, Square s) {
    const Bitboard files = fileBB(fileOf(s)) | adjacentFiles(fileOf(s));
    const int r = rankOf(s);
    // Ranks strictly beyond r. For White that is every bit from rank r+1 up, with rank 7
    // special-cased because shifting by 64 is undefined. For Black it is every bit below rank r,
    // which is empty on rank 0.
    const Bitboard ahead = c == White ? (r == 7 ? 0 : ~Bitboard{0} << (8 * (r + 1))) : ((Bitboard{1} << (8 * r)) - 1);
    return files & ahead;
}

// Chebyshev distance, the number of king moves between two squares: (file 1, rank 2) to (file 4,
// rank 4) gives max(3, 2) = 3.
int distance(Square a, Square b) { return std::max(std::abs(fileOf(a) - fileOf(b)), std::abs(rankOf(a) - rankOf(b))); }

// Adds this side's pawn terms and ORs its passed pawns into `passed`, which the caller must clear
// first, since bits are only ever set here.
Score pawnStructure(const Position& pos, Color c, Bitboard& passed) {
    const Weights& w = weights;
    Score s;
    const Bitboard own = pos.pieces(c, Pawn), enemy = pos.pieces(~c, Pawn);
    const Bitboard enemyAttacks = c == White ? pawnAttackSet<Black>(enemy) : pawnAttackSet<White>(enemy);
    for (Bitboard b = own; b;) {
        const Square sq = popLsb(b);
        const int file = fileOf(sq);
        // Counted for each pawn that has another own pawn ahead of it on its file, so two doubled
        // pawns score the term once.
        if (forwardFile(c, sq) & own) s += w.doubledPawn;
        if (!(adjacentFiles(file) & own)) {
            s += w.isolatedPawn;
        } else {
            // Backward: no own pawn beside or behind can guard its stop square,
            // which an enemy pawn attacks.
            const Bitboard support = passedSpan(~c, sq + (c == White ? 8 : -8)) & adjacentFiles(file);
            const Square stop = sq + (c == White ? 8 : -8);
            if (!(support & own) && (enemyAttacks & bit(stop))) s += w.backwardPawn;
        }
        // The pawn is passed when no enemy pawn stands ahead on its file or either neighbouring
        // file; the bonus is indexed by its rank counted from its own side.
        if (!(passedSpan(c, sq) & enemy)) {
            passed |= bit(sq);
            s += w.passedPawn[relativeRank(c, sq)];
        }
    }
    // The king's shelter.
    const Square king = pos.kingSquare(c);
    // Only a king on its first two ranks gets shelter terms. The file is clamped to 1..6 so the
    // three files checked stay on the board: a king on file 7 checks files 5, 6 and 7.
    if (relativeRank(c, king) <= 1) {
        const int kf = std::clamp(fileOf(king), 1, 6);
        for (int f = kf - 1; f <= kf + 1; ++f) {
            const Bitboard file = fileBB(f);
            const Bitboard shield = own & file & (rankBB(c == White ? 1 : 6) | rankBB(c == White ? 2 : 5));
            s += w.pawnShield * popcount(shield);
            // A shelter file with no pawn of either colour adds the open-file term.
            if (!((own | enemy) & file)) s += w.kingOpenFile;
        }
    }
    return s;
}

// Returns the entry for the position's pawn key, rebuilding it on a miss: White's structure minus
// Black's, plus both passed-pawn sets, which pieces() needs later.
const PawnEntry& probePawns(const Position& pos, PawnTable& table) {
    PawnEntry& e = table.slot(pos.pawnKey());
    // Several keys share one slot, so the full key is compared; the passed sets are cleared before
    // pawnStructure ORs into them.
    if (e.key != pos.pawnKey() || e.key == 0) {
        e.key = pos.pawnKey();
        e.passed[White] = e.passed[Black] = 0;
        e.score = pawnStructure(pos, White, e.passed[White]) - pawnStructure(pos, Black, e.passed[Black]);
    }
    return e;
}

// Squares each side attacks: by pawns, by knights and bishops, by anything.
struct AttackMaps {
    Bitboard pawns[2], minors[2], all[2];
};

AttackMaps attackMaps(const Position& pos) {
    AttackMaps maps;
    const Bitboard occ = pos.occupied();
    for (const Color c : {White, Black}) {
        maps.pawns[c] = c == White ? pawnAttackSet<White>(pos.pieces(c, Pawn)) : pawnAttackSet<Black>(pos.pieces(c, Pawn));
        maps.minors[c] = 0;
        for (Bitboard b = pos.pieces(c, Knight); b;) maps.minors[c] |= KnightAttacks[popLsb(b)];
        for (Bitboard b = pos.pieces(c, Bishop); b;) maps.minors[c] |= bishopAttacks(popLsb(b), occ);
        // Sliding attacks use the full occupancy, so they stop at the first piece of either
        // colour.
        Bitboard all = maps.pawns[c] | maps.minors[c] | KingAttacks[pos.kingSquare(c)];
        for (Bitboard b = pos.pieces(c, Rook); b;) all |= rookAttacks(popLsb(b), occ);
        for (Bitboard b = pos.pieces(c, Queen); b;) all |= queenAttacks(popLsb(b), occ);
        maps.all[c] = all;
    }
    return maps;
}

// Enemy pieces under attack, and knights on squares no enemy pawn can reach.
Score threats(const Position& pos, Color c, const AttackMaps& maps) {
    const Weights& w = weights;
    const Color them = ~c;
    // The targets are enemy pieces other than pawns and the king.
    const Bitboard targets = pos.pieces(them) & ~pos.pieces(them, Pawn) & ~pos.pieces(them, King);
    Score s = w.pawnThreat * popcount(targets & maps.pawns[c]);
    s += w.minorThreat * popcount((pos.pieces(them, Rook) | pos.pieces(them, Queen)) & maps.minors[c]);
    // A target is hanging when this side attacks it with anything and no enemy piece covers that
    // square.
    s += w.hanging * popcount(targets & maps.all[c] & ~maps.all[them]);
    const Bitboard enemyPawns = pos.pieces(them, Pawn);
    // Only knights guarded by an own pawn count. An outpost is on relative rank 3 to 5 with no
    // enemy pawn ahead on the adjacent files that could later drive it off.
    for (Bitboard b = pos.pieces(c, Knight) & maps.pawns[c]; b;) {
        const Square sq = popLsb(b);
        const int r = relativeRank(c, sq);
        if (r >= 3 && r <= 5 && !(passedSpan(c, sq) & adjacentFiles(fileOf(sq)) & enemyPawns)) s += w.knightOutpost;
    }
    const Bitboard seventh = rankBB(c == White ? 6 : 1);
    s += w.rookOnSeventh * popcount(pos.pieces(c, Rook) & seventh);
    return s;
}

// Pieces, mobility, threats to the enemy king and passed pawns' freedom, for one side.
Score pieces(const Position& pos, Color c, Bitboard passed) {
    const Weights& w = weights;
    Score s;
    const Color them = ~c;
    const Bitboard occ = pos.occupied();
    const Bitboard ownPawns = pos.pieces(c, Pawn), enemyPawns = pos.pieces(them, Pawn);
    const Bitboard enemyPawnAttacks = c == White ? pawnAttackSet<Black>(enemyPawns) : pawnAttackSet<White>(enemyPawns);
    // Mobility counts squares that hold neither an own pawn nor the own king and that no enemy
    // pawn covers.
    const Bitboard mobilityArea = ~(pos.pieces(c, Pawn) | pos.pieces(c, King)) & ~enemyPawnAttacks;
    const Square enemyKing = pos.kingSquare(them);
    const Bitboard kingZone = KingAttacks[enemyKing] | bit(enemyKing);
    int attackers = 0, attackWeight = 0;

    for (int t = Pawn; t <= King; ++t) {
        for (Bitboard b = pos.pieces(c, PieceType(t)); b;) {
            const Square sq = popLsb(b);
            // White's squares are mirrored by rank, so one square table serves both colours.
            s += w.material[t] + w.pst[t][c == White ? flipRank(sq) : sq];
            if (t == Pawn || t == King) continue;
            const Bitboard attacks = attacksOf(PieceType(t), sq, occ);
            // Mobility is counted against the type's usual number: a piece with base 7 reaching 10
            // squares adds 3 times its weight, and one reaching 4 subtracts 3 times.
            s += w.mobility[t - Knight] * (popcount(attacks & mobilityArea) - MobilityBase[t]);
            if (attacks & kingZone) {
                ++attackers;
                // Each piece touching the enemy king's square or its neighbours counts as an
                // attacker, weighted by the squares it hits.
                attackWeight += w.kingAttack[t - Knight] * popcount(attacks & kingZone);
            }
            if (t == Rook) {
                const Bitboard file = fileBB(fileOf(sq));
                // A file with no own pawn is semi-open if an enemy pawn stands on it, and open if
                // no pawn does.
                if (!(file & ownPawns)) s += (file & enemyPawns) ? w.rookSemiOpenFile : w.rookOpenFile;
            }
        }
    }
    if (popcount(pos.pieces(c, Bishop)) >= 2) s += w.bishopPair;
    // Only part of the attack weight counts, by attacker count: one attacker gives none, two give
    // half. A weight of 40 from three attackers adds 40 * 75 / 100 = 30 to the middlegame.
    s.mg += attackWeight * AttackShare[std::min(attackers, 7)] / 100;

    const Square ownKing = pos.kingSquare(c);
    for (Bitboard b = passed; b;) {
        const Square sq = popLsb(b);
        const int r = relativeRank(c, sq);
        // Passed pawns below relative rank 3 get no extra terms. The others scale with r - 2, so
        // rank 3 counts once and rank 6 four times.
        if (r < 3) continue;
        const Square stop = sq + (c == White ? 8 : -8);
        if (!(forwardFile(c, sq) & occ)) s += w.passedFreePath * (r - 2);
        // Rewards the own king being nearer the stop square than the enemy king: enemy 4 away and
        // own 1 away on rank 5 gives (4 - 1) * 3 = 9 times the weight.
        s += w.kingPasserDistance * ((distance(enemyKing, stop) - distance(ownKing, stop)) * (r - 2));
    }
    return s;
}

// Non-pawn material in rough pawn units, used only by the drawish-ending test.
int nonPawnValue(const Position& pos, Color c) {
    return 3 * popcount(pos.pieces(c, Knight) | pos.pieces(c, Bishop)) + 5 * popcount(pos.pieces(c, Rook)) +
           9 * popcount(pos.pieces(c, Queen));
}

}  // namespace

int evaluate(const Position& pos, PawnTable& pawnTable) {
    const PawnEntry& pawns = probePawns(pos, pawnTable);
    // Terms are summed from White's view. The pawn entry is probed first because pieces() needs
    // its passed-pawn sets.
    Score s = pawns.score + pieces(pos, White, pawns.passed[White]) - pieces(pos, Black, pawns.passed[Black]);
    const AttackMaps maps = attackMaps(pos);
    s += threats(pos, White, maps) - threats(pos, Black, maps);
    s += pos.sideToMove() == White ? weights.tempo : -weights.tempo;

    int phase = 0;
    // The phase comes from the non-pawn pieces on the board and is capped at FullPhase.
    for (int t = Knight; t <= Queen; ++t) phase += PhaseWeight[t] * popcount(pos.pieces(PieceType(t)));
    phase = std::min(phase, FullPhase);

    // A side without pawns that is at most a minor piece up rarely wins.
    const Color strong = s.eg > 0 ? White : Black;
    // The side ahead in the endgame half (Black on a tie) has its endgame score cut to an eighth
    // when it has no pawns and at most 3 more in nonPawnValue. A rook against a bishop gives 5 - 3
    // = 2, so it is cut.
    if (pos.pieces(strong, Pawn) == 0 && nonPawnValue(pos, strong) - nonPawnValue(pos, ~strong) <= 3) s.eg /= 8;

    // With phase 18 the blend takes three quarters of the middlegame score and one quarter of the
    // endgame score; integer division truncates toward zero. The sign is then turned to the side
    // to move.
    const int score = (s.mg * phase + s.eg * (FullPhase - phase)) / FullPhase;
    return pos.sideToMove() == White ? score : -score;
}

}  // namespace strong
