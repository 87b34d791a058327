// In-memory form of a level source: what the parser produces, the checker inspects, the encoder
// turns into bytes and the dumper reconstructs from bytes.
#pragma once

#include "format.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace levelc {

struct SourceLoc {
  std::string file;
  int line = 0;
};

enum class Severity { Warning, Error };

struct Diagnostic {
  Severity severity = Severity::Error;
  SourceLoc loc;
  std::string message;
};

// "file:line" ("file" without a line).
std::string formatLoc(const SourceLoc &loc);
// "file:line: error: message".
std::string formatDiagnostic(const Diagnostic &d);
bool hasErrors(const std::vector<Diagnostic> &diags);

struct Instruction {
  std::uint8_t kind = kKindStart;
  std::int32_t trigger = 0;
  std::uint8_t opcode = kOpSetVariable;
  std::uint8_t variable = 0;
  std::int32_t value = 0;
  SourceLoc loc;
};

struct Level {
  int number = 0;
  SourceLoc loc;
  // Position of the instruction list; chosen by the encoder when absent.
  std::optional<std::int32_t> listPos;
  // Raw table entry: ListCount written as given and no records emitted (the level then has no
  // instructions in the source). Used by the dumper for lists that do not lie inside the file.
  std::optional<std::int32_t> rawCount;
  bool endless = false;
  std::vector<Instruction> instructions;
};

struct ChatterRule {
  std::int32_t code = 0;
  SourceLoc loc;
};

struct Chatter {
  SourceLoc loc;
  std::optional<std::int32_t> pos;
  // Raw header count with no table emitted, like Level::rawCount.
  std::optional<std::int32_t> rawCount;
  std::vector<ChatterRule> rules;
};

struct RawBytes {
  std::int32_t pos = 1;
  Bytes bytes;
  SourceLoc loc;
};

struct Program {
  SourceLoc origin; // first line of the first source, for messages about the whole campaign
  std::int32_t reserved = 0;
  std::optional<std::int32_t> tablePos;
  SourceLoc tableLoc;
  std::vector<Level> levels;
  std::optional<Chatter> chatter;
  std::vector<RawBytes> raw;
};

} // namespace levelc
