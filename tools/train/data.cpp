/*
 * Builds training samples from the self-play data files. loadPath takes either one file or the
 * sorted .bin files of a folder. loadFile reads each whole game through datagen::Reader and uses
 * heldOut to send it to the training or the validation list. It then replays the game and turns
 * each kept ply into a Sample with makeSample, with the result turned to the side to move's view.
 * targetOf blends the score's win chance with that result. mix is the one hash used both for the
 * held-out choice and for checksum.
 */
#include "tools/train/data.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "tools/datagen/format.h"

namespace train {

std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Sample makeSample(const chess::Position& pos, int score, int result) {
    Sample sample;
    // activeFeatures fills the features and returns their count. The slots from count up to
    // MaxActive are then set to 0, so no sample carries uninitialised feature values.
    sample.count = std::uint8_t(activeFeatures(pos, pos.sideToMove(), sample.features));
    std::fill(sample.features + sample.count, sample.features + MaxActive, std::uint16_t(0));
    // Scores are clamped to the int16 range: 40000 is stored as 32767 and -40000 as -32767.
    sample.score = std::int16_t(std::clamp(score, -32767, 32767));
    sample.result = std::uint8_t(result);
    return sample;
}

float targetOf(const Sample& sample, float lambda, float scale) {
    const float expected = 1.0f / (1.0f + std::exp(-float(sample.score) / scale));
    // result 0, 1 or 2 times 0.5 gives 0, 0.5 or 1. With score 0, lambda 0.75 and result 2 the
    // target is 0.75 * 0.5 + 0.25 * 1 = 0.625.
    return lambda * expected + (1.0f - lambda) * 0.5f * float(sample.result);
}

bool heldOut(std::uint64_t game, const chess::Position& start, double share) {
    const std::uint64_t h = mix(start.key() ^ mix(game + 0x51ED270B));
    // h >> 11 keeps 53 bits, and dividing by 2^53 gives a fraction in [0, 1). So share 0 holds out
    // no game, and share 0.02 holds out about 2 games in 100.
    return double(h >> 11) / double(std::uint64_t{1} << 53) < share;
}

bool loadFile(const std::string& path, double validationShare, Dataset& data, std::string& error) {
    datagen::Reader reader;
    if (!reader.open(path)) {
        error = "cannot read " + path + " as a data file";
        return false;
    }
    datagen::Game game;
    for (std::uint64_t number = 0;; ++number) {
        const datagen::ReadStatus status = reader.next(game);
        // A partial last game ends the file without an error, while a Corrupt game stops the whole
        // load.
        if (status == datagen::ReadStatus::End || status == datagen::ReadStatus::Partial) return true;
        if (status == datagen::ReadStatus::Corrupt) {
            error = path + ": game " + std::to_string(number) + " is damaged";
            return false;
        }
        const bool held = heldOut(number, game.start, validationShare);
        std::vector<Sample>& into = held ? data.validation : data.train;
        const bool legal = datagen::replay(game, [&](const chess::Position& pos, const datagen::Ply& ply) {
            if (!ply.kept) return;
            const int white = int(game.result);  // 0 black won, 1 draw, 2 white won
            // game.result is White's outcome. With Black to move it is flipped, so a White win (2)
            // is stored as 0.
            const int result = pos.sideToMove() == chess::White ? white : 2 - white;
            into.push_back(makeSample(pos, ply.score, result));
        });
        if (!legal) {
            error = path + ": game " + std::to_string(number) + " has an illegal move";
            return false;
        }
        ++data.games;
        if (held) ++data.validationGames;
    }
}

bool loadPath(const std::string& path, double validationShare, Dataset& data, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return loadFile(path, validationShare, data, error);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(path, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".bin") files.push_back(entry.path().string());
    if (ec) {
        error = "cannot list " + path;
        return false;
    }
    // Sorting gives name order, so the files load the same way each run. Each file numbers its
    // games from 0 for heldOut.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        error = "no .bin files in " + path;
        return false;
    }
    for (const std::string& file : files)
        if (!loadFile(file, validationShare, data, error)) return false;
    return true;
}

std::uint64_t checksum(const std::vector<Sample>& samples) {
    std::uint64_t sum = samples.size();
    for (const Sample& s : samples) {
        // The score's 16 bits, the count and the result are packed into one word. Each active
        // feature is then mixed in, in order, and each sample is mixed into the running sum.
        std::uint64_t h = std::uint64_t(std::uint16_t(s.score)) | std::uint64_t(s.count) << 16 |
                          std::uint64_t(s.result) << 24;
        for (int k = 0; k < s.count; ++k) h = mix(h ^ s.features[k]);
        sum = mix(sum ^ h);
    }
    return sum;
}

}  // namespace train
