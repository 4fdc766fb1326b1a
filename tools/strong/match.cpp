// match: plays two UCI engines against each other from a file of FENs, each
// opening twice with colours reversed, with a fixed node count or a fixed time
// per move, or a clock (base + increment, in ms), and judges the games with the strong
// engine's rules. Prints each game's result and the total with an Elo
// estimate; writes positions with results to a file when asked (for tuning).
// MATCH_OPTIONS_A / MATCH_OPTIONS_B ("Threads=1;Hash=16") set UCI options.
//
//   match ENGINE_A ENGINE_B OPENINGS GAMES (nodes N | movetime MS | clock BASE INC) [FIRST] [DATA_OUT]
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "chess/movegen.h"
#include "chess/notation.h"

namespace {

using namespace chess;
using Clock = std::chrono::steady_clock;

// Runs one engine as a child process that talks UCI over two pipes. The constructor does the
// uci/uciok handshake and sends the options. readLine and waitFor consume the engine's output, and
// the destructor sends quit and reaps the child.
class Engine {
public:
    // `options`: "Name=value;Name=value", sent as setoption after uciok.
    Engine(const std::string& command, const char* options) {
        // toChild carries commands to the engine's stdin and fromChild carries its stdout back; in
        // each pipe [0] is read and [1] is written. If a pipe fails the tool exits with 2, and if
        // exec fails the child exits with 127.
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) std::exit(2);
        pid_ = fork();
        if (pid_ == 0) {
            // In the child, stdin and stdout become the pipe ends, and the parent's ends are
            // closed.
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            // Running the command through sh -c lets ENGINE_A or ENGINE_B carry arguments.
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // With fromChild[1] closed here, a read on out_ sees end of file once the engine exits.
        close(toChild[0]);
        close(fromChild[1]);
        in_ = toChild[1];
        out_ = fromChild[0];
        send("uci");
        waitFor("uciok", 10000);
        // "Threads=1;Hash=16" sends setoption name Threads value 1 and then setoption name Hash
        // value 16. An entry without '=' is skipped, and a null list sends nothing.
        std::string list = options ? options : "";
        while (!list.empty()) {
            const std::size_t end = list.find(';');
            const std::string option = list.substr(0, end);
            const std::size_t eq = option.find('=');
            if (eq != std::string::npos)
                send("setoption name " + option.substr(0, eq) + " value " + option.substr(eq + 1));
            list = end == std::string::npos ? "" : list.substr(end + 1);
        }
    }
    // Waiting for the child after closing the pipes leaves no zombie process.
    ~Engine() {
        send("quit");
        close(in_);
        close(out_);
        waitpid(pid_, nullptr, 0);
    }
    void send(const std::string& line) {
        const std::string text = line + "\n";
        // A failed write to an engine that has exited is ignored. Because main ignores SIGPIPE,
        // the write returns an error instead of ending the tool.
        if (write(in_, text.data(), text.size()) < 0) return;
    }
    // The next line, or false after `timeoutMs`.
    bool readLine(std::string& line, int timeoutMs) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (true) {
            // A complete line already in buffer_ is returned without polling. A partial line stays
            // in the buffer until its newline arrives.
            const auto nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return true;
            }
            // The time left is recomputed on each pass, so a poll that returns early only retries
            // until the deadline.
            const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            if (left <= 0) return false;
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, left) <= 0) continue;
            char chunk[4096];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            // End of file or a read error returns false, as a timeout does.
            if (n <= 0) return false;
            buffer_.append(chunk, std::size_t(n));
        }
    }
    bool waitFor(const std::string& start, int timeoutMs) {
        std::string line;
        while (readLine(line, timeoutMs))
            if (line.rfind(start, 0) == 0) {
                last_ = line;
                return true;
            }
        return false;
    }
    const std::string& last() const { return last_; }

private:
    pid_t pid_;
    int in_, out_;
    std::string buffer_, last_;
};

// nodes is checked first, then movetime. If both are zero, base and inc run a clock in
// milliseconds.
struct Setup {
    long nodes = 0;
    long movetime = 0;
    long base = 0, inc = 0;
};

// 1 white wins, 0 draw, -1 black wins; `reason` says why.
int play(Engine* white, Engine* black, const std::string& fen, const Setup& setup, std::string& reason,
         std::vector<std::string>& positions) {
    Position pos;
    pos.setFen(fen);
    std::string moves;
    std::vector<Key> keys;
    long clock[2] = {setup.base, setup.base};
    // Both engines get ucinewgame and must confirm readiness before the first move.
    for (Engine* e : {white, black}) {
        e->send("ucinewgame");
        e->send("isready");
        e->waitFor("readyok", 10000);
    }
    // A game still running after 600 plies is scored a draw with the reason "length".
    for (int ply = 0; ply < 600; ++ply) {
        MoveList list;
        generateLegal(pos, list);
        // The no-legal-move check comes before the fifty-move and material rules. If White is to
        // move and is mated, the result is -1.
        if (list.size == 0) {
            reason = pos.inCheck() ? "mate" : "stalemate";
            return pos.inCheck() ? (pos.sideToMove() == White ? -1 : 1) : 0;
        }
        if (pos.halfmoveClock() >= 100) return reason = "fifty moves", 0;
        if (pos.insufficientMaterial()) return reason = "material", 0;
        int seen = 0;
        // keys holds every earlier position of this game. Two earlier matches make this position
        // the third occurrence, which is a draw.
        for (const Key k : keys) seen += k == pos.key();
        if (seen >= 2) return reason = "repetition", 0;
        keys.push_back(pos.key());
        // Positions are recorded every second ply, starting from the second. So they all have the
        // opening's side to move, and the opening itself is never recorded.
        if (ply % 2 == 0 && ply > 0) positions.push_back(pos.fen());

        const Color us = pos.sideToMove();
        Engine* e = us == White ? white : black;
        // The engine gets the opening FEN plus every move played, so it sees the whole game.
        e->send("position fen " + fen + (moves.empty() ? "" : " moves" + moves));
        std::string go;
        int timeout;
        // Node and movetime searches are not charged to a clock. The reply timeout is 60 s for
        // nodes, and the movetime plus 1 s for movetime.
        if (setup.nodes) {
            go = "go nodes " + std::to_string(setup.nodes);
            timeout = 60000;
        } else if (setup.movetime) {
            go = "go movetime " + std::to_string(setup.movetime);
            timeout = int(setup.movetime) + 1000;
        } else {
            go = "go wtime " + std::to_string(clock[White]) + " btime " + std::to_string(clock[Black]) + " winc " +
                 std::to_string(setup.inc) + " binc " + std::to_string(setup.inc);
            timeout = int(clock[us]) + 1000;  // a little grace for reading
        }
        // Time is measured from sending go to reading bestmove, so pipe delays also count against
        // the side to move.
        const auto start = Clock::now();
        e->send(go);
        // No bestmove in time loses the game for the side to move. Running out of clock time or
        // playing an illegal move below also loses.
        if (!e->waitFor("bestmove", timeout)) {
            std::fprintf(stderr, "no reply to: position fen %s moves%s\n", fen.c_str(), moves.c_str());
            return reason = "no reply", us == White ? -1 : 1;
        }
        const long used = long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        if (!setup.nodes && !setup.movetime) {
            // The increment is added only after the move arrives in time. With 1000 ms left, using
            // 1200 ms loses; using 800 ms leaves 200 ms plus inc.
            clock[us] -= used;
            if (clock[us] < 0) return reason = "time", us == White ? -1 : 1;
            clock[us] += setup.inc;
        }
        char text[16] = {};
        // %15s fits text's 16 bytes together with the terminator. If text is not a legal move
        // here, parseMove returns no move, and the side to move loses.
        std::sscanf(e->last().c_str(), "bestmove %15s", text);
        const Move m = parseMove(pos, text);
        if (m.isNone()) return reason = std::string("illegal ") + text, us == White ? -1 : 1;
        moves += std::string(" ") + text;
        pos.makeMove(m);
    }
    return reason = "length", 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7) {
        std::fprintf(stderr, "usage: match A B OPENINGS GAMES (nodes N | movetime MS | clock BASE INC) [FIRST] [DATA_OUT]\n");
        return 2;
    }
    // After this, a write to an engine that has quit fails with an error instead of raising a
    // signal.
    signal(SIGPIPE, SIG_IGN);
    const std::string a = argv[1], b = argv[2];
    std::vector<std::string> openings;
    std::ifstream file(argv[3]);
    // Blank lines are skipped, so every remaining line counts as one opening FEN.
    for (std::string line; std::getline(file, line);)
        if (!line.empty()) openings.push_back(line);
    const int games = std::atoi(argv[4]);
    Setup setup;
    int next = 6;
    // Any mode word other than nodes or movetime is read as clock. Then argv[6] is the base and
    // argv[7] the increment, so FIRST and DATA_OUT move one place later.
    if (std::strcmp(argv[5], "nodes") == 0) {
        setup.nodes = std::atol(argv[6]);
        next = 7;
    } else if (std::strcmp(argv[5], "movetime") == 0) {
        setup.movetime = std::atol(argv[6]);
        next = 7;
    } else {
        setup.base = std::atol(argv[6]);
        setup.inc = argc > 7 ? std::atol(argv[7]) : 0;
        next = 8;
    }
    const int first = argc > next ? std::atoi(argv[next]) : 0;
    // The data file is opened for appending, so positions from earlier runs are kept.
    std::FILE* data = argc > next + 1 ? std::fopen(argv[next + 1], "a") : nullptr;

    Engine engineA(a, std::getenv("MATCH_OPTIONS_A")), engineB(b, std::getenv("MATCH_OPTIONS_B"));
    int wins = 0, draws = 0, losses = 0;
    for (int g = 0; g < games; ++g) {
        // Games g and g+1 (g even) share one opening, with A playing White in the even game. The
        // index wraps: with 3 openings and FIRST 2, games 1 and 2 use opening 2 and games 3 and 4
        // use opening 0.
        const std::string& fen = openings[std::size_t(first + g / 2) % openings.size()];
        const bool aWhite = g % 2 == 0;
        std::string reason;
        std::vector<std::string> positions;
        const int result = aWhite ? play(&engineA, &engineB, fen, setup, reason, positions)
                                  : play(&engineB, &engineA, fen, setup, reason, positions);
        // result is always from White's view. It is negated when B had White, to give A's view for
        // the tally.
        const int forA = aWhite ? result : -result;
        (forA > 0 ? wins : forA < 0 ? losses : draws)++;
        std::printf("game %d: %s %s (%s)  +%d =%d -%d\n", g + 1, aWhite ? "A-B" : "B-A",
                    result > 0 ? "1-0" : result < 0 ? "0-1" : "1/2", reason.c_str(), wins, draws, losses);
        std::fflush(stdout);
        if (data)
            for (const std::string& p : positions) std::fprintf(data, "%s | %.1f\n", p.c_str(), (result + 1) / 2.0);
    }
    const double n = wins + draws + losses;
    const double score = (wins + draws / 2.0) / n;
    // Elo and its 95% interval from the per-game variance of the score.
    const double variance = (wins * std::pow(1 - score, 2) + draws * std::pow(0.5 - score, 2) + losses * std::pow(score, 2)) / n;
    const double margin = 1.96 * std::sqrt(variance / n);
    // Elo is -400 log10(1/s - 1), so a score of 0.75 gives about +191. A score at or beyond 0 or
    // 1, including an interval end, gives -999 or 999.
    auto elo = [](double s) { return s <= 0 ? -999.0 : s >= 1 ? 999.0 : -400 * std::log10(1 / s - 1); };
    std::printf("A: +%d =%d -%d  score %.1f%%  Elo %.0f [%.0f, %.0f]\n", wins, draws, losses, 100 * score, elo(score),
                elo(score - margin), elo(score + margin));
    if (data) std::fclose(data);
    return 0;
}
