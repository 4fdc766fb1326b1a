// Runs a program as a child process with scripted standard input and captures
// what it writes, for end-to-end tests of the engine binary. Input and output
// are pumped together, so neither a long script nor a long answer can block,
// and a program that hangs is killed at the deadline instead of hanging the test.
#pragma once

#include <string>
#include <vector>

namespace osprey::testsupport {

struct RunResult {
    std::string output;  // everything written to standard output
    std::string errors;  // everything written to standard error
    int exitStatus;      // the exit status, or 128 + signal when killed by one
    bool timedOut;       // killed at the deadline
    // Where in output each read of the pipe ended: text the program wrote
    // at once is never split by these (a write of up to a pipe's buffer).
    std::vector<std::size_t> outputReads;
};

// Input held back until the program has answered: the input from inputFrom
// on waits until the output, from where the previous hold's text was found
// on, contains afterOutput.
struct Hold {
    std::string afterOutput;
    std::size_t inputFrom;
};

struct RunOptions {
    int timeoutSeconds = 30;
    // false keeps standard input open after the script, so the program must
    // leave on its own (by "quit") rather than at the end of input.
    bool closeInput = true;
    // A signal for the program (0: none). It is sent once the output contains
    // signalAfterOutput; the input from inputAfterSignal on is held back until
    // then. The program starts with the default action for that signal.
    int signalNumber = 0;
    std::string signalAfterOutput;
    std::size_t inputAfterSignal = std::string::npos;
    // Holds in the order of their inputFrom, released one after the other.
    std::vector<Hold> holds;
    // "NAME=value" entries set in the program's environment on top of the
    // test's own.
    std::vector<std::string> environment;
    // Command-line arguments after the program's name.
    std::vector<std::string> arguments;
};

RunResult runProgram(const std::string& path, const std::string& input, RunOptions options = {});

// The engine binary of this build.
RunResult runEngineWith(const std::string& input, RunOptions options = {});

}  // namespace osprey::testsupport
