/*
 * Counts the leaf nodes of the legal move tree by recursing over copies of the position, so no
 * move ever needs undoing.
 */
#include "chess/perft.h"

#include "chess/movegen.h"
#include "chess/notation.h"

namespace chess {

std::uint64_t perft(const Position& pos, int depth) {
    MoveList list;
    generateLegal(pos, list);
    // At depth 1 the leaves are counted from the list size without being played; depth 0 or below
    // counts the node itself.
    if (depth <= 1) return depth == 1 ? std::uint64_t(list.size) : 1;
    std::uint64_t nodes = 0;
    for (const Move m : list) {
        Position next = pos;
        next.makeMove(m);
        nodes += perft(next, depth - 1);
    }
    return nodes;
}

std::vector<std::pair<std::string, std::uint64_t>> perftDivide(const Position& pos, int depth) {
    std::vector<std::pair<std::string, std::uint64_t>> result;
    MoveList list;
    generateLegal(pos, list);
    for (const Move m : list) {
        Position next = pos;
        next.makeMove(m);
        // At depth 1 or less each root move counts as one leaf.
        result.emplace_back(moveToText(pos, m), depth <= 1 ? 1 : perft(next, depth - 1));
    }
    return result;
}

}  // namespace chess
