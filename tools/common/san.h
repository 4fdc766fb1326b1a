// Standard algebraic notation (Nf3, exd5, O-O, e8=Q+) for the tools that read
// and write game records. The writer gives the shortest text that names the
// move among the position's legal moves; the reader takes what people and
// GUIs write.
#pragma once

#include <string>
#include <string_view>

#include "chess/position.h"

namespace records {

// The move's text, with + for check and # for mate.
std::string moveToSan(const chess::Position& pos, chess::Move move);

// The legal move the text names, or NoMove when it names none or more than
// one. Castling as O-O or 0-0 (O-O-O, 0-0-0); a promotion with or without
// '=' (e8=Q, e8Q); a pawn's move with or without P; the capture sign, when
// given, must mark a capture; marks of check, mate and judgement
// (+ # ! ? !! ?? !? ?!) are ignored.
chess::Move parseSan(const chess::Position& pos, std::string_view text);

}  // namespace records
