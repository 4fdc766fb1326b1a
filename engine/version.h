// The engine's version, as the protocols announce it. CMake defines
// OSPREY_VERSION from the project's version; other builds say "dev".
#pragma once

#ifndef OSPREY_VERSION
#define OSPREY_VERSION "dev"
#endif
