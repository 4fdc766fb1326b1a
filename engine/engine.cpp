/*
 * Runs the engine's one input loop: each line goes to the handler of the protocol in force, the
 * console first, and a handler's result either ends the loop or switches protocol, running that
 * protocol's start-up before the next line is read.
 */
#include "engine/engine.h"

#include <cstdlib>

#include "engine/console.h"
#include "engine/input.h"
#include "engine/uci.h"
#include "engine/xboard.h"

namespace osprey {

namespace {

enum class Protocol { Console, Xboard, Uci };

}  // namespace

int runEngine() {
    startConsole();
    Protocol protocol = Protocol::Console;
    InputLine line;
    while (nextLine(&line)) {
        LineResult result = LineResult::Done;
        switch (protocol) {
            case Protocol::Console: result = consoleLine(line.text); break;
            case Protocol::Xboard: result = xboardLine(line); break;
            case Protocol::Uci: result = uciLine(line); break;
        }
        if (result == LineResult::Quit) break;
        // Only the console can enter xboard, while UCI can be entered from the console or from
        // xboard.
        if (result == LineResult::EnterXboard && protocol == Protocol::Console) {
            protocol = Protocol::Xboard;
            startXboard();
        }
        if (result == LineResult::EnterUci && protocol != Protocol::Uci) {
            protocol = Protocol::Uci;
            startUci();
        }
    }
    // End of input: the GUI or the console has gone, so has the game.
    return EXIT_SUCCESS;
}

}  // namespace osprey
