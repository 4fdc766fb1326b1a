#include "support/capture_stdout.h"

#include <unistd.h>

#include <cstdio>

namespace osprey::testsupport {

// Points file descriptor 1 at a temporary file for the duration of action,
// so output of any size is captured and nothing reaches the test's console.
std::string captureStdout(const std::function<void()>& action) {
    std::fflush(stdout);
    std::FILE* file = std::tmpfile();
    const int saved = dup(STDOUT_FILENO);
    if (file == nullptr || saved < 0) return "<capture failed>";
    dup2(fileno(file), STDOUT_FILENO);
    action();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);

    std::string captured;
    std::rewind(file);
    char chunk[4096];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) captured.append(chunk, n);
    std::fclose(file);
    return captured;
}

}  // namespace osprey::testsupport
