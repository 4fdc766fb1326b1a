// The xboard protocol, version 2: from "protover 2" on, the engine plays
// either colour from any position, takes moves back, thinks under the GUI's
// clock, shows its thinking and analyses. Lines it does not handle itself go
// to the console's command table.
#pragma once

#include "engine/console.h"
#include "engine/input.h"

namespace osprey {

// Sends the features and reads whole lines from now on.
void startXboard();
LineResult xboardLine(const InputLine& line);

}  // namespace osprey
