// The search options, set only by the front ends' commands (through the
// session's options table) and kept across games (the
// search driver may switch null move off, and the time control picks the level).
#pragma once

namespace osprey {

constexpr int MinSearchDepthOption = 3;
constexpr int MaxSearchDepthOption = 8;

extern int searchDepth;                // the level, 3..8
extern int iterativeDeepeningEnabled;
extern int mtdfEnabled;
extern int nullMoveEnabled;
extern int bookEnabled;

}  // namespace osprey
