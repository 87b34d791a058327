#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brakmoor {

class Files;

// The data file's header, 23 packed bytes at position 1.
struct HeaderRec {
  std::array<char, 7> Magic{};
  std::int32_t LevelTablePos = 0;
  std::int32_t Reserved = 0;
  std::int32_t ChatterRulesPos = 0;
  std::int32_t ChatterRulesCount = 0;
};

// One level's entry in the level table, 8 bytes.
struct LevelEntryRec {
  std::int32_t ListPos = 0;
  std::int32_t ListCount = 0;
};

// One instruction record, 11 bytes; in memory the same five fields with the same widths.
struct InstructionRec {
  std::uint8_t Kind = 0;
  std::int32_t Trigger = 0;
  std::uint8_t Opcode = 0;
  std::uint8_t Variable = 0;
  std::int32_t Value = 0;
  friend bool operator==(const InstructionRec &, const InstructionRec &) = default;
};

namespace datafile {

inline constexpr char kMagic[] = "MXGAME ";
inline constexpr int kHeaderSize = 23;
inline constexpr int kLevelEntrySize = 8;
inline constexpr int kInstructionSize = 11;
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
