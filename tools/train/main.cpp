// train: fits the strong engine's network to self-play data files and exports
// it in integers. See tools/train/README.md.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/train/data.h"
#include "tools/train/trainer.h"

namespace {

void usage() {
    std::fputs(
        "usage: train --data FILE|FOLDER [--data ...] --out NET [options]\n"
        "  --checkpoint FILE   save the run's state there after each epoch\n"
        "  --resume            go on from --checkpoint (its settings, not these)\n"
        "  --run-epochs N      stop after N epochs of this run (the schedule\n"
        "                      still spans --epochs; --resume goes on)\n"
        "  --hidden N          accumulator size (64)\n"
        "  --buckets N         output buckets by piece count (8)\n"
        "  --epochs N          (8)\n"
        "  --batch N           positions a batch (4096)\n"
        "  --rate X            starting learning rate (0.002)\n"
        "  --schedule cosine|step\n"
        "  --final-rate X      cosine: share of the rate left at the end (0.01)\n"
        "  --step-epochs N     step: epochs between drops (4)\n"
        "  --step-factor X     step: factor at each drop (0.3)\n"
        "  --lambda X          the score's share of the target (0.75)\n"
        "  --mirror            each epoch, train a random half of the positions\n"
        "                      mirrored left to right\n"
        "  --scale X           centipawns per unit of output (400)\n"
        "  --weight-decay X    AdamW's decay (0.01)\n"
        "  --seed N            (1)\n"
        "  --threads N         (2)\n"
        "  --validation X      share of games held out (0.02)\n",
        stderr);
}

struct Options {
    train::Config config;
    std::vector<std::string> data;
    std::string out;
    std::string checkpoint;
    bool resume = false;
    int runEpochs = 0;  // 0: to the end
    double validation = 0.02;
};

// --resume and --mirror stand alone, and every other option takes the next argument; a missing
// value fails the parse. The values of --data, --out, --checkpoint and --schedule are strings, and
// every other value must parse fully as a number. An unknown option or a --schedule other than
// cosine or step fails.
bool parse(int argc, char** argv, Options& options) {
    train::Config& config = options.config;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--resume" || arg == "--mirror") {
            (arg == "--resume" ? options.resume : config.mirror) = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        // The whole string must parse as a number, so "12abc" and "" are rejected. Integer options
        // then truncate, so --hidden 64.9 gives 64.
        const bool numeric = end != value.c_str() && *end == '\0';
        if (arg == "--data") options.data.push_back(value);
        else if (arg == "--out") options.out = value;
        else if (arg == "--checkpoint") options.checkpoint = value;
        else if (arg == "--schedule" && (value == "cosine" || value == "step"))
            config.schedule = value == "cosine" ? train::Schedule::Cosine : train::Schedule::Step;
        else if (!numeric) return false;
        else if (arg == "--hidden") config.hidden = int(number);
        else if (arg == "--buckets") config.buckets = int(number);
        else if (arg == "--epochs") config.epochs = int(number);
        else if (arg == "--batch") config.batch = int(number);
        else if (arg == "--rate") config.rate = float(number);
        else if (arg == "--final-rate") config.finalRate = float(number);
        else if (arg == "--step-epochs") config.stepEpochs = int(number);
        else if (arg == "--step-factor") config.stepFactor = float(number);
        else if (arg == "--lambda") config.lambda = float(number);
        else if (arg == "--scale") config.scale = float(number);
        else if (arg == "--weight-decay") config.weightDecay = float(number);
        else if (arg == "--seed") config.seed = std::uint64_t(number);
        else if (arg == "--threads") config.threads = int(number);
        else if (arg == "--validation") options.validation = number;
        else if (arg == "--run-epochs") options.runEpochs = int(number);
        else return false;
    }
    // A run needs at least one --data and an --out, and --resume needs --checkpoint. A validation
    // share of 1, which would hold out every game, is refused.
    return !options.data.empty() && !options.out.empty() && (!options.resume || !options.checkpoint.empty()) &&
           config.hidden >= 1 && config.hidden <= 4096 && config.buckets >= 1 && config.buckets <= 32 &&
           config.epochs >= 1 && config.batch >= 1 && config.threads >= 1 && config.threads <= 64 &&
           options.validation >= 0 && options.validation < 1 && options.runEpochs >= 0;
}

// How far the integer network's evaluations are from the float network's,
// over (at most the first 20000 of) the held-out positions.
void reportAgreement(const train::Network& net, int scale, const std::vector<train::Sample>& samples) {
    // The float network is quantised once, at the same scale the export uses.
    const train::QuantisedNetwork quantised(net, scale);
    const std::size_t count = std::min<std::size_t>(samples.size(), 20000);
    double sum = 0, most = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const train::Sample& s = samples[i];
        std::uint16_t them[train::MaxActive];
        // The other side's features are derived from the side to move's view. The bucket depends
        // on the piece count.
        train::otherFeatures(s, them);
        const int bucket = train::bucketOf(s.count, net.buckets());
        // forward's output is in units of scale, so multiplying by scale gives centipawns to
        // compare with the integer evaluation.
        const double exact = double(net.forward(s.features, s.count, them, s.count, bucket)) * scale;
        const double difference = std::abs(quantised.evaluate(s.features, s.count, them, s.count, bucket) - exact);
        sum += difference;
        most = std::max(most, difference);
    }
    // Nothing is printed when there are no held-out positions.
    if (count > 0)
        std::printf("train: integer against float evaluation over %zu held-out positions: %.2f cp on average, "
                    "%.1f cp at most\n",
                    count, sum / double(count), most);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        usage();
        return 2;
    }

    train::Dataset data;
    std::string error;
    // Every path fills one dataset, so all files share the training and validation sets. The first
    // failure ends the program.
    for (const std::string& path : options.data) {
        if (!train::loadPath(path, options.validation, data, error)) {
            std::fprintf(stderr, "train: %s\n", error.c_str());
            return 1;
        }
    }
    std::printf("train: %llu games (%llu held out): %zu training positions, %zu held out\n",
                static_cast<unsigned long long>(data.games), static_cast<unsigned long long>(data.validationGames),
                data.train.size(), data.validation.size());
    if (data.train.empty()) {
        std::fprintf(stderr, "train: no training positions\n");
        return 1;
    }

    // When --resume finds the checkpoint, its settings replace the ones parsed here. If the
    // checkpoint file is missing, a fresh run starts.
    train::Trainer trainer(options.config, data.train);
    const std::string& checkpoint = options.checkpoint;
    if (options.resume && std::filesystem::exists(checkpoint)) {
        if (!trainer.loadCheckpoint(checkpoint, error)) {
            std::fprintf(stderr, "train: %s\n", error.c_str());
            return 1;
        }
        std::printf("train: resumed from %s after epoch %d\n", checkpoint.c_str(), trainer.epochsDone());
    }
    // c is read from the trainer, so after a resume it shows the checkpoint's settings.
    const train::Config& c = trainer.config();
    std::printf("train: H %d, %d buckets, %d epochs of batches of %d, rate %g (%s), lambda %g, scale %g, "
                "decay %g, seed %llu, %d threads%s\n",
                c.hidden, c.buckets, c.epochs, c.batch, double(c.rate),
                c.schedule == train::Schedule::Cosine ? "cosine" : "step", double(c.lambda), double(c.scale),
                double(c.weightDecay), static_cast<unsigned long long>(c.seed), c.threads,
                c.mirror ? ", mirrored halves" : "");
    // The untrained held-out loss is printed only for a run that starts from scratch.
    if (trainer.epochsDone() == 0)
        std::printf("epoch 0: held-out loss %.6f\n", trainer.meanLoss(data.validation));
    std::fflush(stdout);

    // run counts only this invocation's epochs. With --run-epochs 2 on a resumed run with 3 of 8
    // epochs done, two more epochs are trained and the rest wait for another resume.
    for (int run = 0; !trainer.finished() && (options.runEpochs == 0 || run < options.runEpochs); ++run) {
        const train::EpochReport r = trainer.runEpoch();
        const double held = trainer.meanLoss(data.validation);
        // The checkpoint and then the integer network are rewritten after every epoch. An
        // interrupted run therefore leaves both as they were after the last finished epoch.
        if (!checkpoint.empty() && !trainer.saveCheckpoint(checkpoint)) {
            std::fprintf(stderr, "train: cannot write %s\n", checkpoint.c_str());
            return 1;
        }
        if (!train::QuantisedNetwork(trainer.network(), int(c.scale)).save(options.out)) {
            std::fprintf(stderr, "train: cannot write %s\n", options.out.c_str());
            return 1;
        }
        std::printf("epoch %d: rate %.6f, training loss %.6f, held-out loss %.6f, %.0f positions/s, %.1f s\n",
                    r.epoch, r.rate, r.trainLoss, held, r.positionsPerSecond, r.seconds);
        std::fflush(stdout);
    }
    // Only the file's presence is checked, so a network left by an earlier run also passes.
    if (!std::filesystem::exists(options.out)) {
        std::fprintf(stderr, "train: no epoch trained, so no network written\n");
        return 1;
    }
    reportAgreement(trainer.network(), int(c.scale), data.validation);
    // A run stopped early by --run-epochs is reported as not finished.
    std::printf("train: network in %s (%llu bytes)%s\n", options.out.c_str(),
                static_cast<unsigned long long>(std::filesystem::file_size(options.out)),
                trainer.finished() ? "" : ", the run not finished");
    return 0;
}
