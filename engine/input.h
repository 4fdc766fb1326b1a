// Standard input, one line at a time. The console reads lines of at most 79
// characters and cuts longer ones; the protocols read whole lines up to
// their own limit and ignore a longer line whole. While the engine thinks,
// the protocols look at the input without waiting for it: a line read then
// either acts at once (a stop) or is kept back for the command loop, in a
// store made at start-up.
#pragma once

#include <string_view>

namespace osprey {

constexpr int ConsoleLineLength = 79;
constexpr int XboardLineLength = 4095;
constexpr int UciLineLength = 65535;

// Whole lines of at most maxLength characters from now on; lines end in "\n"
// (a "\r" before it is dropped).
void readWholeLines(int maxLength);

struct InputLine {
    std::string_view text;  // valid until the next read
    bool tooLong;           // the line was longer than the limit and is empty here
};

// The next line: one kept back while the engine was thinking, else one read
// from standard input. false at the end of the input.
bool nextLine(InputLine* line);

// Whether a line is waiting: kept back, or unread on standard input (never
// blocks).
bool lineWaiting();
// Whether unread input is waiting on standard input (never blocks).
bool inputWaiting();
// Reads one line now, not from the kept-back ones. false at the end of input.
bool readLineNow(InputLine* line);
// Whether the store of kept-back lines has room for one more line of the
// longest length allowed now. While it has none, the engine reads no more
// input until it has moved, and the rest waits in the pipe.
bool roomToKeepALine();
// Keeps a line read while thinking for the command loop; false only when
// there is no room (never after roomToKeepALine said there was).
bool keepForLater(std::string_view line);
// The end of input was met while thinking: nextLine answers false once the
// kept-back lines are done.
void noteEndOfInput();

// What a look at the input while thinking finds.
enum class Arrival {
    Nothing,     // no line waiting, or no room to keep one
    Line,        // a line, read
    EndOfInput,  // the input has ended (noted as by noteEndOfInput)
};
// Reads a line that has arrived while the engine thinks, when the store has
// room to keep it (never blocks).
Arrival readArrivedLine(InputLine* line);

}  // namespace osprey
