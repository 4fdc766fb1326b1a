// The self-play data files: whole games of the strong engine, each a start
// position and the moves played from it with the search's score, so that a
// position costs four bytes instead of a FEN line.
//
// A file is the 8 bytes "OSPDATA1" and then games, one after the other. A
// game (all numbers little-endian):
//
//   bytes  0-7   the start position's occupied squares (a1 = bit 0)
//   bytes  8-23  a 4-bit code for each occupied square, lowest square first,
//                low nibble first: colour * 6 + piece type (white pawn 0 ..
//                black king 11), 12 / 13 a white / black rook that may still
//                castle (so Chess960 rights fit too)
//   byte  24     side to move (0 white, 1 black)
//   byte  25     en passant square, 64 for none
//   byte  26     halfmove clock
//   bytes 27-28  fullmove number
//   byte  29     result from white's view: 0 black won, 1 draw, 2 white won
//   bytes 30-31  number of plies
//   then per ply 4 bytes: the move (chess::Move's 16 bits), and a 16-bit
//   word whose low bit says the position before the move is kept for
//   training and whose upper 15 bits hold the search's score, signed, from
//   the side to move's view (see encodeScore).
//
// A file cut short inside a game (a run killed while writing) reads as its
// whole games and then Partial, so a writer can resume after the last one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "chess/position.h"

namespace datagen {

constexpr char FileMagic[8] = {'O', 'S', 'P', 'D', 'A', 'T', 'A', '1'};
constexpr std::size_t HeaderBytes = 32;
constexpr std::size_t PlyBytes = 4;
constexpr int MaxGamePlies = 65535;

// Centipawn scores are stored clamped to +-MaxStoredCp; a mate in n moves as
// +-(MateStored - n).
constexpr int MaxStoredCp = 15000;
constexpr int MateStored = 16383;

// A score as stored: centipawns, or with `mate` moves to mate (negative when
// the side to move is mated), as strong::Result gives them.
int encodeScore(int score, bool mate);
bool isMateScore(int stored);

enum class Outcome : std::uint8_t { BlackWins = 0, Draw = 1, WhiteWins = 2 };

struct Ply {
    chess::Move move;
    int score = 0;  // as encodeScore gives it, side to move's view
    bool kept = false;
};

struct Game {
    chess::Position start;
    Outcome result = Outcome::Draw;
    std::vector<Ply> plies;
};

// The position packed as the first 30 bytes of a game's header.
void packPosition(const chess::Position& pos, std::uint8_t* out);
// False when the bytes are no legal position of this format.
bool unpackPosition(const std::uint8_t* in, chess::Position& pos);

// The game's bytes appended to `out`.
void appendGame(const Game& game, std::vector<std::uint8_t>& out);

// Appends games to a file, each written and flushed whole.
class Writer {
public:
    Writer() = default;
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Opens for appending; a new or empty file gets the magic first.
    bool open(const std::string& path);
    bool write(const Game& game);
    void close();

private:
    std::FILE* file_ = nullptr;
    std::vector<std::uint8_t> buffer_;
};

enum class ReadStatus { Game, End, Partial, Corrupt };

// Reads a file game by game. The moves are read, not played: replay() plays
// them and checks each is legal.
class Reader {
public:
    Reader() = default;
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // False when the file cannot be read or does not start with the magic
    // (an empty file reads as no games).
    bool open(const std::string& path);
    ReadStatus next(Game& game);
    // Bytes up to the end of the last whole game read (the magic counts).
    std::uint64_t goodBytes() const { return goodBytes_; }

private:
    std::FILE* file_ = nullptr;
    std::uint64_t goodBytes_ = 0;
    std::vector<std::uint8_t> plies_;
};

// Plays the game's moves from its start, calling visit(position, ply) with
// the position each move is played from. False at the first move that is not
// legal there.
template <class Visit>
bool replay(const Game& game, Visit&& visit);
bool isLegal(const chess::Position& pos, chess::Move move);

// The training positions of a file: the kept ones of each game, in order.
struct Sample {
    chess::Position pos;
    chess::Move move;       // the move the search chose, quiet
    int score = 0;          // centipawns, side to move's view
    Outcome result = Outcome::Draw;  // white's view
};

class SampleReader {
public:
    bool open(const std::string& path) { return reader_.open(path); }
    // False at the end of the file, or at a damaged game (see status()).
    bool next(Sample& sample);
    ReadStatus status() const { return status_; }

private:
    Reader reader_;
    Game game_;
    std::size_t ply_ = 0;
    chess::Position pos_;
    ReadStatus status_ = ReadStatus::Game;
};

template <class Visit>
bool replay(const Game& game, Visit&& visit) {
    chess::Position pos = game.start;
    for (std::size_t i = 0; i < game.plies.size(); ++i) {
        if (!isLegal(pos, game.plies[i].move)) return false;
        visit(static_cast<const chess::Position&>(pos), game.plies[i]);
        pos.makeMove(game.plies[i].move);
    }
    return true;
}

}  // namespace datagen
