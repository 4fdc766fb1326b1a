// The Universal Chess Interface: from the line "uci" on, every line is read
// and answered as UCI.
#pragma once

#include "engine/console.h"
#include "engine/input.h"

namespace osprey {

// Switches to UCI and answers the "uci" line.
void startUci();
LineResult uciLine(const InputLine& line);

}  // namespace osprey
