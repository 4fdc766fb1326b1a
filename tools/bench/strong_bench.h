// The strong engine's bench, called by bench's main for
// `bench --strong [depth] [network|handcrafted]` (the network by default).
#pragma once

int strongBench(int depth, bool network);
