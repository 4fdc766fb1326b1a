/*
 * Holds the stop conditions. pollSearchLimits runs through checkSearchLimits every PollInterval
 * calls and raises stopRequested for a passed deadline, a spent node budget or stopping input; it
 * never lowers it, and only clearSearchLimits does. restrictRootMoves filters a generated list in
 * place.
 */
#include "search/limits.h"

#include "hash/timecontrol.h"
#include "movegen/movegen.h"
#include "search/makemove.h"

namespace osprey {

SearchLimits searchLimits;
int stopRequested = 0;
int pollCountdown = PollInterval;

void clearSearchLimits() {
    searchLimits.active = 0;
    searchLimits.hardMs = 0;
    searchLimits.softMs = 0;
    searchLimits.nodeBudget = 0;
    searchLimits.readInput = nullptr;
    searchLimits.rootMoveCount = 0;
    stopRequested = 0;
    pollCountdown = PollInterval;
}

void pollSearchLimits() {
    pollCountdown = PollInterval;
    // A hardMs of 0 means no deadline, and the same holds for a node budget of 0.
    if (searchLimits.hardMs > 0 && msBetween(searchLimits.start, clockMs()) >= searchLimits.hardMs)
        stopRequested = 1;
    if (searchLimits.nodeBudget > 0 && nodeCount - searchLimits.startNodes >= searchLimits.nodeBudget)
        stopRequested = 1;
    if (searchLimits.readInput != nullptr && searchLimits.readInput()) stopRequested = 1;
}

void restrictRootMoves(int depth) {
    int kept = 0;
    // Compacts in place: kept never passes i, so no write overtakes a read, and the generator's
    // order stays. Example: list A, B, C with allowed C, A leaves A, C. The break keeps a move
    // only once, even when it is allowed twice.
    for (int i = 0; listFrom[depth][i] != ListEnd; ++i) {
        for (int k = 0; k < searchLimits.rootMoveCount; ++k) {
            if (listFrom[depth][i] == searchLimits.rootFrom[k] && listTo[depth][i] == searchLimits.rootTo[k]) {
                listFrom[depth][kept] = listFrom[depth][i];
                listTo[depth][kept] = listTo[depth][i];
                listSpecial[depth][kept] = listSpecial[depth][i];
                ++kept;
                break;
            }
        }
    }
    // Only the new end marker is written; the entries after it are left as they were.
    listFrom[depth][kept] = ListEnd;
}

}  // namespace osprey
