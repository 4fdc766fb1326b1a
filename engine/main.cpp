/*
 * Hands the process to runEngine, whose result becomes the exit status.
 */
#include "engine/engine.h"

int main() { return osprey::runEngine(); }
