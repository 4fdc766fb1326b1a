#include "engine/commands.h"

int main() { return osprey::runEngine(); }
