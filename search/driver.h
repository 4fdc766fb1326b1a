// Chooses the engine's move for the Board: the book first, then a search of
// fixed depth or iterative deepening under the clock, either with MTD(f).
// Leaves the move in the Board's engine move and the values that the
// statistics lines report.
#pragma once

#include <cstdint>

namespace osprey {

// What one finished iteration found.
struct IterationReport {
    int depth;
    int score;            // from the engine's side, in tenths of a pawn
    std::uint64_t nodes;  // since the search began
    int ms;               // since the search began
};

// Called after each finished iteration when set (the protocols' thinking
// output); the console leaves it unset.
extern void (*iterationHook)(const IterationReport&);

constexpr int BookPauseMs = 3000;
constexpr int MtdfStageStopped = -1001;
constexpr int DeepeningEndedByClock = -1002;

extern int lastAlpha;
extern int mtdfGuess;

// The windows of the probes of the last mtdf call (the first ones, when
// there were more than the log holds), for the statistics and the tests.
constexpr int MtdfLogSize = 64;
struct MtdfProbeLog {
    int count;
    int alpha[MtdfLogSize];
    int beta[MtdfLogSize];
};
extern MtdfProbeLog mtdfProbeLog;

void chooseEngineMove();
// The level clock's deepening (see search/deepening.h) from the level in force.
void iterativeDeepening();
int mtdf();
int widenIfNoMove(int r, int f);

// A search of rootDepth from the Board's position, in the window given.
int searchRoot(int alpha, int beta);
// Sets the engine's move from the book when the position is in it.
bool setBookMove();
// Turns the search's name of an en passant capture in the engine's move
// (a sideways step onto the captured pawn) into the landing square.
void translateEnPassant();
// A search of searchDepth alone, with no clock (iterative deepening off).
void searchFixedDepth();

}  // namespace osprey
