#pragma once

#include "data/DataFormat.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brakmoor {

class Files;

namespace datafile {

inline constexpr char kFileName[] = "arcade.dat";
inline constexpr char kCorruptMessage[] = "Corrupt game file!";

// The header decoded from bytes; nullopt when fewer than 23 bytes are given.
std::optional<HeaderRec> DecodeHeader(const std::vector<std::uint8_t> &bytes);
bool MagicIsValid(const HeaderRec &header);
InstructionRec DecodeInstruction(const std::uint8_t *bytes);
std::int32_t ReadInt32LE(const std::uint8_t *bytes);

// Path of a file beside the program: folder, a backslash, the name.
std::string PathBeside(const Files &files, const std::string &name);

enum class HeaderResult { Valid, Corrupt, Unreadable };

// Reads the header of the named file beside the program into `header`: Corrupt for a missing
// file, a short file or a wrong magic; Unreadable for a file that exists but cannot be opened.
HeaderResult ReadGameHeader(Files &files, const std::string &name, HeaderRec &header);

// The entry of level `level`, or nullopt when it does not lie wholly inside the file.
std::optional<LevelEntryRec> ReadLevelEntry(Files &files, const HeaderRec &header, int level);

// The instruction records of a list: only the records that lie wholly inside the file.
std::vector<InstructionRec> ReadInstructions(Files &files, std::int32_t listPos,
                                             std::int32_t listCount);

// The chatter-rule table: only the values that lie wholly inside the file.
std::vector<std::int32_t> ReadChatterRules(Files &files, const HeaderRec &header);

} // namespace datafile
} // namespace brakmoor
