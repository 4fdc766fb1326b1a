// Lines are read byte by byte from an unbuffered standard input, so the
// engine never takes more of the pipe than the line it acts on, and a poll
// of the descriptor tells truly whether more is waiting.
#include "engine/input.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>

namespace osprey {

namespace {

// Room for thousands of lines held back while the engine thinks: 4096
// lines of the longest that xboard allows, or 256 of UCI's longest. Made
// once; nothing is allocated while the engine plays.
constexpr int KeptLineSlots = 4096;
constexpr int KeptTextSize = KeptLineSlots * (XboardLineLength + 1);

char lineText[UciLineLength + 1];
int maxLineLength = ConsoleLineLength;
bool wholeLines = false;
// The last console line ended with "\r": a "\n" right after it completes that
// line end. Remembered instead of peeked at, so a lone "\r" never waits for input.
bool lineEndedWithReturn = false;
bool endOfInputSeen = false;

// The kept lines lie one after the other in a ring of text; a line that
// does not fit before the ring's end starts again at its beginning.
char keptText[KeptTextSize];
int keptStart[KeptLineSlots];
int keptLength[KeptLineSlots];
int keptFirst = 0;
int keptCount = 0;
int keptEnd = 0;  // where the next kept line would go

// Where a line of length characters can be kept, or -1 when there is no room.
int placeFor(int length) {
    if (keptCount == KeptLineSlots || length > KeptTextSize) return -1;
    if (keptCount == 0) return 0;
    const int first = keptStart[keptFirst];
    if (keptEnd >= first) {
        if (KeptTextSize - keptEnd >= length) return keptEnd;
        return length < first ? 0 : -1;
    }
    return first - keptEnd > length ? keptEnd : -1;
}

// At most 79 characters; a longer line is cut and its remainder comes as the
// next line. Lines may end in "\n", "\r\n" or "\r". false at end of input
// when nothing was read; a last line without a line end is still returned.
bool readConsoleLine(InputLine* line) {
    int length = 0;
    int c = std::getchar();
    if (c == '\n' && lineEndedWithReturn) c = std::getchar();
    lineEndedWithReturn = false;
    for (; c != EOF; c = std::getchar()) {
        if (c == '\n') break;
        if (c == '\r') {
            lineEndedWithReturn = true;
            break;
        }
        lineText[length++] = static_cast<char>(c);
        if (length == maxLineLength) break;
    }
    lineText[length] = '\0';
    *line = InputLine{std::string_view(lineText, static_cast<std::size_t>(length)), false};
    return c != EOF || length > 0;
}

// A whole line up to "\n"; past the limit the rest is read and dropped.
bool readWholeLine(InputLine* line) {
    int length = 0;
    bool tooLong = false;
    int c = std::getchar();
    for (; c != EOF && c != '\n'; c = std::getchar()) {
        if (length == maxLineLength) {
            tooLong = true;
            continue;
        }
        lineText[length++] = static_cast<char>(c);
    }
    if (length > 0 && lineText[length - 1] == '\r') --length;
    if (tooLong) length = 0;
    lineText[length] = '\0';
    *line = InputLine{std::string_view(lineText, static_cast<std::size_t>(length)), tooLong};
    return c != EOF || length > 0 || tooLong;
}

}  // namespace

void readWholeLines(int maxLength) {
    wholeLines = true;
    maxLineLength = maxLength > UciLineLength ? UciLineLength : maxLength;
}

bool nextLine(InputLine* line) {
    if (keptCount > 0) {
        const int slot = keptFirst;
        const int length = keptLength[slot];
        const char* text = keptText + keptStart[slot];
        for (int i = 0; i < length; ++i) lineText[i] = text[i];
        lineText[length] = '\0';
        keptFirst = (keptFirst + 1) % KeptLineSlots;
        --keptCount;
        *line = InputLine{std::string_view(lineText, static_cast<std::size_t>(length)), false};
        return true;
    }
    if (endOfInputSeen) return false;
    // Output held back while more input was waiting goes out before the
    // engine waits for more.
    if (!inputWaiting()) std::fflush(stdout);
    return readLineNow(line);
}

bool lineWaiting() { return keptCount > 0 || inputWaiting(); }

bool inputWaiting() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, 0) > 0;
}

bool readLineNow(InputLine* line) {
    return wholeLines ? readWholeLine(line) : readConsoleLine(line);
}

bool roomToKeepALine() { return placeFor(maxLineLength) >= 0; }

bool keepForLater(std::string_view line) {
    if (line.size() > static_cast<std::size_t>(UciLineLength)) return false;
    const int length = static_cast<int>(line.size());
    const int at = placeFor(length);
    if (at < 0) return false;
    const int slot = (keptFirst + keptCount) % KeptLineSlots;
    for (int i = 0; i < length; ++i) keptText[at + i] = line[static_cast<std::size_t>(i)];
    keptStart[slot] = at;
    keptLength[slot] = length;
    keptEnd = at + length;
    ++keptCount;
    return true;
}

void noteEndOfInput() { endOfInputSeen = true; }

Arrival readArrivedLine(InputLine* line) {
    if (!roomToKeepALine() || !inputWaiting()) return Arrival::Nothing;
    if (!readLineNow(line)) {
        noteEndOfInput();
        return Arrival::EndOfInput;
    }
    return Arrival::Line;
}

}  // namespace osprey
