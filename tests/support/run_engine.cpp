/*
 * Runs a child process with a pipe on each of its three standard streams and serves all of them
 * from one poll loop, until output and errors are both closed or the deadline passes. The script
 * is sent in slices: a pending signal and each unreleased hold limit how much of the input may go
 * out until their text shows up in the output. Standard input is closed only when all of it has
 * been written and nothing is held any more. After the loop the child is reaped, and it is killed
 * if it is still running at the deadline.
 */
#include "support/run_engine.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

namespace osprey::testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// One drain call reads at most this many bytes, so a long answer arrives over several passes of
// the loop.
constexpr int ReadChunk = 65536;
// The child exits with this status when execve fails, so a missing binary shows up as exitStatus
// 127.
constexpr int ExecFailedStatus = 127;
// A child killed by a signal reports 128 plus the signal number, so SIGKILL (9) gives 137.
constexpr int SignalStatusBase = 128;
// reap checks the child every 5 ms without blocking.
constexpr int ReapPollMs = 5;

struct Pipe {
    int read = -1;
    int write = -1;
};

Pipe makePipe() {
    int ends[2] = {-1, -1};
    // O_CLOEXEC keeps these ends out of the exec'd program. Only the dup2 copies on 0, 1 and 2
    // stay open, because dup2 clears the flag on the new descriptor. On failure both ends are -1,
    // which runProgram checks through the read end.
    if (pipe2(ends, O_CLOEXEC) != 0) return {};
    return {ends[0], ends[1]};
}

void closeEnd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Clamps at 0 because poll treats a negative timeout as "wait forever". A deadline already past
// gives 0, so poll returns at once and the loop condition ends the run.
int millisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

// Appends what is ready on fd; closes it at end of file.
void drain(int& fd, std::string& into) {
    char chunk[ReadChunk];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
        into.append(chunk, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
        closeEnd(fd);
    }
}

int statusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return SignalStatusBase + WTERMSIG(waitStatus);
    // Neither exited nor signalled, for example stopped, gives -1.
    return -1;
}

// Waits for the child until the deadline; kills it after that.
int reap(pid_t pid, Clock::time_point deadline, bool& timedOut) {
    int waitStatus = 0;
    // waitpid returns 0 while the child is still running. The loop ends when it returns the pid or
    // an error.
    while (waitpid(pid, &waitStatus, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            timedOut = true;
            kill(pid, SIGKILL);
            // The blocking wait after SIGKILL collects the status, which then gives 137, and
            // leaves no zombie behind.
            waitpid(pid, &waitStatus, 0);
            break;
        }
        // A poll with no descriptors is used here only as a 5 ms sleep.
        poll(nullptr, 0, ReapPollMs);
    }
    return statusOf(waitStatus);
}

}  // namespace

RunResult runProgram(const std::string& path, const std::string& input, RunOptions options) {
    // A child that stops reading must not kill the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);

    // The default result has empty text and exitStatus -1. It is returned as it stands when a pipe
    // or the fork fails.
    RunResult result{"", "", -1, false, {}};
    Pipe in = makePipe();
    Pipe out = makePipe();
    Pipe err = makePipe();
    if (in.read < 0 || out.read < 0 || err.read < 0) return result;

    // execve takes char* but does not write through it. The strings belong to path and options,
    // which outlive the call.
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& argument : options.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The environment is put together before the fork: the child only execs.
    std::vector<char*> envp;
    for (const std::string& entry : options.environment) envp.push_back(const_cast<char*>(entry.c_str()));
    // The entries from options are placed before the inherited ones in the child's environment.
    for (char** entry = environ; *entry != nullptr; ++entry) envp.push_back(*entry);
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // A signal that is ignored stays ignored across execve, so the child has to reset SIGPIPE
        // itself.
        signal(SIGPIPE, SIG_DFL);
        // A shell may have started the tests with the signal ignored.
        if (options.signalNumber != 0) signal(options.signalNumber, SIG_DFL);
        dup2(in.read, STDIN_FILENO);
        dup2(out.write, STDOUT_FILENO);
        dup2(err.write, STDERR_FILENO);
        execve(path.c_str(), argv.data(), envp.data());
        // _exit rather than exit: the child must not flush the stdio buffers it copied from the
        // parent or run the parent's atexit handlers.
        _exit(ExecFailedStatus);
    }
    // The parent closes the child's ends. Otherwise its own copies of the write ends would keep
    // the output pipes open, and end of file would never arrive after the child exits.
    closeEnd(in.read);
    closeEnd(out.write);
    closeEnd(err.write);
    if (pid < 0) {
        closeEnd(in.write);
        closeEnd(out.read);
        closeEnd(err.read);
        return result;
    }

    // Never block on a full pipe while the child waits for us to read.
    fcntl(in.write, F_SETFL, fcntl(in.write, F_GETFL) | O_NONBLOCK);
    // The loop and reap share one deadline, so the whole run, including the final wait, is bounded
    // by timeoutSeconds.
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(options.timeoutSeconds);
    std::size_t written = 0;
    bool signalPending = options.signalNumber != 0;
    std::size_t holdsReleased = 0;
    std::size_t searchFrom = 0;  // where the next hold's text is looked for
    // Standard input stays open while this is true: the signal has not been sent, or some hold has
    // not been released.
    const auto holding = [&] { return signalPending || holdsReleased < options.holds.size(); };
    // An empty script with nothing held closes standard input at once, so the child sees end of
    // file before its first read.
    if (input.empty() && options.closeInput && !holding()) closeEnd(in.write);

    while ((out.read >= 0 || err.read >= 0) && Clock::now() < deadline) {
        // The whole output is searched each pass. An empty signalAfterOutput matches at once, so
        // the signal goes out on the first pass.
        if (signalPending && result.output.find(options.signalAfterOutput) != std::string::npos) {
            kill(pid, options.signalNumber);
            signalPending = false;
            if (written == input.size() && options.closeInput && !holding()) closeEnd(in.write);
        }
        // Several holds can be released in one pass. With holds "ok" and "ok" and output "ok ok",
        // the first match at 0 moves searchFrom to 2, and the second is found at 3.
        while (holdsReleased < options.holds.size()) {
            const std::size_t found = result.output.find(options.holds[holdsReleased].afterOutput, searchFrom);
            if (found == std::string::npos) break;
            searchFrom = found + options.holds[holdsReleased].afterOutput.size();
            ++holdsReleased;
            if (written == input.size() && options.closeInput && !holding()) closeEnd(in.write);
        }
        // Example: with a 30-byte script, inputAfterSignal 12 and the next hold's inputFrom 8,
        // sendable is 8. The default npos leaves the whole script sendable.
        std::size_t sendable = signalPending ? std::min(input.size(), options.inputAfterSignal) : input.size();
        if (holdsReleased < options.holds.size())
            sendable = std::min(sendable, options.holds[holdsReleased].inputFrom);
        // poll skips entries whose fd is -1, so standard input is watched only while there is
        // something to send.
        pollfd fds[3] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}, {-1, POLLOUT, 0}};
        if (written < sendable) fds[2].fd = in.write;
        // When poll is interrupted, the loop goes round again and checks the deadline anew.
        if (poll(fds, 3, millisecondsLeft(deadline)) < 0 && errno != EINTR) break;

        if (fds[0].revents != 0) {
            drain(out.read, result.output);
            // An entry is pushed even for a read that only hit end of file, and then repeats the
            // previous size.
            result.outputReads.push_back(result.output.size());
        }
        if (fds[1].revents != 0) drain(err.read, result.errors);
        if (fds[2].revents != 0) {
            const ssize_t n = write(in.write, input.data() + written, sendable - written);
            if (n > 0) written += static_cast<std::size_t>(n);
            // With SIGPIPE ignored, a closed reader makes write fail with EPIPE. The rest of the
            // script is counted as written, so standard input gets closed.
            if (n < 0 && errno != EINTR && errno != EAGAIN) written = input.size();  // reader gone
            if (written == input.size() && options.closeInput && !holding()) closeEnd(in.write);
        }
    }
    closeEnd(out.read);
    closeEnd(err.read);
    result.exitStatus = reap(pid, deadline, result.timedOut);
    // Standard input is closed only after the child is reaped. With closeInput false the child
    // never sees end of file and has to quit, or be killed, on its own.
    closeEnd(in.write);
    return result;
}

RunResult runEngineWith(const std::string& input, RunOptions options) {
    // OSPREY_BINARY is a macro that gives the path of the engine binary.
    return runProgram(OSPREY_BINARY, input, options);
}

}  // namespace osprey::testsupport
