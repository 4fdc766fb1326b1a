# Writes a C++ source holding a network file's bytes, so that the engine
# needs no file: cmake -DNETWORK=<file.net> -DOUTPUT=<file.cpp> -P embed.cmake
file(READ "${NETWORK}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes a line.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n" bytes "${bytes}")
get_filename_component(name "${NETWORK}" NAME)
file(WRITE "${OUTPUT}.tmp"
"// Generated from strong/nets/${name} by strong/nets/embed.cmake: do not edit.
#include <cstddef>

namespace strong::nnue {

extern const unsigned char EmbeddedNetworkBytes[];
extern const std::size_t EmbeddedNetworkSize;

const unsigned char EmbeddedNetworkBytes[] = {
${bytes}
};
const std::size_t EmbeddedNetworkSize = ${size};

}  // namespace strong::nnue
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
