// levelerrors on two short games of a level: in one it hangs its queen in a
// quiet position (3. Qh5?? when the knight on f6 takes it), in the other it
// plays sound opening moves. The blunder is counted and named; the other
// side's moves are not judged.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "support/run_engine.h"

namespace osprey {
namespace {

const char* const Games = R"([White "Osprey-L2000"]
[Black "SF-skill2"]
[Result "0-1"]

1. e4 e5 2. Nc3 Nf6 3. Qh5 Nxh5 0-1

[White "SF-skill2"]
[Black "Osprey-L2000"]
[Result "1/2-1/2"]

1. d4 d5 2. c4 e6 3. Nc3 Nf6 1/2-1/2
)";

// The cells of the table row that starts with `first`, or none.
std::vector<std::string> row(const std::string& output, const std::string& first) {
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("| " + first + " |", 0) != 0) continue;
        std::vector<std::string> cells;
        std::istringstream parts(line.substr(1));
        std::string cell;
        while (std::getline(parts, cell, '|')) cells.push_back(cell.substr(1, cell.size() - 2));
        return cells;
    }
    return {};
}

class LevelErrors : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = (std::filesystem::temp_directory_path() / ("osprey-levelerrors-" + std::to_string(getpid()) + ".pgn"))
                    .string();
        std::ofstream(path_) << Games;
    }
    void TearDown() override { std::remove(path_.c_str()); }

    testsupport::RunResult run(std::vector<std::string> arguments) {
        testsupport::RunOptions options;
        options.timeoutSeconds = 120;
        arguments.push_back(path_);
        options.arguments = arguments;
        return testsupport::runProgram(OSPREY_LEVELERRORS_BINARY, "", options);
    }

    std::string path_;
};

TEST_F(LevelErrors, CountsTheHungQueenAmongTheLevelsMoves) {
    const testsupport::RunResult result = run({"--nodes", "3000"});
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    // level, moves, mean, median, >= 50, >= 100, >= 300, thrown away
    const std::vector<std::string> level = row(result.output, "2000");
    ASSERT_EQ(level.size(), 8u) << result.output;
    EXPECT_EQ(level[1], "6");
    EXPECT_EQ(level[6], "16.7%") << result.output;
    EXPECT_EQ(level[7], "1") << result.output;
    const std::vector<std::string> opponent = row(result.output, "SF-skill2");
    ASSERT_EQ(opponent.size(), 8u) << result.output;
    EXPECT_EQ(opponent[1], "6");
    EXPECT_NE(result.output.find("played Qh5"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("2 games read, 0 skipped"), std::string::npos) << result.output;
}

TEST_F(LevelErrors, StartsAtTheGivenPly) {
    const testsupport::RunResult result = run({"--nodes", "3000", "--from-ply", "4"});
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    const std::vector<std::string> level = row(result.output, "2000");
    ASSERT_EQ(level.size(), 8u) << result.output;
    EXPECT_EQ(level[1], "2");  // 3. Qh5 and 3... Nf6, the games' fifth and sixth plies
    EXPECT_EQ(level[7], "1");
}

TEST_F(LevelErrors, PlaysEachLevelInTheSamePositions) {
    // From the fifth ply on: 3. Qh5, 3... Nxh5 and the second game's 3. Nc3
    // and 3... Nf6, whoever played them, each chosen again by both levels.
    const testsupport::RunResult result = run({"--nodes", "3000", "--from-ply", "4", "--play", "1000,2800"});
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    for (const char* level : {"1000", "2800"}) {
        const std::vector<std::string> cells = row(result.output, level);
        ASSERT_EQ(cells.size(), 8u) << result.output;
        EXPECT_EQ(cells[1], "4") << level;
    }
    EXPECT_TRUE(row(result.output, "2000").empty()) << "the games' own moves are not judged";
    EXPECT_EQ(result.output.find("played Qh5"), std::string::npos) << "no level hangs the queen: " << result.output;
    for (const char* bad : {"999", "1500,", "2801", "x"})
        EXPECT_EQ(run({"--play", bad}).exitStatus, 2) << bad;
}

}  // namespace
}  // namespace osprey
