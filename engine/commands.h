// The console front end: start-up, then one command per input line until
// "quit" or the end of input.
#pragma once

#include "board/types.h"

namespace osprey {

constexpr int LineBufferSize = 80;  // at most 79 characters a read

// Acts on one input line (without its line end) as the command loop does;
// false after "quit".
bool handleLine(const char* text, int length);

// Runs the engine on standard input and output; returns the exit status.
int runEngine();

}  // namespace osprey
