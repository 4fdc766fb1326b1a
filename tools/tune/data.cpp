// tune-data: self-play games of the strong engine at a fixed node count per
// move, for tuning its evaluation. Each game starts from a random opening of
// the book, then one or two random legal moves so that no two games are the
// same. Quiet positions (not in check, best move neither a capture nor a
// promotion, no mate score) after the opening are written with the game's
// result from white's view, one per line:
//
//   FEN;1.0     (white won; 0.5 a draw, 0.0 black won)
//
//   tune-data OPENINGS OUT GAMES [NODES [SEED]]
//
// The same arguments give the same file. Games are adjudicated: mate,
// stalemate, repetition, fifty moves and dead material by the rules; a win
// when both engines' scores agree it is lost by a large margin for a few
// moves; a draw when the score stays near zero for a long stretch late on.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "chess/movegen.h"
#include "strong/engine.h"
#include "tools/common/random.h"

namespace {

using namespace chess;

using osprey::Random;

struct Quiet : strong::Listener {
    void onInfo(const strong::Info&) override {}
};

constexpr int SkipPlies = 8;        // engine plies after the opening that are not kept
constexpr int ResignScore = 1000;   // centipawns
constexpr int ResignPlies = 6;      // consecutive plies beyond it
constexpr int DrawScore = 10;
constexpr int DrawPlies = 20;
constexpr int DrawFromPly = 80;
constexpr int MaxPlies = 400;

// The result from white's view: 1, 0.5 or 0.
double playGame(strong::Engine& engine, const std::string& opening, long nodes, Random& random,
                std::vector<std::string>& kept) {
    Position pos;
    pos.setFen(opening);
    const int randomMoves = 1 + random.below(2);
    for (int i = 0; i < randomMoves; ++i) {
        MoveList list;
        generateLegal(pos, list);
        if (list.size == 0) break;
        pos.makeMove(list.moves[random.below(list.size)]);
    }
    engine.newGame();
    std::vector<Key> history;
    Quiet quiet;
    strong::Limits limits;
    limits.nodes = nodes;
    int bigFor[2] = {0, 0}, calm = 0;  // plies in a row: white / black clearly ahead, near zero
    for (int ply = 0; ply < MaxPlies; ++ply) {
        MoveList list;
        generateLegal(pos, list);
        if (list.size == 0) return pos.inCheck() ? (pos.sideToMove() == White ? 0.0 : 1.0) : 0.5;
        if (pos.halfmoveClock() >= 100 || pos.insufficientMaterial()) return 0.5;
        int seen = 0;
        for (const Key k : history) seen += k == pos.key();
        if (seen >= 2) return 0.5;

        engine.setPosition(pos, history);
        const strong::Result r = engine.search(limits, quiet);
        const int score = r.mate ? (r.score > 0 ? 30000 : -30000) : r.score;
        const int white = pos.sideToMove() == White ? score : -score;
        bigFor[White] = white >= ResignScore ? bigFor[White] + 1 : 0;
        bigFor[Black] = white <= -ResignScore ? bigFor[Black] + 1 : 0;
        if (bigFor[White] >= ResignPlies) return 1.0;
        if (bigFor[Black] >= ResignPlies) return 0.0;
        calm = std::abs(white) <= DrawScore ? calm + 1 : 0;
        if (ply >= DrawFromPly && calm >= DrawPlies) return 0.5;

        if (ply >= SkipPlies && !pos.inCheck() && !r.mate && !pos.isCapture(r.best) &&
            r.best.kind() != MoveKind::Promotion)
            kept.push_back(pos.fen());
        history.push_back(pos.key());
        pos.makeMove(r.best);
    }
    return 0.5;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: tune-data OPENINGS OUT GAMES [NODES [SEED]]\n");
        return 2;
    }
    std::vector<std::string> openings;
    std::ifstream file(argv[1]);
    for (std::string line; std::getline(file, line);)
        if (!line.empty()) openings.push_back(line);
    if (openings.empty()) {
        std::fprintf(stderr, "tune-data: no openings in %s\n", argv[1]);
        return 2;
    }
    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::fprintf(stderr, "tune-data: cannot write %s\n", argv[2]);
        return 2;
    }
    const int games = std::atoi(argv[3]);
    const long nodes = argc > 4 ? std::atol(argv[4]) : 3000;
    Random random(argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 1);

    strong::Engine engine;
    engine.setThreads(1);
    engine.setHash(4);
    long positions = 0;
    int score[3] = {0, 0, 0};  // black wins, draws, white wins
    for (int g = 0; g < games; ++g) {
        std::vector<std::string> kept;
        const std::string& opening = openings[std::size_t(random.below(int(openings.size())))];
        const double result = playGame(engine, opening, nodes, random, kept);
        ++score[int(result * 2)];
        for (const std::string& fen : kept) std::fprintf(out, "%s;%.1f\n", fen.c_str(), result);
        std::fflush(out);
        positions += long(kept.size());
        if ((g + 1) % 10 == 0 || g + 1 == games)
            std::fprintf(stderr, "%d games (+%d =%d -%d for white), %ld positions\n", g + 1, score[2], score[1],
                         score[0], positions);
    }
    std::fclose(out);
    return 0;
}
