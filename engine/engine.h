// The engine on standard input and output: the console at start-up, then
// whichever protocol the first "protover 2" or "uci" asks for.
#pragma once

namespace osprey {

// Runs until "quit" or the end of input; returns the exit status.
int runEngine();

}  // namespace osprey
