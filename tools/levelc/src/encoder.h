// Turns a program into the bytes of arcade.dat.
#pragma once

#include "program.h"

namespace levelc {

struct EncodeResult {
  Bytes bytes;
  std::vector<Diagnostic> diagnostics; // layout errors; bytes are empty if any
};

// Regions with an explicit position are placed first; the others follow in this order after the
// end of everything placed so far: chatter table, instruction lists of levels 1, 2, ..., level
// table. Regions may share bytes only where their contents agree; bytes no region covers are 0.
EncodeResult encode(const Program &program);

} // namespace levelc
