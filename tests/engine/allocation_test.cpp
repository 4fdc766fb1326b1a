// Playing allocates nothing. Every heap allocation of this test program
// passes through the counters below: operator new in all its forms and, where
// no sanitizer owns the allocator, malloc, calloc, realloc and free (handed on
// to glibc's own). Whole games are then played through the command loop's
// line handler, both sides' moves, new games and option changes included,
// while the counters run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "board/board.h"
#include "game/game.h"
#include "game/turn.h"
#include "engine/console.h"
#include "engine/display.h"
#include "search/options.h"
#include "movegen/movegen.h"
#include "search/alphabeta.h"
#include "search/frame.h"
#include "support/position.h"

#if defined(__SANITIZE_ADDRESS__)
#define OSPREY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSPREY_ASAN 1
#endif
#endif
#ifndef OSPREY_ASAN
#define OSPREY_ASAN 0
#endif

namespace {

struct AllocationCount {
    long newCalls;     // operator new, every form
    long deleteCalls;  // operator delete of a pointer, every form
    long mallocCalls;  // malloc, calloc, realloc (also those behind operator new)
    long freeCalls;    // free of a pointer
};

bool counting = false;
AllocationCount counted;

void startCounting() {
    counted = {};
    counting = true;
}
AllocationCount stopCounting() {
    counting = false;
    return counted;
}

void* allocate(std::size_t size) noexcept {
    if (counting) ++counted.newCalls;
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
    if (counting) ++counted.newCalls;
    const std::size_t align = static_cast<std::size_t>(alignment);
    const std::size_t rounded = (size + align - 1) / align * align;
    return std::aligned_alloc(align, rounded == 0 ? align : rounded);
}

void* allocateOrThrow(void* p) {
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void release(void* p) noexcept {
    if (counting && p != nullptr) ++counted.deleteCalls;
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return allocateOrThrow(allocate(size)); }
void* operator new[](std::size_t size) { return allocateOrThrow(allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return allocateOrThrow(allocateAligned(size, a)); }
void* operator new[](std::size_t size, std::align_val_t a) {
    return allocateOrThrow(allocateAligned(size, a));
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateAligned(size, a);
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }

#if !OSPREY_ASAN
// The C allocator, counted and handed on to glibc's own. AddressSanitizer
// brings its own allocator in place of these, so there only operator new is
// counted.
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* p, std::size_t size) noexcept;
void __libc_free(void* p) noexcept;

void* malloc(std::size_t size) noexcept {
    if (counting) ++counted.mallocCalls;
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    if (counting) ++counted.mallocCalls;
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    if (counting) ++counted.mallocCalls;
    return __libc_realloc(p, size);
}
void free(void* p) noexcept {
    if (counting && p != nullptr) ++counted.freeCalls;
    __libc_free(p);
}
}
#endif

namespace osprey {
namespace {

constexpr bool CountsMalloc = !OSPREY_ASAN;

void* volatile sink;  // keeps the compiler from leaving out an allocation

TEST(AllocationCounter, SeesEveryKindOfAllocation) {
    startCounting();
    sink = new int(1);
    delete static_cast<int*>(sink);
    sink = new char[100];
    delete[] static_cast<char*>(sink);
    sink = std::malloc(16);
    std::free(sink);
    sink = strdup("inside the C library");
    std::free(sink);
    const AllocationCount seen = stopCounting();
    EXPECT_EQ(seen.newCalls, 2);
    EXPECT_EQ(seen.deleteCalls, 2);
    if (CountsMalloc) {
        EXPECT_EQ(seen.mallocCalls, 4) << "two behind operator new, malloc, strdup";
        EXPECT_EQ(seen.freeCalls, 4);
    }
}

constexpr int MoveTextSize = 5;  // "e2e4" and its NUL

// The human's side picks a legal move by a fixed rule: a capture when there
// is one, else the pick-th legal move (modulo their number). Written as the
// human types it on the real board; false when there is none. Fixed arrays
// only, since it runs while allocations are counted.
bool pickHumanMove(int pick, char (&text)[MoveTextSize]) {
    Square from[MaxMoves];
    Square listed[MaxMoves];  // the move-list form: an en passant capture names the captured pawn
    Square landing[MaxMoves];
    int count = 0;
    currentDepth = 2;
    resetSearchFrame(2);
    generateMoves(HumanSide, NoSquare, NoSquare);
    for (int i = 0; listFrom[2][i] != ListEnd; ++i) {
        from[count] = listFrom[2][i];
        listed[count] = listTo[2][i];
        landing[count] = listSpecial[2][i] < 0 ? -listSpecial[2][i] : listTo[2][i];
        ++count;
    }
    Square legalFrom[MaxMoves + 2];
    Square legalTo[MaxMoves + 2];
    int legal = 0;
    int capture = -1;
    for (int i = 0; i < count; ++i) {
        if (isLegalMoveFor(from[i], listed[i], HumanSide) != 0) continue;
        if (capture < 0 && sideAt(listed[i]) == EngineSide) capture = legal;
        legalFrom[legal] = from[i];
        legalTo[legal] = landing[i];
        ++legal;
    }
    constexpr Square KingStart = 60;
    if (kindAt(KingStart) == King && sideAt(KingStart) == HumanSide) {
        for (const Square to : {KingStart + 2, KingStart - 2}) {
            if ((to > KingStart ? canCastleKingSide() : canCastleQueenSide()) == 0) continue;
            legalFrom[legal] = KingStart;
            legalTo[legal] = to;
            ++legal;
        }
    }
    if (legal == 0) return false;
    const int chosen = capture >= 0 ? capture : pick % legal;
    // The real board is the Board upside down when the human plays black.
    const Square typedFrom = humanIsBlack() ? mirrorRank(legalFrom[chosen]) : legalFrom[chosen];
    const Square typedTo = humanIsBlack() ? mirrorRank(legalTo[chosen]) : legalTo[chosen];
    text[0] = static_cast<char>('a' + typedFrom % 8);
    text[1] = static_cast<char>('8' - typedFrom / 8);
    text[2] = static_cast<char>('a' + typedTo % 8);
    text[3] = static_cast<char>('8' - typedTo / 8);
    text[4] = '\0';
    return true;
}

bool say(const char* line) { return handleLine(line, static_cast<int>(std::strlen(line))); }

struct GamesPlayed {
    int humanMoves;
    int engineMoves;
    int illegal;       // answers "# Illegal Move": none expected
    int games;         // games ended, each followed by "white" or "new"
    bool quitSeen;     // a line asked the loop to stop: none expected
    int firstGame;     // human moves in the first game
};

// The first game runs at fixed depths with the keys of the fixed seed, so it
// is the same game every time; the later ones add iterative deepening and
// the human on black, with keys drawn from the clock as "new" does.
constexpr int FirstGameTurns = 40;
// With this stride the human holds out through the whole first game; others
// are mated within 10 to 25 moves.
constexpr int HumanPickStride = 3;
constexpr int TurnsToPlay = 70;
constexpr int TurnsPerOption = 5;
constexpr const char* FixedDepthOptions[] = {
    "mtdf=on", "null=off", "depth=4", "mtdf=off", "null=on", "depth=3", "depth=bad",
};
constexpr const char* LaterOptions[] = {"id=on", "mtdf=on", "null=off", "mtdf=off", "null=on", "id=off"};

template <std::size_t N>
bool sayOption(const char* const (&options)[N], int turn) {
    if (turn % TurnsPerOption != TurnsPerOption - 1) return true;
    return say(options[turn / TurnsPerOption % N]);
}

// Plays through the command loop's line handler, as the GUI would type. The
// first game is cut after FirstGameTurns; every game that ends is followed by
// "white" or "new" in turn. No test assertion in here: it runs while
// allocations are counted.
GamesPlayed playGames() {
    GamesPlayed played{};
    int gameMoves = 0;
    auto nextGame = [&] {
        gameMoves = 0;
        ++played.games;
        played.quitSeen |= !say(played.games % 2 == 1 ? "white" : "new");
        if (outcome.outcomeFrom >= 0) ++played.engineMoves;
    };
    for (int turn = 0; turn < TurnsToPlay; ++turn) {
        if (turn == FirstGameTurns && played.games == 0) nextGame();
        const bool goesOn =
            played.games == 0 ? sayOption(FixedDepthOptions, turn) : sayOption(LaterOptions, turn);
        played.quitSeen |= !goesOn;
        char text[MoveTextSize];
        if (!pickHumanMove(turn * HumanPickStride, text)) {
            nextGame();
            continue;
        }
        played.quitSeen |= !say(text);
        ++played.humanMoves;
        ++gameMoves;
        if (outcome.status == StatusIllegal) ++played.illegal;
        if (outcome.outcomeFrom >= 0) ++played.engineMoves;
        if (played.games == 0) played.firstGame = gameMoves;
        if (outcome.status >= StatusDraw) nextGame();
    }
    return played;
}

int countLinesStartingWith(const std::string& text, const std::string& start) {
    int count = 0;
    for (std::size_t at = 0; (at = text.find("\n" + start, at)) != std::string::npos; ++at) ++count;
    return count;
}

TEST(Allocation, PlayingWholeGamesAllocatesNothing) {
    prepareEngine();  // book off: its pause would only cost time
    iterativeDeepeningEnabled = 0;
    // The engine's output goes to a file opened before counting starts, and
    // one picture is printed before as well, so that standard output already
    // has its buffer: what is counted is the playing and printing alone.
    std::fflush(stdout);
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const int savedStdout = dup(STDOUT_FILENO);
    ASSERT_GE(savedStdout, 0);
    dup2(fileno(file), STDOUT_FILENO);
    printOutcome(playTurn(NoSquare, 0));

    startCounting();
    const GamesPlayed played = playGames();
    const AllocationCount seen = stopCounting();

    std::fflush(stdout);
    dup2(savedStdout, STDOUT_FILENO);
    close(savedStdout);
    std::string output;
    std::rewind(file);
    char chunk[4096];
    for (std::size_t n = 0; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) output.append(chunk, n);
    std::fclose(file);

    EXPECT_EQ(seen.newCalls, 0);
    EXPECT_EQ(seen.deleteCalls, 0);
    EXPECT_EQ(seen.mallocCalls, 0);
    EXPECT_EQ(seen.freeCalls, 0);

    EXPECT_FALSE(played.quitSeen);
    EXPECT_EQ(played.illegal, 0);
    EXPECT_GE(played.humanMoves, TurnsToPlay * 2 / 3);
    EXPECT_GE(played.firstGame, 30) << "the first game should last 30 moves or more; if the engine's play "
                                       "has changed, another HumanPickStride may give a long game again";
    EXPECT_GE(played.games, 2) << "both \"white\" and \"new\" while counting";
    EXPECT_EQ(countLinesStartingWith(output, "move "), played.engineMoves);
    EXPECT_EQ(output.find("# Illegal Move"), std::string::npos);
    std::printf("%d human and %d engine moves, the first game %d moves, %d new games\n", played.humanMoves,
                played.engineMoves, played.firstGame, played.games);
}

}  // namespace
}  // namespace osprey
