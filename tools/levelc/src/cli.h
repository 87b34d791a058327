// Command line of levelc; main() only forwards to runCli so tests can drive it in-process.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace levelc {

// Exit codes: 0 success, 1 errors in the input, 2 bad usage or an I/O failure.
int runCli(std::span<const std::string> args, std::ostream &out, std::ostream &err);

} // namespace levelc
