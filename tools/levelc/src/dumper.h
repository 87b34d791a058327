// Reads any arcade.dat back into source form.
#pragma once

#include "program.h"

#include <span>
#include <string>
#include <string_view>

namespace levelc {

struct DecodeResult {
  Program program;
  std::string error; // set when the file cannot be read at all (no header)
};

// Rebuilds a program whose encoding is exactly `data`. Regions that do not lie fully inside the
// file become raw entries (explicit position and count, no records); bytes no region covers
// become 'bytes' statements. Positions are left out when the standard layout reproduces the file.
DecodeResult decode(std::span<const std::uint8_t> data, const std::string &name);

struct DumpResult {
  std::string text;
  std::string error;
};

// decode() + render(), verified by building the text again.
DumpResult dump(std::span<const std::uint8_t> data, const std::string &name);

} // namespace levelc
