#include "engine/uci.h"

namespace osprey {

void startUci() {}

LineResult uciLine(const InputLine& line) {
    return line.text == "quit" ? LineResult::Quit : LineResult::Done;
}

}  // namespace osprey
