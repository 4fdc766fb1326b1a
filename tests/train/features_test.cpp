// The network's inputs: feature indices worked out by hand, a position and
// its colour-mirrored twin giving the same two views the other way round
// (and so the same evaluation), the left-to-right mirror that training uses,
// and the material buckets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "support/named_case.h"
#include "tools/train/data.h"
#include "tools/train/network.h"

namespace osprey {
namespace {

using namespace chess;

// setFen failing records a non-fatal failure, and the position is returned anyway, so the test
// goes on with whatever state pos holds.
Position fromFen(const std::string& fen) {
    Position pos;
    EXPECT_TRUE(pos.setFen(fen)) << fen;
    return pos;
}

// The FEN of the position with the board turned upside down and the colours
// swapped: the same game for the other side.
std::string mirrorFen(const std::string& fen) {
    // Example: "8/8/4k3/8/8/3K4/8/8 w - - 0 90" has its ranks reversed to "8/8/3K4/8/8/4k3/8/8",
    // its case swapped to "8/8/3k4/8/8/4K3/8/8", and becomes black to move with "-" for castling
    // and en passant. The clocks " 0 90" are kept.
    std::istringstream in(fen);
    std::string board, side, castling, ep, rest;
    in >> board >> side >> castling >> ep;
    // getline keeps the leading space of the clocks, so rest can be appended with no separator.
    std::getline(in, rest);
    std::vector<std::string> ranks;
    std::istringstream rows(board);
    for (std::string row; std::getline(rows, row, '/');) ranks.push_back(row);
    std::reverse(ranks.begin(), ranks.end());
    std::string mirrored;
    for (const std::string& row : ranks) mirrored += (mirrored.empty() ? "" : "/") + row;
    auto swapCase = [](std::string text) {
        for (char& ch : text)
            ch = char(std::isupper(static_cast<unsigned char>(ch)) ? std::tolower(static_cast<unsigned char>(ch))
                                                                   : std::toupper(static_cast<unsigned char>(ch)));
        return text;
    };
    std::string rights = castling == "-" ? "-" : swapCase(castling);
    // Swapping "KQkq" gives "kqKQ". Upper case sorts before lower case in ASCII, so sorting brings
    // it back to "KQkq".
    std::sort(rights.begin(), rights.end());  // upper case (white) first
    // The en-passant square moves between the third and sixth rank, so "f6" becomes "f3".
    if (ep != "-") ep[1] = ep[1] == '3' ? '6' : '3';
    return swapCase(mirrored) + (side == "w" ? " b " : " w ") + rights + " " + ep + rest;
}

// The FEN of the position mirrored left to right (files a and h swapped),
// without castling rights, which a mirrored king could not keep.
std::string flipFilesFen(const std::string& fen) {
    std::istringstream in(fen);
    std::string board, side, castling, ep, rest;
    in >> board >> side >> castling >> ep;
    std::getline(in, rest);
    std::string flipped, row;
    std::istringstream rows(board);
    while (std::getline(rows, row, '/')) {
        std::reverse(row.begin(), row.end());
        flipped += (flipped.empty() ? "" : "/") + row;
    }
    // Files are mirrored around the centre, so 'a' becomes 'h' and "f6" becomes "c6".
    if (ep != "-") ep[0] = char('h' - (ep[0] - 'a'));
    return flipped + " " + side + " - " + ep + rest;
}

// Sorting makes the comparison independent of the order in which activeFeatures writes indices.
// The buffer holds MaxActive entries.
std::vector<std::uint16_t> features(const Position& pos, Color view) {
    std::uint16_t out[train::MaxActive];
    const int count = train::activeFeatures(pos, view, out);
    std::vector<std::uint16_t> list(out, out + count);
    std::sort(list.begin(), list.end());
    return list;
}

struct IndexCase {
    const char* name;
    Color view;
    Color colour;
    PieceType type;
    Square square;
    int index;
};

class FeatureIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(FeatureIndex, IsWorkedOutByHand) {
    const IndexCase& c = GetParam();
    // Worked case: a white king on e1 seen by black is another side's king, so 1 * 6 + 5 = 11.
    // Square 4 mirrored from a1 to a8 is 4 + 56 = 60, so the index is 11 * 64 + 60.
    EXPECT_EQ(train::featureIndex(c.view, c.colour, c.type, c.square), c.index);
}

// (own 0 / other 1 * 6 + piece type) * 64 + square, the square mirrored
// (a1 <-> a8) in black's view.
const IndexCase IndexCases[] = {
    {"white_pawn_a2_white_view", White, White, Pawn, 8, 8},
    {"white_king_e1_white_view", White, White, King, 4, 5 * 64 + 4},
    {"white_king_e1_black_view", Black, White, King, 4, 11 * 64 + 60},
    {"black_king_e8_black_view", Black, Black, King, 60, 5 * 64 + 4},
    {"black_pawn_d7_black_view", Black, Black, Pawn, 51, 11},
    {"black_pawn_d7_white_view", White, Black, Pawn, 51, 6 * 64 + 51},
    {"black_queen_h1_black_view", Black, Black, Queen, 7, 4 * 64 + 63},
    {"white_knight_g8_black_view", Black, White, Knight, 62, 7 * 64 + 6},
};

INSTANTIATE_TEST_SUITE_P(Features, FeatureIndex, ::testing::ValuesIn(IndexCases),
                         [](const ::testing::TestParamInfo<IndexCase>& param) { return std::string(param.param.name); });

// Covers every colour, every piece type from Pawn through King, and every square. otherView must
// map each view's index to the other view's index in both directions.
TEST(FeatureIndex, OtherViewMatchesTheOtherSidesIndex) {
    for (const Color c : {White, Black})
        for (int t = Pawn; t <= King; ++t)
            for (Square s = 0; s < 64; ++s) {
                const int white = train::featureIndex(White, c, PieceType(t), s);
                const int black = train::featureIndex(Black, c, PieceType(t), s);
                EXPECT_EQ(train::otherView(white), black);
                EXPECT_EQ(train::otherView(black), white);
            }
}

struct MirrorCase {
    const char* name;
    const char* fen;
};

class MirroredTwin : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(MirroredTwin, SwapsTheViewsAndKeepsTheEvaluation) {
    const Position pos = fromFen(GetParam().fen);
    const Position twin = fromFen(mirrorFen(GetParam().fen));
    // White's view of the position must equal black's view of its colour-mirrored twin, and the
    // other way round.
    EXPECT_EQ(features(pos, White), features(twin, Black));
    EXPECT_EQ(features(pos, Black), features(twin, White));
    // One feature per piece in each view, so the start position gives 32.
    EXPECT_EQ(features(pos, White).size(), std::size_t(popcount(pos.occupied())));

    train::Network net(16, train::DefaultBuckets);
    net.initialise(3);
    // The equality comes from the features and not from trained weights, so an untrained network
    // is enough. The float result is compared within 1e-3, while the integer result has to match
    // exactly.
    EXPECT_NEAR(net.evaluate(pos), net.evaluate(twin), 1e-3);
    const train::QuantisedNetwork quantised(net);
    EXPECT_EQ(quantised.evaluate(pos), quantised.evaluate(twin));
}

TEST_P(MirroredTwin, MirroredFilesGiveTheSampleOfTheFlippedBoard) {
    const Position pos = fromFen(GetParam().fen);
    const Position flipped = fromFen(flipFilesFen(GetParam().fen));
    // The score 37 and the result 2 must pass through the mirroring unchanged. Only the features
    // move.
    const train::Sample sample = train::mirroredFiles(train::makeSample(pos, 37, 2));
    std::vector<std::uint16_t> got(sample.features, sample.features + sample.count);
    std::sort(got.begin(), got.end());
    // The sample's features are compared with the flipped board as seen by the side to move of the
    // original position.
    EXPECT_EQ(got, features(flipped, pos.sideToMove()));
    EXPECT_EQ(sample.score, 37);
    EXPECT_EQ(sample.result, 2);
}

const MirrorCase MirrorCases[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
    {"black_to_move", "r1bqk2r/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP3PPP/R1BQKB1R b KQkq - 1 7"},
    {"en_passant", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3"},
    {"rook_endgame", "8/5pk1/6p1/8/3R4/6P1/5PK1/1r6 b - - 3 41"},
    {"lone_kings", "8/8/4k3/8/8/3K4/8/8 w - - 0 90"},
};

INSTANTIATE_TEST_SUITE_P(Positions, MirroredTwin, ::testing::ValuesIn(MirrorCases),
                         [](const ::testing::TestParamInfo<MirrorCase>& param) { return std::string(param.param.name); });

TEST(Bucket, CountsThePiecesOnTheBoard) {
    struct Case {
        int pieces;
        int bucket;
    };
    // Every case fits (pieces - 2) / 4 in integer division: 6 gives 1, 18 gives 4, 29 gives 6 and
    // 32 gives 7.
    for (const Case c : {Case{2, 0}, Case{5, 0}, Case{6, 1}, Case{17, 3}, Case{18, 4}, Case{29, 6}, Case{30, 7},
                         Case{32, 7}})
        EXPECT_EQ(train::bucketOf(c.pieces, 8), c.bucket) << c.pieces;
    // The Position overload counts the pieces itself: 32 at the start gives bucket 7, and two
    // kings and a rook (3 pieces) give bucket 0.
    EXPECT_EQ(train::bucketOf(fromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), 8), 7);
    EXPECT_EQ(train::bucketOf(fromFen("8/8/4k3/8/8/3K4/8/7R b - - 0 1"), 8), 0);
}

}  // namespace
}  // namespace osprey
