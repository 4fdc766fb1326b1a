// The search options with their start values; only commands change them
// (and the search driver, which may switch null move off), and a new game
// keeps them.
#include "search/options.h"

namespace osprey {

int searchDepth = 3;
int iterativeDeepeningEnabled = 1;
int mtdfEnabled = 0;
int nullMoveEnabled = 1;
int bookEnabled = 1;

}  // namespace osprey
