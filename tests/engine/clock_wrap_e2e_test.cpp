// The real engine binary with its wall clock set just before a wrap of the
// 32-bit millisecond count, through libfaketime (Debian package faketime):
// the book's pause must end and a search under the clock must stop on time.
// The count is (seconds x 1000 + ms) mod 2^32, so each start second below is
// the solution of seconds x 1000 = wrap - offset (mod 2^32) for the offset
// given: the clock starts at a whole second and crosses the wrap offset ms
// later.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/run_engine.h"

namespace osprey {
namespace {

using testsupport::RunOptions;
using testsupport::RunResult;

constexpr const char* FakeTimeLibraries[] = {
    "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
    "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
    "/usr/lib/faketime/libfaketime.so.1",
    "/usr/local/lib/faketime/libfaketime.so.1",
};

// 2029-07-18 05:49:51 UTC: the signed reading flips from +2^31 - 1 to -2^31
// 1000 ms after this second starts (1879048191 x 1000 = 2^31 - 1000 mod 2^32).
constexpr long SignFlipAfterOneSecond = 1879048191L;
// 2021-01-14 08:25:35 UTC: the count wraps to 0 1000 ms after this second
// starts (1610612735 x 1000 = 2^32 - 1000 mod 2^32).
constexpr long WrapToZeroAfterOneSecond = 1610612735L;
// 2028-03-08 03:21:59 UTC: the signed reading flips 40 ms after this second starts
// (1836098519 x 1000 = 2^31 - 40 mod 2^32). The engine starts in a few ms
// (under the sanitizers in about 20) and a level 4 search lasts until depth
// 5 at least, so a search asked for at once is under way at the flip.
constexpr long SignFlipAfter40Ms = 1836098519L;
constexpr int FlipAfterMs = 40;

constexpr int DeadlineSeconds = 30;
// Level 4 (time 100: one second left) abandons past 480 ms; a root move
// under way then may still finish.
constexpr int TimedSearchMostMs = 3000;

const char* fakeTimeLibrary() {
    for (const char* path : FakeTimeLibraries) {
        if (access(path, R_OK) == 0) return path;
    }
    return nullptr;
}

RunResult runAt(const char* library, long startSecond, const std::string& input) {
    RunOptions options;
    options.timeoutSeconds = DeadlineSeconds;
    const char* asan = std::getenv("ASAN_OPTIONS");
    options.environment = {
        std::string("LD_PRELOAD=") + library,
        "FAKETIME=@" + std::to_string(startSecond),
        "FAKETIME_FMT=%s",
        "TZ=UTC",
        // libfaketime is preloaded ahead of a sanitizer build's runtime.
        std::string("ASAN_OPTIONS=") + (asan != nullptr ? std::string(asan) + ":" : "") +
            "verify_asan_link_order=0",
    };
    return testsupport::runEngineWith(input, options);
}

int lastTimeTaken(const std::string& output) {
    const std::string label = "# Last Time Taken=";
    const std::size_t at = output.rfind(label);
    if (at == std::string::npos) return -1;
    return std::atoi(output.c_str() + at + label.size());
}

class ClockWrapEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        library = fakeTimeLibrary();
        if (library == nullptr) {
            GTEST_SKIP() << "libfaketime is not installed (Debian package faketime): "
                            "the engine was not run across a clock wrap";
        }
    }
    const char* library = nullptr;
};

TEST_F(ClockWrapEndToEnd, BookMoveComesAfterItsPauseAcrossEitherWrap) {
    for (const long second : {SignFlipAfterOneSecond, WrapToZeroAfterOneSecond}) {
        const RunResult r = runAt(library, second, "white\n");
        EXPECT_FALSE(r.timedOut) << second << ": the book pause never ended";
        EXPECT_EQ(r.exitStatus, 0) << second << r.errors;
        EXPECT_NE(r.output.find("\nmove "), std::string::npos) << second << r.output;
        EXPECT_NE(r.output.find("# Human is black\n"), std::string::npos) << second;
    }
}

// On a loaded machine the level clock may end the search early (its
// iterations take longer), before the flip: such a run shows nothing, and the
// engine is run again until a search has lasted past the flip.
TEST_F(ClockWrapEndToEnd, TimedSearchStopsOnTimeAcrossTheSignFlip) {
    constexpr int Attempts = 6;
    bool crossed = false;
    for (int attempt = 0; attempt < Attempts && !crossed; ++attempt) {
        const RunResult r = runAt(library, SignFlipAfter40Ms, "time 100\na2a3\n");
        ASSERT_FALSE(r.timedOut) << "the search never stopped";
        EXPECT_EQ(r.exitStatus, 0) << r.errors;
        EXPECT_NE(r.output.find("\nmove "), std::string::npos) << r.output;
        const int taken = lastTimeTaken(r.output);
        // Stopped on time, whether or not it ran past the flip.
        EXPECT_GE(taken, 0) << r.output;
        EXPECT_LE(taken, TimedSearchMostMs) << r.output;
        crossed = taken >= FlipAfterMs;
    }
    EXPECT_TRUE(crossed) << "no search of " << Attempts << " lasted past the flip";
}

}  // namespace
}  // namespace osprey
