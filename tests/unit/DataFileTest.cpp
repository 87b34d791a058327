/*
 * Feeds hand-built bytes to the data file readers through an in-memory file store and checks what
 * they accept, decode or turn away. The header is read first and handed to the readers of level
 * entries and chatter rules, which find their tables from its fields; instructions are read from a
 * position and a count alone. Positions count from 1, so position 24 is byte offset 23, the first
 * byte after the 23-byte header. Several tests also check through openNow that no file is left
 * open.
 */
#include "data/DataFile.h"
#include "support/Printers.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

namespace brakmoor {
namespace {

using test::Header;
using test::PutInt32;

struct HeaderCase {
  const char *name;
  std::vector<std::uint8_t> bytes; // empty with missing = true: no file at all
  bool missing;
  datafile::HeaderResult expected;
};

TEST(ReadGameHeader, JudgesTheMagicExactly) {
  auto sevenBlank = Header("MXGAME ", 24, 0, 1);
  auto seventhNotBlank = Header("MXGAMEX", 24, 0, 1);
  auto lowerCase = Header("mxgame ", 24, 0, 1);
  auto oneCaseChange = Header("MXGaME ", 24, 0, 1);
  std::vector<std::uint8_t> sixBytes{'M', 'X', 'G', 'A', 'M', 'E'};
  // All seven magic bytes are right, yet the 16 bytes of fields are missing, so the file still
  // counts as Corrupt.
  std::vector<std::uint8_t> magicOnly{'M', 'X', 'G', 'A', 'M', 'E', ' '};
  auto anythingAfter = Header("MXGAME ", -5, -7, 0); // only the magic is judged
  const HeaderCase cases[] = {
      {"valid", sevenBlank, false, datafile::HeaderResult::Valid},
      {"valid whatever follows", anythingAfter, false, datafile::HeaderResult::Valid},
      {"seventh byte not blank", seventhNotBlank, false, datafile::HeaderResult::Corrupt},
      {"lower case", lowerCase, false, datafile::HeaderResult::Corrupt},
      {"one letter's case", oneCaseChange, false, datafile::HeaderResult::Corrupt},
      {"six bytes", sixBytes, false, datafile::HeaderResult::Corrupt},
      {"magic but no fields", magicOnly, false, datafile::HeaderResult::Corrupt},
      {"empty file", {}, false, datafile::HeaderResult::Corrupt},
      {"missing file", {}, true, datafile::HeaderResult::Corrupt},
  };
  for (const HeaderCase &c : cases) {
    sim::MemoryFiles files;
    if (!c.missing) {
      files.Put("arcade.dat", c.bytes);
    }
    HeaderRec header;
    EXPECT_EQ(datafile::ReadGameHeader(files, "arcade.dat", header), c.expected) << c.name;
    EXPECT_EQ(files.openNow, 0) << c.name << ": the file is closed again";
  }
}

TEST(ReadGameHeader, ReadsTheFieldsLittleEndian) {
  sim::MemoryFiles files;
  auto bytes = Header("MXGAME ", 0x01020304, 77, 32767);
  // Sets one byte of a four-byte field: it must come out as 255, where sign-extending the byte
  // would give -1.
  bytes[11] = 0xff; // the low byte of Reserved
  files.Put("arcade.dat", bytes);
  HeaderRec h;
  ASSERT_EQ(datafile::ReadGameHeader(files, "arcade.dat", h), datafile::HeaderResult::Valid);
  EXPECT_EQ(h.LevelTablePos, 0x01020304);
  EXPECT_EQ(h.Reserved, 0xff);
  EXPECT_EQ(h.ChatterRulesPos, 77);
  EXPECT_EQ(h.ChatterRulesCount, 32767);
}

TEST(ReadGameHeader, AFileThatCannotBeOpenedIsUnreadable) {
  sim::MemoryFiles files;
  files.Put("arcade.dat", Header("MXGAME ", 24, 0, 1));
  // The file exists but opening it fails; unlike a missing file, this is reported as Unreadable
  // rather than Corrupt.
  files.unreadable.insert(files.folder + "\\arcade.dat");
  HeaderRec h;
  EXPECT_EQ(datafile::ReadGameHeader(files, "arcade.dat", h), datafile::HeaderResult::Unreadable);
}

// A file with the level table right behind the header and three levels.
std::vector<std::uint8_t> ThreeLevels() {
  // Each entry takes 8 bytes, list position then count, so level n starts at position 24 + 8 * (n
  // - 1). The whole is 23 + 24 = 47 bytes, and a level 4 at position 48 would begin just past the
  // end.
  auto bytes = Header("MXGAME ", 24, 0, 0);
  PutInt32(bytes, 101); // level 1 at position 24 (offset 23)
  PutInt32(bytes, 1);
  PutInt32(bytes, 202); // level 2 at position 32
  PutInt32(bytes, 2);
  PutInt32(bytes, 303); // level 3 at position 40 (offset 39)
  PutInt32(bytes, 3);
  return bytes;
}

TEST(ReadLevelEntry, FindsEachLevelThroughTheTablePosition) {
  sim::MemoryFiles files;
  files.Put("arcade.dat", ThreeLevels());
  HeaderRec h;
  ASSERT_EQ(datafile::ReadGameHeader(files, "arcade.dat", h), datafile::HeaderResult::Valid);
  for (int level = 1; level <= 3; ++level) {
    const auto entry = datafile::ReadLevelEntry(files, h, level);
    ASSERT_TRUE(entry.has_value()) << level;
    EXPECT_EQ(entry->ListPos, 101 * level);
    EXPECT_EQ(entry->ListCount, level);
  }
  EXPECT_FALSE(datafile::ReadLevelEntry(files, h, 4).has_value()) << "past the end of the file";
  h.LevelTablePos = 2147483647; // positions from the file are never trusted
  // 8 * 32766 added to a position of 2147483647 does not fit in 32 bits; the reader must answer
  // with nothing rather than wrap round to some other place.
  EXPECT_FALSE(datafile::ReadLevelEntry(files, h, 32767).has_value());
  EXPECT_EQ(files.openNow, 0);
}

TEST(ReadInstructions, KeepsOnlyRecordsWhollyInsideTheFile) {
  std::vector<std::uint8_t> bytes = Header("MXGAME ", 24, 0, 0);
  // Three records at position 24: they occupy positions 24 to 56.
  const std::uint8_t recs[3][11] = {{11, 0, 0, 0, 0, 0, 13, 1, 0, 0, 0},
                                    {12, 10, 0, 0, 0, 3, 0, 0, 0, 0, 0},
                                    {7, 0xff, 0xff, 0xff, 0xff, 0, 17, 0xfe, 0xff, 0xff, 0xff}};
  // A record is 11 bytes: one byte, a 32-bit number, two single bytes and another 32-bit number,
  // low byte first. In the third record ff ff ff ff reads as -1 and fe ff ff ff as -2.
  for (const auto &r : recs) {
    bytes.insert(bytes.end(), r, r + 11);
  }
  bytes.push_back(11); // a partial fourth record
  sim::MemoryFiles files;
  files.Put("arcade.dat", bytes);

  const auto all = datafile::ReadInstructions(files, 24, 3);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], (InstructionRec{11, 0, 0, 13, 1}));
  EXPECT_EQ(all[1], (InstructionRec{12, 10, 3, 0, 0}));
  EXPECT_EQ(all[2], (InstructionRec{7, -1, 0, 17, -2}));

  EXPECT_EQ(datafile::ReadInstructions(files, 24, 32767).size(), 3u) << "count past the end";
  EXPECT_EQ(datafile::ReadInstructions(files, 35, 5).size(), 2u) << "from the second record";
  // No byte has position 0 or less, so these requests give an empty list instead of reading from
  // the start.
  EXPECT_TRUE(datafile::ReadInstructions(files, 0, 3).empty());
  EXPECT_TRUE(datafile::ReadInstructions(files, -40, 3).empty());
  EXPECT_TRUE(datafile::ReadInstructions(files, 24, -1).empty());
  EXPECT_TRUE(datafile::ReadInstructions(files, 2147483647, 2147483647).empty());
  EXPECT_EQ(files.openNow, 0);
}

TEST(ReadChatterRules, ReadsSignedValuesAtTheirPosition) {
  auto bytes = Header("MXGAME ", 0, 24, 3);
  PutInt32(bytes, 23100);
  PutInt32(bytes, -7);
  sim::MemoryFiles files;
  files.Put("arcade.dat", bytes);
  HeaderRec h;
  ASSERT_EQ(datafile::ReadGameHeader(files, "arcade.dat", h), datafile::HeaderResult::Valid);
  EXPECT_EQ(datafile::ReadChatterRules(files, h), (std::vector<std::int32_t>{23100, -7}))
      << "the third value lies past the end";
}

// A level compiler may rebuild the file in place while the game runs: the readers decode only
// the bytes their read returned, not what the size taken at opening promised.
TEST(DataFileReaders, DecodeOnlyWhatWasReadFromAFileThatShrinks) {
  // The instructions fill positions 24 to 56 and the four rules 57 to 72, so the whole file is 72
  // bytes.
  auto bytes = Header("MXGAME ", 0, 24 + 3 * 11, 4);
  for (int i = 0; i < 3; ++i) {
    const std::uint8_t rec[11] = {11, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(i), 5, 0, 0, 0};
    bytes.insert(bytes.end(), rec, rec + 11);
  }
  for (std::int32_t rule : {10, 20, 30, 40}) {
    PutInt32(bytes, rule);
  }
  const std::string path = "C:\\game\\arcade.dat";
  struct Case {
    const char *name;
    std::size_t cutTo;
    std::size_t instructions;
    std::vector<std::int32_t> rules;
  };
  // Cut to 70 bytes, the rules keep three whole values and two spare bytes. Cut to 39, there are
  // 16 bytes after the header: one record of 11 and five bytes of the next, which must be dropped.
  const Case cases[] = {
      {"whole file", bytes.size(), 3, {10, 20, 30, 40}},
      {"cut inside the last rule", bytes.size() - 2, 3, {10, 20, 30}},
      {"cut inside the second record", 24 + 11 + 4, 1, {}},
      {"cut to the header", 23, 0, {}},
  };
  for (const Case &c : cases) {
    sim::MemoryFiles files;
    files.Put("arcade.dat", bytes);
    HeaderRec h;
    ASSERT_EQ(datafile::ReadGameHeader(files, "arcade.dat", h), datafile::HeaderResult::Valid);
    // Armed after the header has been read, so the cut strikes the two table reads and not that
    // one.
    files.shrinkAfterOpen[path] = c.cutTo;
    const auto list = datafile::ReadInstructions(files, 24, 3);
    ASSERT_EQ(list.size(), c.instructions) << c.name;
    for (std::size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i], (InstructionRec{11, 0, 0, static_cast<std::uint8_t>(i), 5})) << c.name;
    }
    files.files[path] = bytes; // whole again, to be cut at the next opening
    EXPECT_EQ(datafile::ReadChatterRules(files, h), c.rules) << c.name;
  }
}

} // namespace
} // namespace brakmoor
