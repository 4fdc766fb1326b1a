/*
 * Converts games to and from the byte layout set out in format.h. packPosition and unpackPosition
 * turn a position into the first 30 header bytes and back, going through a FEN string on the way
 * back. appendGame adds the result, the ply count and four bytes per ply. Writer appends one
 * flushed game at a time after the magic. Reader checks the magic, reads games without playing
 * them and counts the bytes of whole games. SampleReader drives a Reader and plays each game to
 * hand out its kept positions one by one.
 */
#include "tools/datagen/format.h"

#include <algorithm>
#include <cstring>

#include "chess/movegen.h"
#include "chess/notation.h"

namespace datagen {

namespace {

using namespace chess;

// Codes 0 to 11 are colour * 6 + piece type; 12 and 13 mark a white and a black rook that still
// castles.
constexpr int CastlingRookCode = 12;  // + colour
constexpr int CodeCount = 14;
constexpr int MaxPieces = 32;
constexpr std::size_t ReadBuffer = 1 << 20;

void put16(std::uint8_t* out, unsigned value) {
    out[0] = std::uint8_t(value);
    out[1] = std::uint8_t(value >> 8);
}
unsigned get16(const std::uint8_t* in) { return unsigned(in[0]) | (unsigned(in[1]) << 8); }

// True when a set castling-right bit has its rook on s, so a rook gets code 12 or 13 only while
// its right is live.
bool castles(const Position& pos, Square s) {
    for (int index = 0; index < 4; ++index)
        if ((pos.castlingRights() & (1 << index)) && pos.castlingRook(index) == s) return true;
    return false;
}

}  // namespace

int encodeScore(int score, bool mate) {
    // Example: 20000 centipawns is stored as 15000. A mate in 5 is stored as 16383 - 5 = 16378,
    // and being mated in 5 as -16378. The move count is capped at 1382, so every mate stays at
    // 15001 or beyond, which is what isMateScore tests.
    if (!mate) return std::clamp(score, -MaxStoredCp, MaxStoredCp);
    const int moves = std::min(std::abs(score), MateStored - MaxStoredCp - 1);
    return score >= 0 ? MateStored - moves : -(MateStored - moves);
}

bool isMateScore(int stored) { return std::abs(stored) > MaxStoredCp; }

void packPosition(const Position& pos, std::uint8_t* out) {
    std::memset(out, 0, 30);
    const Bitboard occupied = pos.occupied();
    for (int i = 0; i < 8; ++i) out[i] = std::uint8_t(occupied >> (8 * i));
    int n = 0;
    // Squares are visited lowest first, the same order unpackPosition uses, so the nth code
    // belongs to the nth set bit. Even n go in the low nibble of the zeroed byte.
    for (Bitboard b = occupied; b && n < MaxPieces; ++n) {
        const Square s = popLsb(b);
        const Piece p = pos.pieceOn(s);
        const int code = typeOf(p) == Rook && castles(pos, s) ? CastlingRookCode + colorOf(p)
                                                               : colorOf(p) * 6 + typeOf(p);
        out[8 + n / 2] |= std::uint8_t(code << (4 * (n % 2)));
    }
    out[24] = std::uint8_t(pos.sideToMove());
    out[25] = std::uint8_t(pos.epSquare());
    out[26] = std::uint8_t(std::min(pos.halfmoveClock(), 255));
    put16(out + 27, unsigned(std::min(pos.fullmoveNumber(), 65535)));
}

bool unpackPosition(const std::uint8_t* in, Position& pos) {
    Bitboard occupied = 0;
    for (int i = 0; i < 8; ++i) occupied |= Bitboard(in[i]) << (8 * i);
    if (popcount(occupied) > MaxPieces || in[24] > 1 || in[25] > NoSquare) return false;
    char board[64];
    std::fill(std::begin(board), std::end(board), '\0');
    std::string castling;
    int kings[2] = {0, 0};
    int n = 0;
    for (Bitboard b = occupied; b; ++n) {
        const Square s = popLsb(b);
        const int code = (in[8 + n / 2] >> (4 * (n % 2))) & 15;
        if (code >= CodeCount) return false;
        const bool castlingRook = code >= CastlingRookCode;
        const Color c = castlingRook ? Color(code - CastlingRookCode) : Color(code / 6);
        const PieceType t = castlingRook ? Rook : PieceType(code % 6);
        if (castlingRook) {
            // A castling rook must be on its own back rank. Its file letter, uppercase for white,
            // goes into the FEN castling field, and white's letters come first because squares are
            // visited in rising order.
            if (relativeRank(c, s) != 0) return false;
            castling += char((c == White ? 'A' : 'a') + fileOf(s));
        }
        kings[c] += t == King;
        board[s] = "PNBRQK"[t];
        if (c == Black) board[s] = char(board[s] + 32);
    }
    // Exactly one king a side; any other legality check is left to setFen.
    if (kings[White] != 1 || kings[Black] != 1) return false;
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char ch = board[makeSquare(file, rank)];
            if (!ch) {
                ++empty;
                continue;
            }
            if (empty) fen += char('0' + empty);
            empty = 0;
            fen += ch;
        }
        if (empty) fen += char('0' + empty);
        if (rank) fen += '/';
    }
    fen += in[24] ? " b " : " w ";
    fen += castling.empty() ? "-" : castling;
    fen += ' ';
    fen += in[25] == NoSquare ? std::string("-") : squareText(in[25]);
    fen += ' ' + std::to_string(in[26]) + ' ' + std::to_string(get16(in + 27));
    return pos.setFen(fen);
}

void appendGame(const Game& game, std::vector<std::uint8_t>& out) {
    const std::size_t at = out.size();
    // The count must fit the 16-bit field, so longer games are cut at 65535 plies.
    const std::size_t plies = std::min(game.plies.size(), std::size_t(MaxGamePlies));
    out.resize(at + HeaderBytes + PlyBytes * plies);
    std::uint8_t* p = out.data() + at;
    packPosition(game.start, p);
    p[29] = std::uint8_t(game.result);
    put16(p + 30, unsigned(plies));
    p += HeaderBytes;
    for (std::size_t i = 0; i < plies; ++i, p += PlyBytes) {
        const Ply& ply = game.plies[i];
        put16(p, ply.move.raw());
        const int score = std::clamp(ply.score, -MateStored, MateStored);
        // Clamping to +-16383 lets twice the score fit 16 signed bits, and the low bit holds kept.
        // Example: -5 kept becomes -10, bits 0xFFF6, then 0xFFF7. next() reads that as int16 -9,
        // and shifting it right once gives -5.
        put16(p + 2, unsigned(std::uint16_t(score * 2)) | (ply.kept ? 1u : 0u));
    }
}

Writer::~Writer() { close(); }

bool Writer::open(const std::string& path) {
    close();
    file_ = std::fopen(path.c_str(), "ab");
    if (!file_) return false;
    if (std::ftell(file_) == 0 && std::fwrite(FileMagic, 1, sizeof FileMagic, file_) != sizeof FileMagic) {
        close();
        return false;
    }
    return std::fflush(file_) == 0;
}

bool Writer::write(const Game& game) {
    if (!file_) return false;
    buffer_.clear();
    appendGame(game, buffer_);
    // Each game goes out in one fwrite and is flushed, so a killed run leaves at most one partial
    // game at the end, which Reader reports as Partial.
    return std::fwrite(buffer_.data(), 1, buffer_.size(), file_) == buffer_.size() && std::fflush(file_) == 0;
}

void Writer::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

Reader::~Reader() {
    if (file_) std::fclose(file_);
}

bool Reader::open(const std::string& path) {
    if (file_) std::fclose(file_);
    goodBytes_ = 0;
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) return false;
    std::setvbuf(file_, nullptr, _IOFBF, ReadBuffer);
    char magic[sizeof FileMagic];
    const std::size_t got = std::fread(magic, 1, sizeof magic, file_);
    // An empty file opens without a magic; next() then reads nothing and returns End.
    if (got == 0) return true;
    if (got != sizeof magic || std::memcmp(magic, FileMagic, sizeof magic) != 0) {
        std::fclose(file_);
        file_ = nullptr;
        return false;
    }
    goodBytes_ = sizeof FileMagic;
    return true;
}

ReadStatus Reader::next(Game& game) {
    if (!file_) return ReadStatus::End;
    std::uint8_t header[HeaderBytes];
    const std::size_t got = std::fread(header, 1, HeaderBytes, file_);
    if (got == 0) return ReadStatus::End;
    if (got != HeaderBytes) return ReadStatus::Partial;
    if (!unpackPosition(header, game.start) || header[29] > 2) return ReadStatus::Corrupt;
    game.result = Outcome(header[29]);
    const std::size_t plies = get16(header + 30);
    plies_.resize(plies * PlyBytes);
    if (std::fread(plies_.data(), 1, plies_.size(), file_) != plies_.size()) return ReadStatus::Partial;
    game.plies.resize(plies);
    for (std::size_t i = 0; i < plies; ++i) {
        const std::uint8_t* p = plies_.data() + i * PlyBytes;
        const unsigned word = get16(p + 2);
        game.plies[i].move = Move::fromRaw(std::uint16_t(get16(p)));
        game.plies[i].score = std::int16_t(word) >> 1;
        game.plies[i].kept = word & 1;
    }
    // goodBytes_ grows only after a whole game is read, so it stays at the offset a writer can cut
    // the file back to.
    goodBytes_ += HeaderBytes + plies_.size();
    return ReadStatus::Game;
}

bool isLegal(const Position& pos, Move move) {
    MoveList list;
    generateLegal(pos, list);
    return list.contains(move);
}

bool SampleReader::next(Sample& sample) {
    for (;;) {
        // pos_ and ply_ hold the place inside game_ between calls. A kept ply fills the sample
        // from the position before its move, and the move is played before returning so the next
        // call goes on from there.
        while (ply_ < game_.plies.size()) {
            const Ply& ply = game_.plies[ply_++];
            if (!isLegal(pos_, ply.move)) {
                status_ = ReadStatus::Corrupt;
                return false;
            }
            if (ply.kept) {
                sample.pos = pos_;
                sample.move = ply.move;
                sample.score = ply.score;
                sample.result = game_.result;
            }
            pos_.makeMove(ply.move);
            if (ply.kept) return true;
        }
        // The first call comes with an empty game_ and status Game, so it reads the first game.
        // Once a read returns anything but Game, no further game is read.
        if (status_ != ReadStatus::Game) return false;
        status_ = reader_.next(game_);
        if (status_ != ReadStatus::Game) return false;
        pos_ = game_.start;
        ply_ = 0;
    }
}

}  // namespace datagen
