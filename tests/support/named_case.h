// Parameterised tests print each case by its name field instead of a dump
// of its bytes, in test listings and in failure messages. Including this
// header puts the printer beside the cases of the test file (in its
// unnamed namespace, where GoogleTest's lookup finds it).
#pragma once

#include <ostream>

namespace osprey {
namespace {

template <class Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

}  // namespace
}  // namespace osprey
