// Exact bytes produced by the encoder and its handling of explicit layouts.
#include "test_util.h"

namespace levelc::test {
namespace {

// Fixes the automatic order of regions: chatter, then the level lists, then the level table. After
// the 23-byte header, two 4-byte codes fill 24..31, three 11-byte records 32..64 and one more
// 65..75, which puts the table at 76.
TEST(Encode, GoldenBytesOfTinySource) {
  const Bytes bytes = buildText(R"(
reserved 7
level 1
  at start:
    set lives 5
    set var 10 -2
  after 10 kills: next level
level 2
  kind 9 trigger -2: opcode 200 var 3 value -1
chatter
  forbid 1-3-2
  forbid 4 after 2 at step 1
)");
  // Numbers are little-endian two's complement, so -2 is stored as FE FF FF FF and 42100, which is
  // 0xA474, as 74 A4 00 00.
  const Bytes expected = {
      // header: magic, LevelTablePos 76, Reserved 7, ChatterRulesPos 24, ChatterRulesCount 2
      'M', 'X', 'G', 'A', 'M', 'E', ' ', 76, 0, 0, 0, 7, 0, 0, 0, 24, 0, 0, 0, 2, 0, 0, 0,
      // chatter table at 24: 1 + 3*10 + 2*100 = 231, 4*10000 + 2*1000 + 1*100 = 42100
      0xE7, 0, 0, 0, 0x74, 0xA4, 0, 0,
      // level 1 list at 32: kind, trigger, opcode, variable, value
      11, 0, 0, 0, 0, 0, 17, 5, 0, 0, 0,             //
      11, 0, 0, 0, 0, 0, 10, 0xFE, 0xFF, 0xFF, 0xFF, //
      12, 10, 0, 0, 0, 3, 0, 0, 0, 0, 0,             //
      // level 2 list at 65
      9, 0xFE, 0xFF, 0xFF, 0xFF, 200, 3, 0xFF, 0xFF, 0xFF, 0xFF,
      // level table at 76: (ListPos, ListCount) per level
      32, 0, 0, 0, 3, 0, 0, 0, 65, 0, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(bytes, expected);
}

// Both sources go through the same encoder, so equal bytes show that the parser gives each named
// form the same numbers as its raw spelling. The "off" line is matched by a raw line without a
// value, which also pins the default of 0.
TEST(Encode, NamedFormsMapToTheirNumbers) {
  const Bytes named = buildText(R"(
level 1
  at start:
    set kill_count 1
    set enemy_fire on
    set min_type 2
    set max_type 3
    set triple_shot off
    set lives 4
    set spawn on
  after 2 kill: boss
  after 3 kills: next level
)");
  const Bytes raw = buildText(R"(
level 1
  kind 11 trigger 0: opcode 0 var 12 value 1
  kind 11 trigger 0: opcode 0 var 13 value 1
  kind 11 trigger 0: opcode 0 var 14 value 2
  kind 11 trigger 0: opcode 0 var 15 value 3
  kind 11 trigger 0: opcode 0 var 16
  kind 11 trigger 0: opcode 0 var 17 value 4
  kind 11 trigger 0: opcode 0 var 18 value 1
  kind 12 trigger 2: opcode 4
  kind 12 trigger 3: opcode 3
)");
  EXPECT_EQ(named, raw);
}

// The two levels give the same position and the same instructions, so the list is written once, at
// 60..70, and both entries refer to it. Unclaimed bytes between regions, here 44..59 and 71..79,
// are filled with zeros.
TEST(Encode, ExplicitPositionsSharedListsAndZeroGaps) {
  const Bytes bytes = buildText(R"(
level table at 24
level 1 list at 60
  after 5 kills: next level
level 2 list at 60
  after 5 kills: next level
chatter at 40
  forbid 1
bytes at 80: aa bb
)");
  FileBuilder expected;
  expected.header(24, 0, 40, 1).entry(60, 1).entry(60, 1); // table ends at 39
  expected.i32(1);                                         // chatter 40..43
  while (expected.pos() < 60)
    expected.u8(0);
  expected.record(12, 5, 3, 0, 0); // 60..70
  while (expected.pos() < 80)
    expected.u8(0);
  expected.u8(0xAA).u8(0xBB);
  EXPECT_EQ(bytes, expected.bytes());
}

// Level 1 has no position, so its list goes after the highest explicit region: the one-entry table
// takes 200..207 and the list starts at 208. The free space at 24..99 is not used for it.
TEST(Encode, AutomaticRegionsFollowExplicitOnes) {
  const Bytes bytes =
      buildText("level table at 200\nlevel 1\n  at start: boss\nchatter at 100\n  forbid 1\n");
  FileBuilder expected;
  expected.header(200, 0, 100, 1);
  while (expected.pos() < 100)
    expected.u8(0);
  expected.i32(1);
  while (expected.pos() < 200)
    expected.u8(0);
  expected.entry(208, 1).record(11, 0, 4, 0, 0);
  EXPECT_EQ(bytes, expected.bytes());
}

TEST(Encode, LayoutErrorsNameTheLine) {
  struct Case {
    const char *source;
    int line;
    const char *message;
  };
  // The first list covers 24..34 and so collides with the byte at 29; the message names the other
  // region's line too. In the last case the second byte would land at 16777217, and the leading
  // newline shows that the reported line is really counted.
  const Case cases[] = {
      {"level 1 list at 24\n  at start: boss\nbytes at 29: 00\n", 1, "overlaps bytes (test.lvl:3)"},
      {"level 1 list at 0\n  at start: boss\n", 1, "positions start at 1"},
      {"chatter at -3\n  forbid 1\n", 1, "positions start at 1"},
      {"level table at 1\nlevel 1\n", 1, "level table overlaps header"},
      {"\nbytes at 16777216: 00 00\n", 2, "beyond the limit"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.source);
    const ParseResult parsed = parseText(c.source);
    // Parsing has to succeed, so that the single diagnostic expected below can come only from the
    // encoder.
    ASSERT_TRUE(parsed.diagnostics.empty());
    const EncodeResult encoded = encode(parsed.program);
    ASSERT_EQ(encoded.diagnostics.size(), 1u);
    EXPECT_EQ(encoded.diagnostics[0].loc.line, c.line);
    EXPECT_NE(encoded.diagnostics[0].message.find(c.message), std::string::npos)
        << encoded.diagnostics[0].message;
    // A layout error must give no bytes at all, not a partly filled file.
    EXPECT_TRUE(encoded.bytes.empty());
  }
}

} // namespace
} // namespace levelc::test
