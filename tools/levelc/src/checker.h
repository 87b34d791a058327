// Checks a program against what the game can actually play.
#pragma once

#include "program.h"

#include <vector>

namespace levelc {

// True when the level holds a 'next level' that can run: a start record, or a kill record whose
// kill count can be reached (1..500, or any when the level sets kill_count).
bool levelAdvances(const Level &level);

std::vector<Diagnostic> check(const Program &program);

} // namespace levelc
