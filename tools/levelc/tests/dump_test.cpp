// dump -> build must reproduce every file byte for byte, whatever its layout or contents.
#include "test_util.h"

#include <functional>
#include <limits>
#include <random>

namespace levelc::test {
namespace {

// Adding a positive size to kI32Max overflows 32 bits, and kI32Min lies below the first valid
// position, 1, so both serve below as extreme positions and counts.
constexpr std::int32_t kI32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kI32Min = std::numeric_limits<std::int32_t>::min();

// Dumps `bytes`, builds the text again without checks and expects the very same bytes.
std::string expectRoundTrip(const Bytes &bytes) {
  // This function returns a value, and gtest's ASSERT macros need a void function, so only
  // non-fatal checks are used. Every stage runs even after a failure, and the caller still gets
  // the text to search.
  const DumpResult dumped = dump(bytes, "hand.dat");
  EXPECT_EQ(dumped.error, "");
  const ParseResult parsed = parseText(dumped.text, "dump.lvl");
  for (const auto &d : parsed.diagnostics)
    ADD_FAILURE() << formatDiagnostic(d);
  const EncodeResult rebuilt = encode(parsed.program);
  for (const auto &d : rebuilt.diagnostics)
    ADD_FAILURE() << formatDiagnostic(d);
  EXPECT_EQ(rebuilt.bytes, bytes);
  return dumped.text;
}

// The campaign is encoded from source, so its bytes have the automatic layout. The dump must then
// name no positions at all, because rebuilding without them already gives the same bytes.
TEST(Dump, CampaignRoundTripsInStandardLayout) {
  const std::string source = campaignText();
  const ParseResult parsed = parseText(source);
  ASSERT_TRUE(parsed.diagnostics.empty());
  ASSERT_TRUE(check(parsed.program).empty());
  const Bytes bytes = encode(parsed.program).bytes;
  ASSERT_FALSE(bytes.empty());

  const std::string text = expectRoundTrip(bytes);
  for (const char *layout : {"list at", "table at", "chatter at", "bytes at"})
    EXPECT_EQ(text.find(layout), std::string::npos) << layout;
  // The dump marks levels without an advance as endless, so it passes the checks as well.
  const ParseResult again = parseText(text);
  EXPECT_TRUE(check(again.program).empty());
  EXPECT_EQ(again.program.levels.size(), parsed.program.levels.size());
}

// One file and what its dump has to show. The strings are searched for as substrings and may span
// several lines; a trailing newline in one proves that nothing more follows on that line, such as
// an explicit count.
struct HandMade {
  const char *name;
  std::function<Bytes()> make;
  std::vector<std::string> expected; // lines the dump must contain
  std::vector<std::string> absent = {};
};

TEST(Dump, HandMadeFilesRoundTrip) {
  const HandMade cases[] = {
      {"regions in reverse order",
       [] {
         FileBuilder f;
         f.header(24, 0, 62, 1).entry(51, 1).entry(40, 1); // table 24..39
         f.record(12, 5, 3, 0, 0);                         // level 2 list 40..50
         f.record(11, 0, 0, 17, 3);                        // level 1 list 51..61
         f.i32(2);                                         // chatter 62..65
         return f.bytes();
       },
       {"level table at 24", "level 1 list at 51", "level 2 list at 40", "chatter at 62",
        "  at start: set lives 3", "  after 5 kills: next level"},
       {"level 3", "bytes at"}}, // the table ends where level 2's list begins
      {"shared list",
       [] {
         FileBuilder f;
         // Chatter takes 24..27 and the three 11-byte records 28..60, so the table starts at 61
         // and its three 8-byte entries run to the end of the file. Levels 1 and 3 point at the
         // same two records, and level 3 must still be printed with its instructions.
         f.header(61, 0, 24, 1).i32(3);
         f.record(11, 0, 0, 14, 1).record(12, 9, 3, 0, 0); // 28..49
         f.record(12, 4, 4, 0, 0);                         // 50..60
         f.entry(28, 2).entry(50, 1).entry(28, 2);
         return f.bytes();
       },
       {"level 3 list at 28\n  at start: set min_type 1\n  after 9 kills: next level\n"},
       {"level 4", "bytes at"}},
      {"records the game skips, reserved value",
       [] {
         FileBuilder f;
         // The table position is 0 only until setI32 fills it in below, once the records before it
         // have been appended.
         f.header(0, 99, 24, 1).i32(5);
         f.record(9, -3, 0, 1, 2);
         f.record(12, 5, 200, 0, 0);
         // Opcode 3 is normally dumped as "next level", but that form encodes variable and value
         // as 0. The 5 and 7 would be lost, so the dump has to fall back to the raw form.
         f.record(12, 6, 3, 5, 7);
         f.record(11, 4, 4, 0, 0);
         f.record(12, 1, 0, 13, 2);
         f.setI32(7, f.pos());
         f.entry(28, 5);
         return f.bytes();
       },
       {"reserved 99", "kind 9 trigger -3: set var 1 2", "after 5 kills: opcode 200",
        "after 6 kills: opcode 3 var 5 value 7", "kind 11 trigger 4: boss",
        "after 1 kill: set enemy_fire 2"}},
      {"gap and trailing bytes",
       [] {
         FileBuilder f;
         f.header(24, 0, 46, 1).entry(35, 1);
         f.u8(1).u8(2).u8(3);       // 32..34 belong to nothing
         f.record(12, 3, 3, 0, 0);  // 35..45
         f.i32(1);                  // 46..49
         f.u8(0xde).u8(0xad).u8(0); // trailing bytes
         return f.bytes();
       },
       {"bytes at 32: 01 02 03", "bytes at 50: de ad 00"}},
      {"lists outside the file",
       [] {
         FileBuilder f;
         // The table fills 24..39 and chatter 40..43. Level 1's list lies wholly past the end,
         // while level 2's starts inside the table and would need 40 * 11 = 440 bytes. Neither can
         // be written as instructions, so position and count are stated instead.
         f.header(24, 0, 40, 1).entry(1000, 5).entry(30, 40).i32(1);
         return f.bytes();
       },
       {"level 1 list at 1000 count 5", "level 2 list at 30 count 40"}},
      {"chatter outside the file",
       [] {
         FileBuilder f;
         // The single entry ends the file at 31, so list position 32 is one past the last byte.
         // With a count of 0 nothing is read there, yet the position still has to survive the
         // round trip.
         f.header(24, 0, 5000, 3).entry(32, 0);
         return f.bytes();
       },
       {"chatter at 5000 count 3", "level 1 list at 32\n  endless"}},
      {"negative counts and positions",
       [] {
         FileBuilder f;
         // A count of -1 or -7 cannot come from counting lines, so the dump must spell it out. The
         // entry with position 0 and count 0 needs only its position.
         f.header(24, 0, 0, -7).entry(-5, -1).entry(0, 0).entry(kI32Min, 0);
         return f.bytes();
       },
       {"level 1 list at -5 count -1", "level 2 list at 0\n", "chatter at 0 count -7"}},
      {"list starting inside another list",
       [] {
         FileBuilder f;
         f.header(46, 0, 0, 0);
         // The trigger is stored as 01 02 03 04 at 25..28. Read from 27, the kind is 3 and the
         // trigger bytes are 04 03 00 00, which is 772. The value at 34..37 takes in the start of
         // the second record, 00 0C 07 00, giving 7 * 65536 + 12 * 256 = 461824.
         f.record(12, 0x04030201, 3, 0, 0).record(12, 7, 4, 0, 0); // 24..45
         f.entry(24, 2).entry(27, 1); // level 2 starts 3 bytes into level 1's first record
         return f.bytes();
       },
       {"level 2 list at 27\n  kind 3 trigger 772: set var 0 461824\n"},
       {"level 3", "bytes at"}},
      {"table inside the header",
       [] { return FileBuilder().header(1, 0, 24, 1).i32(1).bytes(); },
       {"level table at 1", "chatter at 24"}},
      {"no levels",
       [] { return FileBuilder().header(28, 0, 24, 1).i32(1).bytes(); },
       {"chatter\n  forbid 1\n"}},
      {"every rule form",
       [] {
         FileBuilder f;
         // Codes that fit a sequence or an "after ... at step" rule get that form, for example
         // 129900 = 12 * 10000 + 9 * 1000 + 9 * 100. The others, such as 0, -17 and 100, must come
         // out as "forbid code".
         f.header(0, 0, 24, 8).i32(231).i32(42100).i32(0).i32(-17).i32(7).i32(129900);
         f.i32(100).i32(1000000000);
         f.setI32(7, f.pos());
         return f.bytes();
       },
       {"forbid 1-3-2", "forbid 4 after 2 at step 1", "forbid code 0", "forbid code -17",
        "forbid 7\n", "forbid 12 after 9 at step 9", "forbid code 100", "forbid code 1000000000"}},
      {"many entries sharing one long list",
       [] {
         FileBuilder f;
         f.header(0, 0, 0, 1);
         // The records fill 24..11023, and each one differs in trigger and value. The 2000 entries
         // that follow all refer to this one list, so printing it for every level would take two
         // million instructions; level 2000 is expected as a header with a count only.
         for (int i = 0; i < 1000; ++i)
           f.record(12, i, 0, 0, i);
         f.setI32(7, f.pos());
         for (int i = 0; i < 2000; ++i)
           f.entry(24, 1000);
         // Offset 15 is the chatter position, which is known only after the entries are in place.
         // Offset 7, patched earlier, is the table position.
         f.setI32(15, f.pos());
         f.i32(1);
         return f.bytes();
       },
       {"level 2000 list at 24 count 1000"}},
  };
  for (const HandMade &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = expectRoundTrip(c.make());
    for (const std::string &line : c.expected)
      EXPECT_NE(text.find(line), std::string::npos) << "missing: " << line << "\n" << text;
    for (const std::string &line : c.absent)
      EXPECT_EQ(text.find(line), std::string::npos) << "unexpected: " << line << "\n" << text;
  }
}

TEST(Dump, HostileFilesNeverReadOutsideTheFile) {
  // Appends the entries straight after the header, at 24, whatever table position the header
  // claims.
  auto withHeader = [](std::int32_t table, std::int32_t chatterPos, std::int32_t chatterCount,
                       std::vector<std::pair<std::int32_t, std::int32_t>> entries) {
    FileBuilder f;
    f.header(table, 0, chatterPos, chatterCount);
    for (auto [pos, count] : entries)
      f.entry(pos, count);
    return f.bytes();
  };
  // Positions and counts are chosen so that end positions leave the file or the 32-bit range: a
  // count of kI32Max times 11 bytes per record is far beyond 2^31. Other cases start a region
  // inside the header or before position 1.
  const std::vector<Bytes> files = {
      withHeader(24, 1, 1, {{1, kI32Max}}),
      withHeader(24, 1, 1, {{kI32Max, 1}, {kI32Max, kI32Max}}),
      withHeader(24, 1, 1, {{2000000000, 32767}}),
      withHeader(kI32Max, kI32Max, kI32Max, {}),
      withHeader(kI32Min, kI32Min, kI32Min, {{1, 1}}),
      withHeader(-8, 24, 2, {{24, 1}}),
      withHeader(20, 1, 5, {}),                 // table runs through the header's last bytes
      withHeader(24, 1, 1, {{24, 1}, {28, 1}}), // lists overlapping the table
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    expectRoundTrip(files[i]);
  }
}

TEST(Dump, UnreadableFilesAreErrors) {
  // The oversized file carries a valid magic and the truncated one lacks just the last header
  // byte, so each can be rejected for its size alone.
  Bytes oversized(static_cast<std::size_t>(kMaxFileSize) + 1, 0);
  std::copy(kMagic.begin(), kMagic.end(), oversized.begin());
  Bytes truncated = FileBuilder().header(24, 0, 24, 1).bytes();
  truncated.pop_back();
  const std::pair<Bytes, const char *> cases[] = {
      {{}, "0 bytes long, shorter than the 23-byte header"},
      {truncated, "22 bytes long"},
      {Bytes(30, 'M'), "does not start with \"MXGAME \""},
      {oversized, "larger than"},
  };
  for (const auto &[bytes, message] : cases) {
    const DumpResult result = dump(bytes, "bad.dat");
    EXPECT_NE(result.error.find(message), std::string::npos) << result.error;
    EXPECT_TRUE(result.text.empty());
  }
}

// Random damage to real files: every file with a readable header must round-trip exactly.
TEST(Dump, DamagedFilesRoundTrip) {
  const ParseResult parsed = parseText(campaignText());
  const Bytes campaign = encode(parsed.program).bytes;
  ASSERT_FALSE(campaign.empty());
  // The fixed seed makes a failing round repeatable with the same standard library; SCOPED_TRACE
  // reports its number.
  std::mt19937 rng(1234);
  auto pick = [&](std::int64_t lo, std::int64_t hi) {
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
  };
  int readable = 0;
  for (int round = 0; round < 1500; ++round) {
    Bytes bytes = campaign;
    for (int damage = static_cast<int>(pick(1, 4)); damage > 0; --damage) {
      const auto size = static_cast<std::int64_t>(bytes.size());
      switch (pick(0, 3)) {
      case 0: // one random byte
        // An earlier truncation in the same round may have left no bytes, and pick(0, -1) would
        // break the distribution's requirement that the lower bound not exceed the upper.
        if (size > 0)
          bytes[static_cast<std::size_t>(pick(0, size - 1))] =
              static_cast<std::uint8_t>(pick(0, 255));
        break;
      case 1: { // a field-sized value that is likely to matter
        if (size < 11)
          break;
        const std::int32_t values[] = {0,
                                       1,
                                       -1,
                                       kI32Max,
                                       kI32Min,
                                       static_cast<std::int32_t>(size),
                                       static_cast<std::int32_t>(pick(0, size + 40)),
                                       32767,
                                       32768};
        // Rounds to an offset of the form 4k + 3, which hits the header fields at 7, 11, 15 and 19
        // exactly. The result can exceed the picked number: with 12 bytes, picking 8 gives 11,
        // where only one byte is left. The copy loop therefore checks the size for each byte.
        const auto at = static_cast<std::size_t>(pick(7, size - 4) & ~std::int64_t{3}) + 3;
        Bytes patched;
        appendI32(patched, values[pick(0, 8)]);
        for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
          bytes[at + i] = patched[i];
        break;
      }
      case 2: // truncation
        bytes.resize(static_cast<std::size_t>(pick(0, size)));
        break;
      default: // extra bytes
        for (auto n = pick(1, 30); n > 0; --n)
          bytes.push_back(static_cast<std::uint8_t>(pick(0, 255)));
      }
    }
    // The size is tested first so that std::equal never compares past the end of a short file.
    const bool headerOk =
        bytes.size() >= 23 && std::equal(kMagic.begin(), kMagic.end(), bytes.begin());
    SCOPED_TRACE(round);
    if (headerOk) {
      ++readable;
      expectRoundTrip(bytes);
    } else {
      EXPECT_FALSE(dump(bytes, "bad.dat").error.empty());
    }
  }
  // Keeps the test meaningful: if most rounds ended in an unreadable header, hardly any round
  // trips would be tried.
  EXPECT_GT(readable, 1000);
}

} // namespace
} // namespace levelc::test
