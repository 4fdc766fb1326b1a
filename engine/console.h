// The console front end: start-up and the console's command table, which the
// xboard protocol falls back on for the lines it does not handle itself.
#pragma once

#include <string_view>

#include "board/types.h"
#include "session/play.h"

namespace osprey {

// What a line leads to.
enum class LineResult {
    Done,         // acted on (or ignored); read the next line
    Quit,
    EnterXboard,  // "protover 2" or later
    EnterUci,     // "uci"
};

// The banner, a new game and the first picture, in start-up order.
void startConsole();

// Acts on one input line (without its line end) as the console does.
LineResult consoleLine(std::string_view line);
// The same; false after "quit".
bool handleLine(const char* text, int length);

// What a move line answers: the turn's outcome, then the last search's
// figures. promotionLetter as for printOutcome.
void answerMove(const Outcome& result, char promotionLetter = '\0');
void printStatistics();

}  // namespace osprey
