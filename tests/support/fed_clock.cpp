#include "support/fed_clock.h"

#include <cstdio>
#include <cstdlib>

#include "hash/timecontrol.h"

namespace osprey::testsupport {

FedClock fedClock = {0, 0, 0, 0};

namespace {

// Far more readings than any test needs: a wait that never ends stops the
// test here with a message instead of hanging it.
constexpr std::uint64_t ReadingLimit = 100000000;

std::uint32_t fedReading() {
    if (++fedClock.readings > ReadingLimit) {
        std::fprintf(stderr, "fed clock: read %llu times, a wait never ended\n",
                     static_cast<unsigned long long>(fedClock.readings));
        std::abort();
    }
    fedClock.last = fedClock.next;
    fedClock.next += fedClock.step;
    return fedClock.last;
}

}  // namespace

void feedClock(std::uint32_t start, std::uint32_t step) {
    fedClock = FedClock{start, step, start, 0};
    setClockSource(fedReading);
}

void restoreWallClock() { setClockSource(nullptr); }

}  // namespace osprey::testsupport
