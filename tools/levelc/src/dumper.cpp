/*
 * Turns the bytes of a data file into a Program, and that into source text that is proved to
 * rebuild the same bytes. Decoder marks each byte it has explained in claimed_: the header first,
 * then the chatter table, then the level table with its lists. These marks decide where the level
 * table ends and which bytes are left over as raw data, so the order of the steps matters. dump()
 * renders the decoded program, then parses and encodes the text again to compare it with the
 * input.
 */
#include "dumper.h"

#include "checker.h"
#include "encoder.h"
#include "parser.h"
#include "printer.h"

#include <algorithm>
#include <array>

namespace levelc {
namespace {

// Good for one run() only, since the result is moved out at the end. It keeps a view of the data,
// which must outlive it.
class Decoder {
public:
  Decoder(std::span<const std::uint8_t> data, const std::string &name)
      : data_(data), size_(static_cast<std::int64_t>(data.size())), claimed_(data.size(), false) {
    result_.program.origin = {name, 0};
  }

  DecodeResult run() {
    if (size_ > kMaxFileSize)
      return fail("the file is larger than " + std::to_string(kMaxFileSize) + " bytes");
    // Past this test the header reads below cannot fail, which is why their optionals are
    // dereferenced directly.
    if (size_ < kHeaderSize)
      return fail("the file is " + std::to_string(size_) + " bytes long, shorter than the " +
                  std::to_string(kHeaderSize) + "-byte header");
    if (!std::equal(kMagic.begin(), kMagic.end(), data_.begin()))
      return fail("not a level data file: it does not start with \"" + std::string(kMagic) + "\"");
    claim(0, kHeaderSize);
    Program &p = result_.program;
    p.reserved = *readI32(data_, kOffReserved);
    decodeChatter(*readI32(data_, kOffChatterPos), *readI32(data_, kOffChatterCount));
    decodeLevels(*readI32(data_, kOffLevelTablePos));
    // Must follow all claims, or explained bytes would be emitted as raw data too.
    collectGaps();
    preferStandardLayout();
    return std::move(result_);
  }

private:
  DecodeResult fail(std::string message) {
    result_.error = std::move(message);
    return std::move(result_);
  }

  // Does no range check: callers first make sure that the range lies inside the file. Claiming
  // bytes twice is harmless, so lists may overlap.
  void claim(std::int64_t offset, std::int64_t size) {
    std::fill_n(claimed_.begin() + offset, size, true);
  }

  bool anyClaimed(std::int64_t offset, std::int64_t size) const {
    return std::any_of(claimed_.begin() + offset, claimed_.begin() + offset + size,
                       [](bool b) { return b; });
  }

  // True when `count` items of `itemSize` bytes at 1-based `pos` lie inside the file.
  bool inFile(std::int32_t pos, std::int32_t count, std::int64_t itemSize) const {
    // An empty region fits at any position, even 0 or a negative one, and a negative count never
    // fits. The product is taken in 64 bits because a large count would overflow 32.
    return count >= 0 && (count == 0 || (pos >= 1 && fits(size_, std::int64_t{pos} - 1,
                                                          std::int64_t{count} * itemSize)));
  }

  void decodeChatter(std::int32_t pos, std::int32_t count) {
    Chatter chatter;
    chatter.pos = pos;
    if (!inFile(pos, count, kChatterRuleSize)) {
      // Position and count are kept as found, so the header can be rebuilt even though the table
      // cannot be read.
      chatter.rawCount = count;
    } else {
      // With a count of 0 the position is unchecked and the offset may be negative, hence the
      // guard around claim() below.
      const std::int64_t offset = std::int64_t{pos} - 1;
      for (std::int64_t i = 0; i < count; ++i)
        chatter.rules.push_back({*readI32(data_, offset + i * kChatterRuleSize), {}});
      if (count > 0)
        claim(offset, std::int64_t{count} * kChatterRuleSize);
    }
    result_.program.chatter = std::move(chatter);
  }

  // The table has no length: entries are read while they lie inside the file and do not run
  // into bytes already explained by the header, the chatter table or an earlier level's list.
  void decodeLevels(std::int32_t tablePos) {
    Program &p = result_.program;
    p.tablePos = tablePos;
    if (tablePos < 1)
      return;
    // Caps the records decoded in total, so that many entries sharing one long list cannot blow
    // up the output; entries beyond it stay raw, which still rebuilds the same bytes.
    const std::int64_t budget = size_ / kInstructionSize + 65536;
    std::int64_t decoded = 0;
    for (std::int64_t offset = std::int64_t{tablePos} - 1;
         fits(size_, offset, kLevelEntrySize) && !anyClaimed(offset, kLevelEntrySize);
         offset += kLevelEntrySize) {
      // Claimed before the list is read, and the list's own claim follows, so the next entry is
      // tested against both. Each pass claims new bytes, which also guarantees that the loop ends.
      claim(offset, kLevelEntrySize);
      const std::int32_t listPos = *readI32(data_, offset + kOffListPos);
      const std::int32_t count = *readI32(data_, offset + kOffListCount);
      Level level;
      level.number = static_cast<int>(p.levels.size() + 1);
      level.listPos = listPos;
      if (inFile(listPos, count, kInstructionSize) && decoded + count <= budget) {
        decoded += count;
        const std::int64_t listOffset = std::int64_t{listPos} - 1;
        for (std::int64_t i = 0; i < count; ++i)
          level.instructions.push_back(record(listOffset + i * kInstructionSize));
        if (count > 0)
          claim(listOffset, std::int64_t{count} * kInstructionSize);
        // The flag has no place in the encoded bytes, so setting it cannot disturb the rebuild.
        level.endless = !levelAdvances(level);
      } else {
        level.rawCount = count;
      }
      p.levels.push_back(std::move(level));
    }
  }

  Instruction record(std::int64_t offset) const {
    Instruction in;
    in.kind = *readU8(data_, offset + kOffKind);
    in.trigger = *readI32(data_, offset + kOffTrigger);
    in.opcode = *readU8(data_, offset + kOffOpcode);
    in.variable = *readU8(data_, offset + kOffVariable);
    in.value = *readI32(data_, offset + kOffValue);
    return in;
  }

  // Gathers each unbroken run of unclaimed bytes into one entry with a 1-based position: unclaimed
  // offsets 40 to 42 become three bytes at position 41. Zero bytes are kept too.
  void collectGaps() {
    for (std::int64_t i = 0; i < size_;) {
      if (claimed_[static_cast<std::size_t>(i)]) {
        ++i;
        continue;
      }
      RawBytes raw;
      raw.pos = static_cast<std::int32_t>(i + 1);
      for (; i < size_ && !claimed_[static_cast<std::size_t>(i)]; ++i)
        raw.bytes.push_back(data_[static_cast<std::size_t>(i)]);
      result_.program.raw.push_back(std::move(raw));
    }
  }

  // Drops the explicit positions when the encoder's own layout gives the same bytes.
  void preferStandardLayout() {
    Program &p = result_.program;
    if (!p.raw.empty())
      return;
    // The trial is made on a copy, so the explicit positions survive if the bytes differ. It is
    // all or nothing: one list out of the standard order keeps every position.
    Program plain = p;
    plain.tablePos.reset();
    // decodeChatter() has always set the chatter by now. A region with a raw count keeps its
    // position, because nothing is laid out from which the encoder could derive it.
    if (!plain.chatter->rawCount)
      plain.chatter->pos.reset();
    for (Level &level : plain.levels)
      if (!level.rawCount)
        level.listPos.reset();
    const EncodeResult rebuilt = encode(plain);
    if (rebuilt.diagnostics.empty() &&
        std::equal(rebuilt.bytes.begin(), rebuilt.bytes.end(), data_.begin(), data_.end()))
      p = std::move(plain);
  }

  std::span<const std::uint8_t> data_;
  std::int64_t size_;
  std::vector<bool> claimed_;
  DecodeResult result_;
};

// Replaces control characters, since a newline in a file name would break up the heading given to
// render(). The cast keeps bytes from 0x80 up, which could be negative as plain char, from being
// replaced.
std::string printable(const std::string &name) {
  std::string out = name;
  for (char &c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      c = '?';
  return out;
}

} // namespace

DecodeResult decode(std::span<const std::uint8_t> data, const std::string &name) {
  return Decoder(data, name).run();
}

DumpResult dump(std::span<const std::uint8_t> data, const std::string &name) {
  DumpResult result;
  DecodeResult decoded = decode(data, name);
  if (!decoded.error.empty()) {
    result.error = std::move(decoded.error);
    return result;
  }
  result.text = render(decoded.program,
                       "levelc dump of " + printable(name) + " (" + std::to_string(data.size()) +
                           " bytes)\nRebuild with: levelc build --no-check OUT.dat THIS_FILE");

  // The text must build back to the very same bytes; anything else is a bug in levelc.
  const std::array<SourceText, 1> sources{{{"dump", result.text}}};
  const ParseResult parsed = parse(sources);
  const EncodeResult rebuilt = parsed.diagnostics.empty() ? encode(parsed.program) : EncodeResult{};
  if (!parsed.diagnostics.empty() || !rebuilt.diagnostics.empty() ||
      !std::equal(rebuilt.bytes.begin(), rebuilt.bytes.end(), data.begin(), data.end())) {
    // The text is dropped so that a caller gets either text or an error, not both.
    result.text.clear();
    result.error = "internal error: the dump does not rebuild to the same bytes";
  }
  return result;
}

} // namespace levelc
