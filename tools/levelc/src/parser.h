// Parser of the level source language (see docs/levels.md).
#pragma once

#include "program.h"

#include <span>
#include <string>
#include <vector>

namespace levelc {

struct SourceText {
  std::string name;
  std::string text;
};

struct ParseResult {
  Program program;
  std::vector<Diagnostic> diagnostics; // syntax errors only; the program is unusable if any
};

// Parses the sources in order as one text (a block may continue into the next source).
ParseResult parse(std::span<const SourceText> sources);

} // namespace levelc
