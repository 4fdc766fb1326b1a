/*
 * Splits PGN text into games of tags, move strings and a result, then replays a game's moves on a
 * position. readPgn reads the whole stream into one string, and a Reader walks it with a single
 * cursor. The Reader skips comments, variations, NAGs and escape lines, and collects tags and move
 * tokens into the current game until a result token, or a tag after moves, closes it. Reading
 * never stops on bad input: each game keeps its first problem in its error field and is still
 * returned. playGame turns the strings into moves with parseSan, storing each position before its
 * move.
 */
#include "common/pgn.h"

#include <cctype>
#include <iterator>
#include <string_view>

#include "common/san.h"

namespace records {

// A linear search that returns the first tag with that name; an absent tag and an empty value both
// give an empty string.
std::string PgnGame::tag(const std::string& name) const {
    for (const auto& [key, value] : tags)
        if (key == name) return value;
    return {};
}

namespace {

bool isResult(const std::string& token) {
    return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

class Reader {
public:
    explicit Reader(std::string text) : text_(std::move(text)) {}

    std::vector<PgnGame> games() {
        while (skipSpace()) {
            const char c = text_[at_];
            if (c == '[') {
                if (!game_.moves.empty() || !game_.result.empty()) finish();  // a game without a result
                readTag();
            } else if (c == '{') {
                skipPast('}');
            } else if (c == ';' || (c == '%' && atLineStart())) {
                skipPast('\n');
            } else if (c == '(') {
                skipVariation();
            } else if (c == ')') {
                // The character is stepped over after the error so the loop always advances.
                fail("a ')' outside any variation");
                ++at_;
            } else if (c == '$') {
                ++at_;
                while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_;
            } else {
                readToken();
            }
        }
        // A game left open at the end of the text is kept; a game closed by a result has already
        // been pushed.
        if (!game_.tags.empty() || !game_.moves.empty()) finish();
        return std::move(games_);
    }

private:
    bool skipSpace() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
        return at_ < text_.size();
    }
    bool atLineStart() const { return at_ == 0 || text_[at_ - 1] == '\n'; }

    // Past the next `end` (the end of the text when there is none: an
    // unclosed comment takes the rest of the file).
    void skipPast(char end) {
        // The search starts at at_ + 1 because at_ is on the opening character itself.
        const std::size_t found = text_.find(end, at_ + 1);
        if (found == std::string::npos) {
            // Only an unclosed brace comment is an error; a ';' comment or '%' line ending with
            // the text is fine.
            if (end == '}') fail("a comment that is never closed");
            at_ = text_.size();
        } else {
            at_ = found + 1;
        }
    }

    // depth starts at 0 with at_ on '(', so the first character raises it to 1. Nested parentheses
    // count up and down, and comments inside are skipped whole, so in "(1. e4 {)} e5)" only the
    // last ')' closes the variation.
    void skipVariation() {
        int depth = 0;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '{') {
                skipPast('}');
                continue;
            }
            if (c == ';') {
                skipPast('\n');
                continue;
            }
            ++at_;
            if (c == '(') ++depth;
            if (c == ')' && --depth == 0) return;
        }
        fail("a variation that is never closed");
    }

    void readTag() {
        // A tag ends at ']' or at a newline, so a tag missing its ']' does not swallow the lines
        // after it.
        const std::size_t end = text_.find_first_of("]\n", at_);
        const std::string line = text_.substr(at_ + 1, (end == std::string::npos ? text_.size() : end) - at_ - 1);
        at_ = end == std::string::npos ? text_.size() : end + 1;
        std::size_t i = 0;
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        const std::size_t nameStart = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != '"') ++i;
        const std::string name = line.substr(nameStart, i - nameStart);
        const std::size_t open = line.find('"', i);
        if (name.empty() || open == std::string::npos) {
            fail("a tag that cannot be read: [" + line + "]");
            return;
        }
        std::string value;
        std::size_t j = open + 1;
        for (; j < line.size() && line[j] != '"'; ++j) {
            // A backslash takes the next character as it stands, so [Site "a\"b"] gives the value
            // a"b.
            if (line[j] == '\\' && j + 1 < line.size()) ++j;
            value += line[j];
        }
        // An unclosed value is still stored with what was read.
        if (j >= line.size()) fail("a tag value that is never closed: [" + line + "]");
        game_.tags.emplace_back(name, value);
    }

    void readToken() {
        const std::size_t start = at_;
        // A token also stops at any delimiter, so "e4{good}" yields "e4" and the comment is
        // handled on the next pass.
        while (at_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[at_])) &&
               std::string_view("{}()[];$").find(text_[at_]) == std::string_view::npos)
            ++at_;
        std::string token = text_.substr(start, at_ - start);
        if (token.empty()) {  // a stray '}' or ']'
            fail(std::string("a stray '") + text_[at_] + "'");
            ++at_;
            return;
        }
        if (isResult(token)) {
            game_.result = token;
            finish();
            return;
        }
        // A move number ("12.", "12...") alone or run into its move ("12.e4").
        std::size_t digits = 0;
        while (digits < token.size() && std::isdigit(static_cast<unsigned char>(token[digits]))) ++digits;
        // For "12.e4", digits is 2 and the first non-dot from index 2 is at 3, so erase(0, 3)
        // leaves "e4". For "12..." no non-dot follows and the whole token is erased.
        if (digits > 0 && digits < token.size() && token[digits] == '.') {
            token.erase(0, token.find_first_not_of('.', digits) == std::string::npos ? token.size()
                                                                                     : token.find_first_not_of('.', digits));
        } else if (digits == token.size()) {
            return;  // a bare number
        }
        // An emptied token is dropped here too, as is a lone "..." such as the one in "1... e5".
        if (token.find_first_not_of('.') != std::string::npos) game_.moves.push_back(token);  // not a lone "..."
    }

    void fail(const std::string& reason) {
        // Only the first problem of each game is kept.
        if (game_.error.empty()) game_.error = reason;
    }

    void finish() {
        games_.push_back(std::move(game_));
        // The game is reset so the next one starts with no tags, moves, result or error.
        game_ = PgnGame{};
    }

    std::string text_;
    std::size_t at_ = 0;
    PgnGame game_;
    std::vector<PgnGame> games_;
};

}  // namespace

std::vector<PgnGame> readPgn(std::istream& in) {
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Reader(std::move(text)).games();
}

bool playGame(const PgnGame& game, PlayedGame& out, std::string& error) {
    // out is cleared first; on failure it keeps the positions and moves replayed before the bad
    // move.
    out = PlayedGame{};
    chess::Position pos;
    const std::string fen = game.tag("FEN");
    // The FEN is used unless SetUp is exactly "0"; a missing SetUp tag still applies it.
    if (!fen.empty() && game.tag("SetUp") != "0" && !pos.setFen(fen)) {
        error = "a FEN that cannot be read: " + fen;
        return false;
    }
    const std::string variant = game.tag("Variant");
    pos.setChess960(variant == "fischerandom" || variant == "chess960" || variant == "Chess960");
    for (const std::string& text : game.moves) {
        const chess::Move move = parseSan(pos, text);
        if (move.isNone()) {
            // The ply is counted from 1, from the moves already replayed.
            error = "no legal move " + text + " at ply " + std::to_string(out.moves.size() + 1) + " in " + pos.fen();
            return false;
        }
        // positions[i] is always the position before moves[i] is made.
        out.positions.push_back(pos);
        out.moves.push_back(move);
        pos.makeMove(move);
    }
    return true;
}

}  // namespace records
