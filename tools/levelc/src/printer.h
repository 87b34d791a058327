// Writes a program as level source text; parsing the text gives the same program back (apart
// from source locations).
#pragma once

#include "program.h"

#include <string>
#include <string_view>

namespace levelc {

// `comment` lines, if any, are written first as '#' comments.
std::string render(const Program &program, std::string_view comment = {});

std::string renderInstruction(const Instruction &in); // the action part: "set lives 5", ...
std::string renderTrigger(std::uint8_t kind, std::int32_t trigger); // "at start", ...
std::string renderRule(std::int32_t code);                          // "1-3-2", ...

} // namespace levelc
