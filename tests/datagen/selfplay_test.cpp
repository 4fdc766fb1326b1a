// Self-play runs, short ones at 200 nodes a move: the same files from the
// same seed and thread count, a resumed run equal to an unbroken one, the
// same game for a game number whatever the thread count, kept positions
// that are quiet and results that follow the rules, a network's games kept
// apart from the hand-crafted evaluation's; and the program itself stopped
// by a signal and refusing to mix settings.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chess/movegen.h"
#include "support/run_engine.h"
#include "tests/datagen/temp_folder.h"
#include "tools/datagen/selfplay.h"

namespace osprey {
namespace {

using datagen::Game;
using datagen::Outcome;
using datagen::ReadStatus;

constexpr int Nodes = 200;

std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<Game> gamesOf(const std::string& file) {
    std::vector<Game> games;
    datagen::Reader reader;
    EXPECT_TRUE(reader.open(file)) << file;
    for (Game game; reader.next(game) == ReadStatus::Game;) games.push_back(game);
    return games;
}

std::vector<std::uint8_t> bytesOf(const Game& game) {
    std::vector<std::uint8_t> bytes;
    datagen::appendGame(game, bytes);
    return bytes;
}

class SelfPlay : public TempFolderTest {
protected:
    // Runs to game number `games` into folder `name`; the seed's folder.
    std::string play(const std::string& name, int threads, int games, std::uint64_t seed = 7,
                     const std::string& network = "", int status = 0) {
        datagen::Config config;
        config.out = path(name);
        config.seed = seed;
        config.threads = threads;
        config.nodes = Nodes;
        config.openings = OSPREY_OPENINGS;
        config.games = games;
        config.log = nullptr;
        config.network = network;
        const std::atomic<bool> stop{false};
        EXPECT_EQ(datagen::run(config, stop), status) << name << " " << network;
        return datagen::seedFolder(config.out, seed);
    }
};

TEST_F(SelfPlay, ANetworkPlaysItsOwnGamesUnderSettingsOfItsOwn) {
    const std::string file = datagen::workerFile(play("hand", 1, 1), 0, 1);
    const std::string net = datagen::workerFile(play("net", 1, 1, 7, OSPREY_NETWORK_FILE), 0, 1);
    ASSERT_EQ(gamesOf(net).size(), 1u);
    EXPECT_NE(bytesOf(gamesOf(net)[0]), bytesOf(gamesOf(file)[0]));
    // Neither evaluation goes on from the other's games.
    play("net", 1, 2, 7, "", 1);
    play("hand", 1, 2, 7, OSPREY_NETWORK_FILE, 1);
    EXPECT_EQ(gamesOf(net).size(), 1u);
    // A file that is no network stops the run before it starts.
    std::ofstream(path("bad.net")) << "not a network";
    play("bad", 1, 1, 7, path("bad.net"), 1);
    play("bad", 1, 1, 7, path("missing.net"), 1);
    EXPECT_FALSE(std::filesystem::exists(datagen::workerFile(path("bad") + "/seed-7", 0, 1)));
}

TEST_F(SelfPlay, AResumedRunWritesTheFilesOfAnUnbrokenOne) {
    const std::string whole = play("whole", 2, 5);
    play("resumed", 2, 2);
    // A run killed while writing game 2: half of a game left behind.
    const std::string partial = datagen::workerFile(path("resumed") + "/seed-7", 0, 2);
    const std::vector<std::uint8_t> half = bytesOf(gamesOf(datagen::workerFile(whole, 0, 2))[1]);
    std::ofstream(partial, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(half.data()), std::streamsize(half.size() / 2));
    const std::string resumed = play("resumed", 2, 5);
    for (int t = 0; t < 2; ++t) {
        const std::string file = datagen::workerFile(whole, t, 2);
        EXPECT_EQ(gamesOf(file).size(), t == 0 ? 3u : 2u);
        EXPECT_EQ(bytesOf(file), bytesOf(datagen::workerFile(resumed, t, 2))) << t;
    }
}

TEST_F(SelfPlay, AGameIsTheSameWhateverTheThreadCount) {
    const std::vector<Game> one = gamesOf(datagen::workerFile(play("one", 1, 4), 0, 1));
    const std::string two = play("two", 2, 4);
    const std::vector<Game> even = gamesOf(datagen::workerFile(two, 0, 2)), odd = gamesOf(datagen::workerFile(two, 1, 2));
    ASSERT_EQ(one.size(), 4u);
    ASSERT_EQ(even.size(), 2u);
    ASSERT_EQ(odd.size(), 2u);
    for (std::size_t g = 0; g < 4; ++g) EXPECT_EQ(bytesOf(one[g]), bytesOf((g % 2 ? odd : even)[g / 2])) << g;
    // Another seed, other games.
    const std::vector<Game> other = gamesOf(datagen::workerFile(play("other", 1, 1, 8), 0, 1));
    ASSERT_EQ(other.size(), 1u);
    EXPECT_NE(bytesOf(other[0]), bytesOf(one[0]));
}

TEST_F(SelfPlay, KeptPositionsAreQuietAndMatesEndGamesByTheRules) {
    const std::vector<Game> games = gamesOf(datagen::workerFile(play("games", 1, 6), 0, 1));
    ASSERT_EQ(games.size(), 6u);
    for (const Game& game : games) {
        ASSERT_FALSE(game.plies.empty());
        EXPECT_LE(std::abs(game.plies[0].score), 300) << game.start.fen();
        int ply = 0, kept = 0;
        chess::Position end = game.start;
        ASSERT_TRUE(datagen::replay(game, [&](const chess::Position& pos, const datagen::Ply& p) {
            if (p.kept) {
                ++kept;
                EXPECT_GE(ply, 8);
                EXPECT_FALSE(pos.inCheck()) << pos.fen();
                EXPECT_FALSE(pos.isCapture(p.move)) << pos.fen();
                EXPECT_NE(p.move.kind(), chess::MoveKind::Promotion) << pos.fen();
                EXPECT_FALSE(datagen::isMateScore(p.score)) << pos.fen();
            }
            ++ply;
            end = pos;
            end.makeMove(p.move);
        }));
        EXPECT_GT(kept, 0);
        chess::MoveList moves;
        chess::generateLegal(end, moves);
        if (moves.size == 0) {
            const Outcome mated = end.sideToMove() == chess::White ? Outcome::BlackWins : Outcome::WhiteWins;
            EXPECT_EQ(game.result, end.inCheck() ? mated : Outcome::Draw) << end.fen();
        }
    }
}

class DatagenProgram : public TempFolderTest {
protected:
    testsupport::RunResult datagen(std::vector<std::string> arguments, testsupport::RunOptions options = {}) {
        options.arguments = {"--out", path("data"), "--seed", "3", "--threads", "2", "--openings", OSPREY_OPENINGS};
        options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
        return testsupport::runProgram(OSPREY_DATAGEN_BINARY, "", options);
    }
};

TEST_F(DatagenProgram, StopsOnATermSignalLeavingWholeGames) {
    // Two whole games first, so that the count below does not depend on how
    // far a loaded machine gets before the signal.
    ASSERT_EQ(datagen({"--nodes", "200", "--games", "2"}).exitStatus, 0);
    testsupport::RunOptions options;
    options.signalNumber = SIGTERM;
    options.signalAfterOutput = "datagen at";
    const auto run = datagen({"--nodes", "200", "--report", "1"}, options);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitStatus, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("datagen done after"), std::string::npos) << run.output;
    std::size_t games = 0;
    for (int t = 0; t < 2; ++t) {
        const std::string file = datagen::workerFile(path("data") + "/seed-3", t, 2);
        datagen::Reader reader;
        ASSERT_TRUE(reader.open(file));
        Game game;
        while (reader.next(game) == ReadStatus::Game) ++games;
        EXPECT_EQ(reader.goodBytes(), std::filesystem::file_size(file)) << t;
    }
    EXPECT_GE(games, 2u);

    // The same seed at another node count would mix two kinds of games.
    const auto other = datagen({"--nodes", "300", "--games", "1"});
    EXPECT_EQ(other.exitStatus, 1);
    EXPECT_NE(other.output.find("other settings"), std::string::npos) << other.output;
}

TEST_F(DatagenProgram, RefusesBadArguments) {
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--nodes", "0"}, {"--threads", "x"},
                                               {"--games"}, {"--colour", "white"}}) {
        const auto run = datagen(bad);
        EXPECT_EQ(run.exitStatus, 2) << bad[0];
        EXPECT_NE(run.errors.find("usage"), std::string::npos) << bad[0];
    }
}

}  // namespace
}  // namespace osprey
