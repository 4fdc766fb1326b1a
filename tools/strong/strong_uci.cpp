// strong-uci: a plain UCI loop over the strong engine's interface, for
// matches and perft while the engine is not yet part of osprey itself.
#include <atomic>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "chess/movegen.h"
#include "chess/notation.h"
#include "chess/perft.h"
#include "strong/engine.h"

namespace {

using namespace chess;

// The search thread's info and bestmove lines share stdout with the main loop's replies. say holds
// this lock for each write so lines never interleave, and endl flushes each line at once.
std::mutex outputMutex;

void say(const std::string& text) {
    std::lock_guard<std::mutex> lock(outputMutex);
    std::cout << text << std::endl;
}

// Turns the search's callbacks into UCI info lines. root must hold the searched position before
// each search starts, and go sets it.
struct Printer : strong::Listener {
    Position root;
    void onInfo(const strong::Info& info) override {
        std::ostringstream out;
        out << "info depth " << info.depth << " seldepth " << info.seldepth << " multipv " << info.multipv << " score "
            << (info.mate ? "mate " : "cp ") << info.score << " nodes " << info.nodes << " nps " << info.nps
            << " hashfull " << info.hashfull << " time " << info.timeMs << " pv";
        // The PV is replayed on a copy of root. Printing stops at the first move that is not legal
        // there.
        Position pos = root;
        for (const Move m : info.pv) {
            MoveList legal;
            generateLegal(pos, legal);
            if (!legal.contains(m)) break;
            out << ' ' << moveToText(pos, m);
            pos.makeMove(m);
        }
        say(out.str());
    }
    // Current moves are root moves, so they are written from root.
    void onCurrMove(int depth, Move m, int number) override {
        say("info depth " + std::to_string(depth) + " currmove " + moveToText(root, m) + " currmovenumber " +
            std::to_string(number));
    }
};

class Driver {
public:
    // Every command that changes the engine or the position first joins any running search.
    // isready and ponderhit answer without waiting, and unknown commands are ignored.
    void loop() {
        std::string line;
        while (std::getline(std::cin, line)) {
            std::istringstream in(line);
            std::string command;
            in >> command;
            if (command == "uci") {
                say("id name Osprey Strong (dev)\nid author Osprey developers");
                say("option name Hash type spin default 16 min 1 max 65536");
                say("option name Threads type spin default 1 min 1 max 256");
                say("option name MultiPV type spin default 1 min 1 max 256");
                say("option name Move Overhead type spin default 30 min 0 max 5000");
                say("option name Clear Hash type button");
                say("option name Ponder type check default false");
                say("option name UCI_Chess960 type check default false");
                say("uciok");
            } else if (command == "isready") {
                say("readyok");
            } else if (command == "ucinewgame") {
                join();
                engine_.newGame();
            } else if (command == "setoption") {
                join();
                setOption(in);
            } else if (command == "position") {
                join();
                setPosition(in);
            } else if (command == "go") {
                join();
                go(in);
            } else if (command == "stop") {
                join();
            } else if (command == "ponderhit") {
                engine_.ponderhit();
            } else if (command == "quit") {
                join();
                return;
            } else if (command == "d") {
                say(pos_.fen());
            }
        }
        // At end of input the search is stopped and joined before the driver is destroyed.
        engine_.stop();
        join();
    }

private:
    // Ends the running search, if any (a GUI should have sent stop first).
    void join() {
        if (!thread_.joinable()) return;
        // Stopping first keeps the join from waiting forever on an infinite or ponder search.
        engine_.stop();
        thread_.join();
    }

    void setOption(std::istringstream& in) {
        std::string word, name, value;
        in >> word;  // "name"
        while (in >> word && word != "value") name += (name.empty() ? "" : " ") + word;
        std::getline(in >> std::ws, value);
        if (name == "Hash") {
            if (!engine_.setHash(std::stoul(value))) say("info string cannot allocate " + value + " MB; table kept");
        } else if (name == "Threads") {
            engine_.setThreads(std::stoi(value));
        } else if (name == "MultiPV") {
            engine_.setMultiPV(std::stoi(value));
        } else if (name == "Move Overhead") {
            (void)value;  // the caller plans the time
        } else if (name == "Clear Hash") {
            engine_.clearHash();
        } else if (name == "UCI_Chess960") {
            // The flag is kept for later position commands, which each build a fresh Position.
            chess960_ = value == "true";
            pos_.setChess960(chess960_);
        }
    }

    void setPosition(std::istringstream& in) {
        std::string word, fen;
        in >> word;
        // The position is built in a local and copied to pos_ only at the end. So a bad FEN leaves
        // both pos_ and history_ as they were.
        Position pos;
        pos.setChess960(chess960_);
        if (word == "fen") {
            while (in >> word && word != "moves") fen += word + " ";
            if (!pos.setFen(fen)) {
                say("info string bad fen");
                return;
            }
        } else {
            in >> word;  // "moves", if any
        }
        history_.clear();
        // history_ gets the key of each position before a move, so it leaves out the current one.
        // An illegal move ends the list, and the position up to that move is kept.
        while (in >> word) {
            const Move m = parseMove(pos, word);
            if (m.isNone()) {
                say("info string illegal move " + word);
                break;
            }
            history_.push_back(pos.key());
            pos.makeMove(m);
        }
        pos_ = pos;
    }

    void go(std::istringstream& in) {
        strong::Limits limits;
        std::string word;
        while (in >> word) {
            // perft is answered at once on this thread with a count per move and a total. No
            // search starts.
            if (word == "perft") {
                int depth = 1;
                in >> depth;
                std::uint64_t total = 0;
                std::string out;
                for (const auto& [move, count] : perftDivide(pos_, depth)) {
                    out += move + ": " + std::to_string(count) + "\n";
                    total += count;
                }
                say(out + "\nNodes searched: " + std::to_string(total) + "\n");
                return;
            }
            // Words not handled here are skipped, including wtime, btime, winc and binc with their
            // numbers.
            if (word == "depth") in >> limits.depth;
            else if (word == "nodes") in >> limits.nodes;
            else if (word == "movetime") {
                in >> limits.hardMs;
                limits.softMs = limits.hardMs;
            }
            else if (word == "mate") in >> limits.mate;
            else if (word == "infinite") limits.infinite = true;
            else if (word == "ponder") limits.ponder = true;
            else if (word == "searchmoves") {
                // searchmoves takes every remaining word, and words that do not parse as legal
                // moves are dropped.
                while (in >> word) {
                    const Move m = parseMove(pos_, word);
                    if (!m.isNone()) limits.searchmoves.push_back(m);
                }
            }
        }
        // pos_ does not change while the thread reads it, because every command that changes pos_
        // joins first.
        engine_.setPosition(pos_, history_);
        printer_.root = pos_;
        thread_ = std::thread([this, limits] {
            const strong::Result r = engine_.search(limits, printer_);
            std::string text = "bestmove " + moveToText(pos_, r.best);
            if (r.ponder) {
                Position next = pos_;
                next.makeMove(r.best);
                // The ponder move is written from the position after the best move, which is where
                // it is played.
                text += " ponder " + moveToText(next, r.ponder);
            }
            say(text);
        });
    }

    strong::Engine engine_;
    Position pos_;
    std::vector<Key> history_;
    bool chess960_ = false;
    Printer printer_;
    std::thread thread_;
};

}  // namespace

int main() {
    std::ios::sync_with_stdio(false);
    Driver driver;
    driver.loop();
    return 0;
}
