// The opening book: 23 built-in lines replayed at every new game into book
// entries of the transposition table's engine half. Positions where White is
// to move are stored flipped and with the sides swapped, as the engine holds
// the game when it plays White.
#pragma once

#include "board/types.h"

namespace osprey {

constexpr int BookSlots = 100;
constexpr int BookSlotLength = 100;

extern char bookLines[BookSlots][BookSlotLength];
extern int bookLineIndex;
extern int bookCharPos;
extern int bookFrom;
extern int bookTo;
extern int bookMoverIsBlack;
extern PositionHash bookHash;

void buildOpeningBook();
void loadBookLines();
void addBookLine(const char* text);
void nextBookMove();
bool nextBookLine();
void computeBookHash(int moverIsBlack);

}  // namespace osprey
