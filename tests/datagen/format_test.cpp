// The data files: positions packed and unpacked, games written and read back
// as the training positions they hold (checked against positions written out
// by hand), and files cut short or damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chess/notation.h"
#include "support/named_case.h"
#include "tests/datagen/temp_folder.h"
#include "tools/datagen/format.h"

namespace osprey {
namespace {

using datagen::Game;
using datagen::Outcome;
using datagen::ReadStatus;

// Reads standard FEN only. A bad FEN fails the test, but the position is still returned.
chess::Position fromFen(const std::string& fen) {
    chess::Position pos;
    EXPECT_TRUE(pos.setFen(fen)) << fen;
    return pos;
}

struct PackCase {
    const char* name;
    const char* fen;
};

class PackedPosition : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackedPosition, UnpacksToTheSamePosition) {
    const chess::Position pos = fromFen(GetParam().fen);
    // A packed position takes exactly 30 bytes.
    std::uint8_t bytes[30];
    datagen::packPosition(pos, bytes);
    chess::Position back;
    ASSERT_TRUE(datagen::unpackPosition(bytes, back));
    EXPECT_EQ(back.fen(), pos.fen());
    EXPECT_EQ(back.key(), pos.key());
    // Right number index is bit 1 << index of castlingRights(). Only rights that are held have a
    // rook square to compare.
    for (int index = 0; index < 4; ++index) {
        if (pos.castlingRights() & (1 << index)) {
            EXPECT_EQ(back.castlingRook(index), pos.castlingRook(index));
        }
    }
}

// long_game checks that a halfmove clock of 99 and move number 300 survive packing.
// inner_rook_rights has castling with a rook on the f-file.
const PackCase PackCases[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {"all_rights", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
    {"some_rights_black", "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 12 40"},
    {"en_passant", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"},
    {"inner_rook_rights", "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9"},
    {"long_game", "8/8/4k3/8/8/3K4/8/7R b - - 99 300"},
};

INSTANTIATE_TEST_SUITE_P(Positions, PackedPosition, ::testing::ValuesIn(PackCases),
                         [](const ::testing::TestParamInfo<PackCase>& param) { return std::string(param.param.name); });

TEST(PackedBytes, ThatAreNoPositionAreRefused) {
    std::uint8_t bytes[30];
    datagen::packPosition(fromFen("4k3/8/8/8/8/8/8/4K2R w K - 0 1"), bytes);
    chess::Position pos;
    // The good bytes must unpack first, so each failure below comes from the one changed byte.
    ASSERT_TRUE(datagen::unpackPosition(bytes, pos));
    std::uint8_t bad[30];
    std::copy(bytes, bytes + 30, bad);
    bad[8] = 0x0F;  // an unknown piece code on e1
    EXPECT_FALSE(datagen::unpackPosition(bad, pos));
    std::copy(bytes, bytes + 30, bad);
    bad[8] = 0x00;  // the white king on e1 made a pawn: one king
    EXPECT_FALSE(datagen::unpackPosition(bad, pos));
    std::copy(bytes, bytes + 30, bad);
    bad[24] = 2;  // a third side to move
    EXPECT_FALSE(datagen::unpackPosition(bad, pos));
}

TEST(StoredScore, KeepsCentipawnsAndMatesApart) {
    EXPECT_EQ(datagen::encodeScore(35, false), 35);
    EXPECT_EQ(datagen::encodeScore(-15000, false), -15000);
    // Centipawns beyond 15000 are clamped to 15000, which keeps them below every mate code.
    EXPECT_EQ(datagen::encodeScore(20000, false), 15000);
    // Mate distances get codes beyond the centipawn range, keeping their sign: 3 becomes 16380 and
    // -2 becomes -16381.
    EXPECT_EQ(datagen::encodeScore(3, true), 16380);
    EXPECT_EQ(datagen::encodeScore(-2, true), -16381);
    EXPECT_FALSE(datagen::isMateScore(15000));
    EXPECT_TRUE(datagen::isMateScore(16380));
    EXPECT_TRUE(datagen::isMateScore(-16381));
}

// A game from a FEN and moves in long algebraic notation with their scores;
// "*" after a move marks its position kept.
Game makeGame(const std::string& fen, Outcome result, const std::vector<std::pair<std::string, int>>& moves) {
    Game game;
    game.start = fromFen(fen);
    game.result = result;
    chess::Position pos = game.start;
    for (const auto& [text, score] : moves) {
        // The marker is stripped before parsing, so the move text passed on never ends in '*'.
        const bool kept = text.back() == '*';
        const chess::Move move = chess::parseMove(pos, kept ? text.substr(0, text.size() - 1) : text);
        EXPECT_FALSE(move.isNone()) << text;
        game.plies.push_back(datagen::Ply{move, score, kept});
        // Each move is parsed in the position it is played from, so pos follows the game.
        pos.makeMove(move);
    }
    return game;
}

// En passant, both castlings, a promotion taking a piece, an
// underpromotion, a mate score, a game without moves.
std::vector<Game> sampleGames() {
    return {makeGame("r3k2r/ppp2ppp/8/3pP3/8/8/PPP2PPP/R3K2R w KQkq d6 0 12", Outcome::WhiteWins,
                     {{"e5d6*", 35}, {"e8c8", -20}, {"e1g1*", 12}, {"d8d6*", -5}}),
            makeGame("1r6/P5k1/8/8/8/8/5Kp1/8 w - - 0 60", Outcome::BlackWins,
                     {{"a7b8q", datagen::encodeScore(3, true)}, {"g2g1n*", -900}, {"f2g1*", 14999}}),
            makeGame("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", Outcome::Draw, {})};
}

// Each sample holds the FEN before its marked move. For example, the second sample follows e5d6
// and e8c8. Unmarked plies and the moveless draw give no samples.
struct Expected {
    const char* fen;
    int score;
    Outcome result;
};

// The kept positions of sampleGames(), worked out by hand.
const std::vector<Expected> ExpectedSamples = {
    {"r3k2r/ppp2ppp/8/3pP3/8/8/PPP2PPP/R3K2R w KQkq d6 0 12", 35, Outcome::WhiteWins},
    {"2kr3r/ppp2ppp/3P4/8/8/8/PPP2PPP/R3K2R w KQ - 1 13", 12, Outcome::WhiteWins},
    {"2kr3r/ppp2ppp/3P4/8/8/8/PPP2PPP/R4RK1 b - - 2 13", -5, Outcome::WhiteWins},
    {"1Q6/6k1/8/8/8/8/5Kp1/8 b - - 0 60", -900, Outcome::BlackWins},
    {"1Q6/6k1/8/8/8/8/5K2/6n1 w - - 0 61", 14999, Outcome::BlackWins},
};

class DataFile : public TempFolderTest {
protected:
    // Writes all three sample games to games.bin in the test's folder.
    std::string writeSamples() {
        const std::string file = path("games.bin");
        datagen::Writer writer;
        EXPECT_TRUE(writer.open(file));
        for (const Game& game : sampleGames()) EXPECT_TRUE(writer.write(game));
        return file;
    }
};

TEST_F(DataFile, ReadsBackTheKeptPositionsScoresAndResults) {
    datagen::SampleReader reader;
    ASSERT_TRUE(reader.open(writeSamples()));
    std::vector<datagen::Sample> samples;
    // next returns false at the end or on an error, and status then tells which of the two it was.
    for (datagen::Sample sample; reader.next(sample);) samples.push_back(sample);
    EXPECT_EQ(reader.status(), ReadStatus::End);
    ASSERT_EQ(samples.size(), ExpectedSamples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(samples[i].pos.fen(), ExpectedSamples[i].fen) << i;
        EXPECT_EQ(samples[i].score, ExpectedSamples[i].score) << i;
        EXPECT_EQ(samples[i].result, ExpectedSamples[i].result) << i;
    }
}

TEST_F(DataFile, ReadsBackEveryPlyOfEveryGame) {
    const std::string file = writeSamples();
    datagen::Reader reader;
    ASSERT_TRUE(reader.open(file));
    Game game;
    for (const Game& written : sampleGames()) {
        ASSERT_EQ(reader.next(game), ReadStatus::Game);
        EXPECT_EQ(game.start.fen(), written.start.fen());
        EXPECT_EQ(game.result, written.result);
        ASSERT_EQ(game.plies.size(), written.plies.size());
        for (std::size_t i = 0; i < game.plies.size(); ++i) {
            EXPECT_EQ(game.plies[i].move, written.plies[i].move);
            EXPECT_EQ(game.plies[i].score, written.plies[i].score);
            EXPECT_EQ(game.plies[i].kept, written.plies[i].kept);
        }
    }
    EXPECT_EQ(reader.next(game), ReadStatus::End);
    // goodBytes counts the bytes of whole games read, so after a full read it equals the file
    // size.
    EXPECT_EQ(reader.goodBytes(), std::filesystem::file_size(file));
}

TEST_F(DataFile, CutShortReadsAsTheWholeGamesThenPartial) {
    const std::string file = writeSamples();
    const auto size = std::filesystem::file_size(file);
    // The magic, the first game (4 plies) and the second (3 plies).
    const std::uint64_t second = 8 + 32 + 4 * 4, third = second + 32 + 3 * 4;
    ASSERT_EQ(size, third + 32);
    // Shortest last: a file made longer again would read zeros, not an end.
    for (const std::uint64_t cut : {third - 1, second + 33, second + 32, second + 31, second + 1}) {
        std::filesystem::resize_file(file, cut);
        datagen::Reader reader;
        ASSERT_TRUE(reader.open(file));
        Game game;
        EXPECT_EQ(reader.next(game), ReadStatus::Game);
        EXPECT_EQ(reader.next(game), ReadStatus::Partial) << cut;
        EXPECT_EQ(reader.goodBytes(), second);
    }
}

TEST_F(DataFile, AMoveThatIsNotLegalStopsTheSamples) {
    std::vector<Game> games = sampleGames();
    // The kept ply e1g1 becomes e1e3, a move the king cannot make.
    games[0].plies[2].move = chess::Move(chess::makeSquare(4, 0), chess::makeSquare(4, 2));  // e1e3
    const std::string file = path("damaged.bin");
    {
        datagen::Writer writer;
        ASSERT_TRUE(writer.open(file));
        ASSERT_TRUE(writer.write(games[0]));
    }
    datagen::SampleReader reader;
    ASSERT_TRUE(reader.open(file));
    datagen::Sample sample;
    // The kept position before the damaged ply still comes out. The next kept one would need the
    // illegal move to be replayed, so reading stops there.
    EXPECT_TRUE(reader.next(sample));
    EXPECT_FALSE(reader.next(sample));
    EXPECT_EQ(reader.status(), ReadStatus::Corrupt);
}

TEST_F(DataFile, AFileOfAnotherKindIsRefused) {
    const std::string file = path("other.bin");
    // A file that does not begin with the data file's 8-byte magic must make open fail.
    std::ofstream(file, std::ios::binary) << "not a data file at all";
    datagen::Reader reader;
    EXPECT_FALSE(reader.open(file));
}

}  // namespace
}  // namespace osprey
