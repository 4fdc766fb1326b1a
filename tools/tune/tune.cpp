// tune: Texel's method over the strong evaluation. Reads positions labelled
// with their game's result (`FEN;1.0`, as tune-data writes them), fits the
// constant K of the sigmoid 1 / (1 + 10^(-K * eval / 400)) to the current
// weights, then lowers the mean squared error between that sigmoid and the
// results with every weight of strong::params() as a variable.
//
// The evaluation is nearly linear in its weights, so the tuner first measures
// each weight's effect on each position through strong::evaluate itself (a
// finite difference), then runs Adam's gradient descent on that linear model
// in memory, rounds, and checks the error again through strong::evaluate.
// The tuned figures are written as the whole weights source, which `--write`
// alone writes from the weights in force (the file in the repository is that
// output, byte for byte).
//
//   tune DATA [WEIGHTS_CPP] [--epochs N] [--limit N] [--rate R] [--l2 L]
//        [--only PREFIX,...] [--skip PREFIX,...]
//   tune --write WEIGHTS_CPP|-
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "strong/eval.h"
#include "strong/weights.h"

namespace {

using chess::Position;

struct Sample {
    Position pos;
    float result;
};

std::vector<Sample> load(const char* path, std::size_t limit) {
    std::vector<Sample> data;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line) && data.size() < limit;) {
        const auto semi = line.rfind(';');
        if (semi == std::string::npos) continue;
        Sample s;
        if (!s.pos.setFen(line.substr(0, semi))) continue;
        s.result = std::strtof(line.c_str() + semi + 1, nullptr);
        data.push_back(s);
    }
    return data;
}

// Every weight as one integer variable: the middlegame and endgame halves.
struct Variable {
    std::string label;
    int* value;
};

// Whether `name` starts with one of the comma-separated prefixes.
bool listed(const std::string& name, const std::string& prefixes) {
    std::stringstream in(prefixes);
    for (std::string prefix; std::getline(in, prefix, ',');)
        if (!prefix.empty() && name.rfind(prefix, 0) == 0) return true;
    return false;
}

// The weights to tune: those named in `only` (all when empty) less those in `skip`.
std::vector<Variable> variables(const std::string& only, const std::string& skip) {
    std::vector<Variable> list;
    for (const strong::Param& p : strong::params()) {
        if ((!only.empty() && !listed(p.name, only)) || listed(p.name, skip)) continue;
        const std::string name = std::string(p.name) + "[" + std::to_string(p.index) + "]";
        list.push_back({name + ".mg", p.mg});
        if (p.eg) list.push_back({name + ".eg", p.eg});
    }
    return list;
}

// White's view of every position, through the engine's own evaluation. The
// pawn table caches weighted figures, so it starts empty on every pass.
std::vector<int> evaluateAll(const std::vector<Sample>& data, strong::PawnTable& pawns) {
    pawns.clear();
    std::vector<int> evals(data.size());
    for (std::size_t i = 0; i < data.size(); ++i) {
        const int e = strong::evaluate(data[i].pos, pawns);
        evals[i] = data[i].pos.sideToMove() == chess::White ? e : -e;
    }
    return evals;
}

double sigmoid(double k, double eval) { return 1.0 / (1.0 + std::pow(10.0, -k * eval / 400.0)); }

// Positions [from, to) of the data: the first part trains, the rest checks.
struct Range {
    std::size_t from, to;
};

double meanError(const std::vector<Sample>& data, const std::vector<int>& evals, double k, Range r) {
    double sum = 0;
    for (std::size_t i = r.from; i < r.to; ++i) {
        const double d = data[i].result - sigmoid(k, evals[i]);
        sum += d * d;
    }
    return sum / double(r.to - r.from);
}

// The K with the least error: a golden-section search on [0, 4].
double fitK(const std::vector<Sample>& data, const std::vector<int>& evals, Range train) {
    const double g = (std::sqrt(5.0) - 1) / 2;
    double a = 0, b = 4;
    double c = b - g * (b - a), d = a + g * (b - a);
    double fc = meanError(data, evals, c, train), fd = meanError(data, evals, d, train);
    while (b - a > 1e-4) {
        if (fc < fd) {
            b = d, d = c, fd = fc;
            c = b - g * (b - a);
            fc = meanError(data, evals, c, train);
        } else {
            a = c, c = d, fc = fd;
            d = a + g * (b - a);
            fd = meanError(data, evals, d, train);
        }
    }
    return (a + b) / 2;
}

// One position as a linear function of the variables: a constant and the
// weights' coefficients where they are not zero.
struct Term {
    int variable;
    float coefficient;
};
struct Linear {
    double constant = 0;
    std::vector<Term> terms;
};

constexpr int Step = 64;  // large enough that the evaluation's rounding hardly shows

std::vector<Linear> linearise(const std::vector<Sample>& data, const std::vector<Variable>& vars,
                              strong::PawnTable& pawns) {
    const std::vector<int> base = evaluateAll(data, pawns);
    std::vector<Linear> model(data.size());
    for (std::size_t v = 0; v < vars.size(); ++v) {
        *vars[v].value += Step;
        const std::vector<int> moved = evaluateAll(data, pawns);
        *vars[v].value -= Step;
        for (std::size_t i = 0; i < data.size(); ++i)
            if (moved[i] != base[i]) model[i].terms.push_back({int(v), float(moved[i] - base[i]) / Step});
        if ((v + 1) % 100 == 0) std::fprintf(stderr, "  measured %zu of %zu weights\n", v + 1, vars.size());
    }
    for (std::size_t i = 0; i < data.size(); ++i) {
        double sum = 0;
        for (const Term& t : model[i].terms) sum += t.coefficient * *vars[std::size_t(t.variable)].value;
        model[i].constant = base[i] - sum;
    }
    return model;
}

double modelError(const std::vector<Sample>& data, const std::vector<Linear>& model, const std::vector<double>& x,
                  double k, Range r, std::vector<double>* gradient) {
    const double scale = k * std::log(10.0) / 400.0;
    double sum = 0;
    if (gradient) gradient->assign(x.size(), 0.0);
    for (std::size_t i = r.from; i < r.to; ++i) {
        double e = model[i].constant;
        for (const Term& t : model[i].terms) e += t.coefficient * x[std::size_t(t.variable)];
        const double s = sigmoid(k, e);
        const double d = data[i].result - s;
        sum += d * d;
        if (gradient) {
            const double g = -2 * d * s * (1 - s) * scale;
            for (const Term& t : model[i].terms) (*gradient)[std::size_t(t.variable)] += g * t.coefficient;
        }
    }
    const double n = double(r.to - r.from);
    if (gradient)
        for (double& g : *gradient) g /= n;
    return sum / n;
}

// Adam over the linear model on the training positions; returns the
// real-valued weights of the epoch whose error on the held-out positions was
// least (the results are noisy: past that point it learns the noise). `l2`
// weighs a penalty on the squared distance from the starting figures.
std::vector<double> descend(const std::vector<Sample>& data, const std::vector<Linear>& model,
                            const std::vector<Variable>& vars, double k, int epochs, double rate, double l2,
                            Range train, Range check) {
    std::vector<double> x(vars.size()), m(vars.size(), 0.0), v(vars.size(), 0.0), gradient;
    for (std::size_t j = 0; j < vars.size(); ++j) x[j] = *vars[j].value;
    const std::vector<double> start = x;
    const double beta1 = 0.9, beta2 = 0.999, epsilon = 1e-12;
    std::vector<double> best = x;
    double bestCheck = modelError(data, model, x, k, check, nullptr);
    int bestEpoch = 0;
    for (int epoch = 1; epoch <= epochs; ++epoch) {
        const double error = modelError(data, model, x, k, train, &gradient);
        for (std::size_t j = 0; j < x.size(); ++j) {
            gradient[j] += 2 * l2 * (x[j] - start[j]);  // a pull towards the starting figures
            m[j] = beta1 * m[j] + (1 - beta1) * gradient[j];
            v[j] = beta2 * v[j] + (1 - beta2) * gradient[j] * gradient[j];
            const double mHat = m[j] / (1 - std::pow(beta1, epoch));
            const double vHat = v[j] / (1 - std::pow(beta2, epoch));
            x[j] -= rate * mHat / (std::sqrt(vHat) + epsilon);
        }
        const double checkError = modelError(data, model, x, k, check, nullptr);
        if (checkError < bestCheck) bestCheck = checkError, best = x, bestEpoch = epoch;
        if (epoch % 100 == 0)
            std::fprintf(stderr, "  epoch %d: model error %.6f, held out %.6f\n", epoch, error, checkError);
    }
    std::fprintf(stderr, "best held-out error %.6f at epoch %d\n", bestCheck, bestEpoch);
    return best;
}

// ---------------------------------------------------------------------------
// The weights source, written whole from strong::params(): one designated
// initialiser of strong::weights, a member per field in the list's order. A
// field of one weight is a pair (or the middlegame figure alone); a field of
// several is an array, with the pieces' names above it, or, when each piece
// has a table, one table of eight slots a line per piece.

std::string figure(const strong::Param& p, int width) {
    char text[32];
    if (p.eg)
        std::snprintf(text, sizeof text, width ? "{%*d,%*d}" : "{%*d, %*d}", width, *p.mg, width, *p.eg);
    else
        std::snprintf(text, sizeof text, "%*d", width, *p.mg);
    return text;
}

std::string field(const std::string& name) { return name.substr(0, name.find('.')); }
std::string piece(const std::string& name) {
    const std::size_t dot = name.find('.');
    return dot == std::string::npos ? "" : name.substr(dot + 1);
}

// The figures of params [from, to), `perLine` a line, each line opening with `lead`.
void printRun(std::ostringstream& out, const std::vector<strong::Param>& list, std::size_t from, std::size_t to,
              std::size_t perLine, int width, const std::string& lead) {
    for (std::size_t i = from; i < to; ++i) {
        if ((i - from) % perLine == 0) out << (i == from ? "" : ",\n" + lead);
        else out << ", ";
        out << figure(list[i], width);
    }
}

std::string weightsSource() {
    const std::vector<strong::Param> list = strong::params();
    std::ostringstream out;
    out << "// The strong evaluation's weights (see strong/weights.h), written whole by\n"
           "// tools/tune from strong::params(): `tune --write strong/weights.cpp` writes\n"
           "// the figures in force, and a tuning run writes the tuned ones. Change them\n"
           "// through the tuner, not by hand.\n"
           "#include \"strong/weights.h\"\n"
           "\n"
           "namespace strong {\n"
           "\n"
           "Weights weights = {\n";
    for (std::size_t begin = 0; begin < list.size();) {
        const std::string name = field(list[begin].name);
        std::size_t end = begin;
        while (end < list.size() && field(list[end].name) == name) ++end;
        const std::size_t count = end - begin;
        std::size_t perPiece = 1;  // the length of the first run of one name
        while (perPiece < count && std::strcmp(list[begin + perPiece].name, list[begin].name) == 0) ++perPiece;
        if (count == 1) {
            out << "    ." << name << " = " << figure(list[begin], 0) << ",\n";
        } else if (perPiece == 1 || perPiece == count) {  // one figure per piece, or a list by index
            if (perPiece == 1) {
                out << "    //";
                for (std::size_t i = begin; i < end; ++i) out << (i == begin ? " " : ", ") << piece(list[i].name);
                out << "\n";
            }
            out << "    ." << name << " = {";
            printRun(out, list, begin, end, 8, 0, "        ");
            out << "},\n";
        } else {  // a table per piece, eight slots a line (a board's rank)
            out << "    ." << name << " = {\n";
            for (std::size_t at = begin; at < end; at += perPiece) {
                out << "        // " << piece(list[at].name) << "\n        {";
                printRun(out, list, at, at + perPiece, 8, 4, "         ");
                out << "},\n";
            }
            out << "    },\n";
        }
        begin = end;
    }
    out << "};\n"
           "\n"
           "}  // namespace strong\n";
    return out.str();
}

// Writes the weights in force to `path` ("-": standard output).
bool writeWeights(const char* path) {
    const std::string text = weightsSource();
    if (std::strcmp(path, "-") == 0) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return true;
    }
    std::ofstream file(path, std::ios::binary);
    file << text;
    return bool(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tune DATA [WEIGHTS_CPP] [--epochs N] [--limit N] [--rate R] [--l2 L]"
                             " [--only PREFIX,...] [--skip PREFIX,...]\n"
                             "       tune --write WEIGHTS_CPP|-\n");
        return 2;
    }
    if (std::strcmp(argv[1], "--write") == 0) return argc == 3 && writeWeights(argv[2]) ? 0 : 2;
    const char* weightsPath = nullptr;
    int epochs = 1500;
    std::size_t limit = ~std::size_t{0};
    std::string only, skip;
    double rate = 0.1, l2 = 0;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--epochs") == 0 && i + 1 < argc)
            epochs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--limit") == 0 && i + 1 < argc)
            limit = std::size_t(std::atol(argv[++i]));
        else if (std::strcmp(argv[i], "--rate") == 0 && i + 1 < argc)
            rate = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
        else if (std::strcmp(argv[i], "--skip") == 0 && i + 1 < argc)
            skip = argv[++i];
        else if (std::strcmp(argv[i], "--l2") == 0 && i + 1 < argc)
            l2 = std::atof(argv[++i]);
        else
            weightsPath = argv[i];
    }
    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const std::vector<Sample> data = load(argv[1], limit);
    if (data.empty()) {
        std::fprintf(stderr, "tune: no positions in %s\n", argv[1]);
        return 2;
    }
    std::vector<Variable> vars = variables(only, skip);
    strong::PawnTable pawns;
    // The last tenth (whole games, as the data is written game by game) is held out.
    const Range train{0, data.size() - data.size() / 10}, check{train.to, data.size()};
    const std::vector<int> before = evaluateAll(data, pawns);
    const double k = fitK(data, before, train);
    const double errorBefore = meanError(data, before, k, train), checkBefore = meanError(data, before, k, check);
    std::printf("%zu positions (%zu held out), %zu variables; K = %.4f\n", data.size(), check.to - check.from,
                vars.size(), k);
    std::printf("error before %.6f (held out %.6f)\n", errorBefore, checkBefore);
    std::fflush(stdout);

    const std::vector<Linear> model = linearise(data, vars, pawns);
    std::fprintf(stderr, "linear model ready after %.0f s\n", seconds());
    const std::vector<double> tuned = descend(data, model, vars, k, epochs, rate, l2, train, check);

    std::vector<int> old(vars.size());
    for (std::size_t j = 0; j < vars.size(); ++j) {
        old[j] = *vars[j].value;
        *vars[j].value = int(std::lround(tuned[j]));
    }
    const std::vector<int> after = evaluateAll(data, pawns);
    const double errorAfter = meanError(data, after, k, train), checkAfter = meanError(data, after, k, check);
    std::printf("error after %.6f (held out %.6f) in %.0f s\n", errorAfter, checkAfter, seconds());
    for (std::size_t j = 0; j < vars.size(); ++j)
        if (*vars[j].value != old[j]) std::printf("  %s: %d -> %d\n", vars[j].label.c_str(), old[j], *vars[j].value);
    if (checkAfter >= checkBefore) {
        std::printf("no gain: weights left as they were\n");
        return 1;
    }
    if (weightsPath) {
        if (!writeWeights(weightsPath)) return 1;
        std::printf("wrote %s\n", weightsPath);
    }
    return 0;
}
