// The train program on a folder of data files: its report, the network it
// writes, and a run stopped after an epoch and resumed ending with the
// network of an unbroken run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "support/run_engine.h"
#include "tests/train/synthetic.h"
#include "tools/train/network.h"

namespace osprey {
namespace {

// Each test gets its own folder under the temporary directory, named after the test and the
// process id, so two runs or two tests never share files.
class TrainProgram : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("osprey-train-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "-" + std::to_string(getpid()));
        // Anything left over from an earlier run with the same name is removed before the files
        // are written.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "data");
        // Two files of 30 games each, and a file of another kind beside them.
        Random random(8);
        for (const char* name : {"a.bin", "b.bin"}) {
            datagen::Writer writer;
            // A fatal failure in SetUp stops GoogleTest from running the test body.
            ASSERT_TRUE(writer.open(path(std::string("data/") + name)));
            for (int g = 0; g < 30; ++g) ASSERT_TRUE(writer.write(syntheticGame(random, 60)));
        }
        // The report has to say 60 games, the 2 × 30 written here, so this file must not count as
        // data.
        std::ofstream(path("data/notes.txt")) << "not data\n";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // The extra arguments are appended after the fixed ones. The input is empty, so the program's
    // standard input is closed at once.
    testsupport::RunResult train(std::vector<std::string> arguments) {
        testsupport::RunOptions options;
        options.timeoutSeconds = 120;
        options.arguments = {"--data", path("data"), "--hidden", "8", "--epochs", "3", "--batch", "256",
                             "--threads", "1", "--seed", "5", "--validation", "0.1"};
        options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
        return testsupport::runProgram(OSPREY_TRAIN_BINARY, "", options);
    }

    // A missing file reads as an empty string.
    static std::string bytesOf(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir_;
};

TEST_F(TrainProgram, ReportsEachEpochAndWritesTheNetwork) {
    const auto run = train({"--out", path("whole.net")});
    ASSERT_EQ(run.exitStatus, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("train: 60 games ("), std::string::npos) << run.output;
    // Held-out loss is reported at epoch 0, and each of the three epochs set by --epochs 3 reports
    // a rate.
    for (const char* line : {"epoch 0: held-out loss", "epoch 1: rate", "epoch 3: rate", "positions/s",
                             "integer against float evaluation", "network in"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    train::QuantisedNetwork net;
    std::string error;
    ASSERT_TRUE(net.load(path("whole.net"), error)) << error;
    EXPECT_EQ(net.hidden(), 8);
    EXPECT_EQ(net.buckets(), train::DefaultBuckets);
}

TEST_F(TrainProgram, AStoppedRunResumesToTheSameNetwork) {
    ASSERT_EQ(train({"--out", path("whole.net")}).exitStatus, 0);
    // --run-epochs 1 stops this run after one epoch and leaves a checkpoint behind for the resume.
    const auto first = train({"--out", path("part.net"), "--checkpoint", path("run.ckpt"), "--run-epochs", "1"});
    ASSERT_EQ(first.exitStatus, 0) << first.output << first.errors;
    EXPECT_NE(first.output.find("the run not finished"), std::string::npos) << first.output;
    // The network after one epoch must differ from the whole run's network, or the equality
    // checked below would prove nothing.
    EXPECT_NE(bytesOf(path("part.net")), bytesOf(path("whole.net")));
    // Resumed with other settings on the command line: the checkpoint's hold.
    const auto rest = train({"--out", path("part.net"), "--checkpoint", path("run.ckpt"), "--resume", "--hidden", "16",
                             "--seed", "6"});
    ASSERT_EQ(rest.exitStatus, 0) << rest.output << rest.errors;
    EXPECT_NE(rest.output.find("resumed from " + path("run.ckpt") + " after epoch 1"), std::string::npos)
        << rest.output;
    // The resumed run must begin after epoch 1 rather than repeat it.
    EXPECT_EQ(rest.output.find("epoch 1:"), std::string::npos) << rest.output;
    EXPECT_EQ(bytesOf(path("part.net")), bytesOf(path("whole.net")));
}

TEST_F(TrainProgram, RefusesADamagedFile) {
    // A file that begins with "OSPDATA1" and goes on with 40 bytes of 0xff. The run must exit with
    // 1 and name the file in its errors.
    std::ofstream(path("data/c.bin"), std::ios::binary) << "OSPDATA1" << std::string(40, '\xff');
    const auto run = train({"--out", path("net")});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.errors.find("c.bin"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace osprey
