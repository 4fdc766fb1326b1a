/*
 * Looks up a book position in the engine's half of the table; by mode it counts one more pass,
 * reports the count, or copies the stored move into bookMoveFrom and bookMoveTo.
 */
#include "hash/bookprobe.h"

#include "hash/table.h"

namespace osprey {

std::int32_t bookMoveFrom;
std::int32_t bookMoveTo;

namespace {

constexpr int BookDepth = 0;

}  // namespace

int probeBook(PositionHash hash, int mode) {
    TranspositionEntry& entry = tableSlot(EngineSide, hash);
    if (!slotHolds(entry, hash) || entry.score == 0 || entry.depth != BookDepth) return NotInBook;
    if (mode == BookProbeAddPass) ++entry.score;
    if (mode == BookProbeMove) {
        bookMoveFrom = entry.from;
        bookMoveTo = entry.to;
        return entry.bound;  // the book line number
    }
    return entry.score;
}

}  // namespace osprey
