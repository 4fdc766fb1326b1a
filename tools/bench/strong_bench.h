// The strong engine's bench, called by bench's main for
// `bench --strong [depth] [network]`.
#pragma once

int strongBench(int depth, bool network);
