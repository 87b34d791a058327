/*
 * Reads the little-endian records of the game's data file: the header first, then the parts whose
 * positions and counts the header and the level entries give. ReadGameHeader checks the magic;
 * ReadLevelEntry finds a level's list, which ReadInstructions then loads, and ReadChatterRules
 * loads the rule table. These last three go through ReadRegion, which opens the file anew on each
 * call and cuts the request down to the whole records present.
 */
#include "data/DataFile.h"

#include "platform/Services.h"

#include <algorithm>
#include <cstring>

namespace brakmoor::datafile {

using namespace format;

// Needs four readable bytes. Built from single bytes, so neither alignment nor the machine's byte
// order matters; the shifts are unsigned, and only the final cast gives the sign.
std::int32_t ReadInt32LE(const std::uint8_t *b) {
  const std::uint32_t u =
      static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
      (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  return static_cast<std::int32_t>(u);
}

std::optional<HeaderRec> DecodeHeader(const std::vector<std::uint8_t> &bytes) {
  if (bytes.size() < kHeaderSize) {
    return std::nullopt;
  }
  HeaderRec h;
  std::memcpy(h.Magic.data(), bytes.data() + kOffMagic, h.Magic.size());
  h.LevelTablePos = ReadInt32LE(bytes.data() + kOffLevelTablePos);
  h.Reserved = ReadInt32LE(bytes.data() + kOffReserved);
  h.ChatterRulesPos = ReadInt32LE(bytes.data() + kOffChatterPos);
  h.ChatterRulesCount = ReadInt32LE(bytes.data() + kOffChatterCount);
  return h;
}

bool MagicIsValid(const HeaderRec &header) {
  return std::memcmp(header.Magic.data(), kMagic.data(), kMagic.size()) == 0;
}

InstructionRec DecodeInstruction(const std::uint8_t *b) {
  InstructionRec r;
  r.Kind = b[kOffKind];
  r.Trigger = ReadInt32LE(b + kOffTrigger);
  r.Opcode = b[kOffOpcode];
  r.Variable = b[kOffVariable];
  r.Value = ReadInt32LE(b + kOffValue);
  return r;
}

std::string PathBeside(const Files &files, const std::string &name) {
  return files.ProgramFolder() + "\\" + name;
}

// The caller's header is written only on Valid; on the other results it stays as it was.
HeaderResult ReadGameHeader(Files &files, const std::string &name, HeaderRec &header) {
  const std::string path = PathBeside(files, name);
  // Tested before opening, so that a missing file is Corrupt and only a failed open is Unreadable.
  if (!files.Exists(path)) {
    return HeaderResult::Corrupt;
  }
  std::vector<std::uint8_t> bytes;
  {
    auto file = files.OpenRead(path);
    if (!file) {
      return HeaderResult::Unreadable;
    }
    bytes = file->Read(kHeaderSize);
  } // closed here, before the header is judged
  const auto decoded = DecodeHeader(bytes);
  if (!decoded || !MagicIsValid(*decoded)) {
    return HeaderResult::Corrupt;
  }
  header = *decoded;
  return HeaderResult::Valid;
}

namespace {

// Reads `count` records of `size` bytes at a 1-based position, keeping only whole records that
// lie inside the file. Counts and positions come from the file and are never trusted.
std::vector<std::uint8_t> ReadRegion(Files &files, std::int64_t position, std::int64_t count,
                                     std::int64_t size, std::int64_t &wholeRecords) {
  wholeRecords = 0;
  auto file = files.OpenRead(PathBeside(files, kFileName));
  if (!file || position < 1 || count <= 0) {
    return {};
  }
  // Positions count from 1. With 100 bytes in the file, position 80 and 11-byte records, 21 bytes
  // are available and one whole record fits.
  const std::int64_t available = file->Size() - (position - 1);
  if (available < size || !file->Seek(position)) {
    return {};
  }
  // Limited before the multiplication, so a huge count can neither overflow the product nor ask
  // for more than the file holds.
  const std::int64_t promised = std::min(count, available / size);
  auto bytes = file->Read(static_cast<std::size_t>(promised * size));
  // The file may have shrunk since it was opened (rebuilt in place): only what was read counts.
  wholeRecords = std::min(promised, static_cast<std::int64_t>(bytes.size()) / size);
  return bytes;
}

} // namespace

// Levels count from 1: with the table at 24, level 3 lies at 24 + 8 * 2 = 40. The sum is 64-bit,
// so a large table position does not overflow.
std::optional<LevelEntryRec> ReadLevelEntry(Files &files, const HeaderRec &header, int level) {
  const std::int64_t position =
      static_cast<std::int64_t>(header.LevelTablePos) + kLevelEntrySize * (level - 1LL);
  std::int64_t whole = 0;
  const auto bytes = ReadRegion(files, position, 1, kLevelEntrySize, whole);
  if (whole != 1 || bytes.size() < kLevelEntrySize) {
    return std::nullopt;
  }
  return LevelEntryRec{ReadInt32LE(bytes.data() + kOffListPos),
                       ReadInt32LE(bytes.data() + kOffListCount)};
}

// An empty result can mean an empty list, a position outside the file or a file that did not open.
std::vector<InstructionRec> ReadInstructions(Files &files, std::int32_t listPos,
                                             std::int32_t listCount) {
  std::int64_t whole = 0;
  const auto bytes = ReadRegion(files, listPos, listCount, kInstructionSize, whole);
  std::vector<InstructionRec> out;
  out.reserve(static_cast<std::size_t>(whole));
  for (std::int64_t i = 0; i < whole; ++i) {
    out.push_back(DecodeInstruction(bytes.data() + i * kInstructionSize));
  }
  return out;
}

std::vector<std::int32_t> ReadChatterRules(Files &files, const HeaderRec &header) {
  std::int64_t whole = 0;
  const auto bytes =
      ReadRegion(files, header.ChatterRulesPos, header.ChatterRulesCount, kChatterRuleSize, whole);
  std::vector<std::int32_t> out;
  out.reserve(static_cast<std::size_t>(whole));
  for (std::int64_t i = 0; i < whole; ++i) {
    out.push_back(ReadInt32LE(bytes.data() + i * kChatterRuleSize));
  }
  return out;
}

} // namespace brakmoor::datafile
