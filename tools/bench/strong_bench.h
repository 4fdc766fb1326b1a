// The strong engine's bench, called by bench's main for `bench --strong [depth]`.
#pragma once

int strongBench(int depth);
