// Captures what a piece of code writes to standard output (through stdio),
// for unit tests of the engine's printing functions.
#pragma once

#include <functional>
#include <string>

namespace osprey::testsupport {

std::string captureStdout(const std::function<void()>& action);

}  // namespace osprey::testsupport
