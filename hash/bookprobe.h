// The book's access to the table: a book position is an entry of depth 0
// with a pass count above 0 in the engine's half; its bound byte holds the
// number of the line that stored its move.
#pragma once

#include "board/types.h"

namespace osprey {

// Written by a book probe in BookProbeMove mode; NoBookMove in bookMoveFrom
// means no book move.
extern std::int32_t bookMoveFrom;
extern std::int32_t bookMoveTo;

// The modes of probeBook.
constexpr int BookProbeAddPass = -1;  // count one more pass, return the new count
constexpr int BookProbeCount = 0;     // return the count
constexpr int BookProbeMove = 1;      // set the book move, return the line number
constexpr int NotInBook = -1;
constexpr Square NoBookMove = 0;      // bookMoveFrom when the probe set no move
// NotInBook when hash is not a book position.
int probeBook(PositionHash hash, int mode);

}  // namespace osprey
