// Helpers shared by the levelc tests.
#pragma once

#include "checker.h"
#include "dumper.h"
#include "encoder.h"
#include "format.h"
#include "parser.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace levelc::test {

// The name ends up in every diagnostic's location, which is why tests can expect text such as
// "test.lvl:3" in messages.
inline ParseResult parseText(std::string_view text, std::string name = "test.lvl") {
  const std::array<SourceText, 1> sources{{{std::move(name), std::string(text)}}};
  return parse(sources);
}

// Parses and encodes without checks; fails the test on any syntax or layout error.
inline Bytes buildText(std::string_view text) {
  // Encoding goes on even after syntax errors, so one run reports both kinds. The caller gets
  // whatever the encoder returned, which is empty after a layout error.
  const ParseResult parsed = parseText(text);
  for (const auto &d : parsed.diagnostics)
    ADD_FAILURE() << formatDiagnostic(d);
  const EncodeResult encoded = encode(parsed.program);
  for (const auto &d : encoded.diagnostics)
    ADD_FAILURE() << formatDiagnostic(d);
  return encoded.bytes;
}

inline std::string readText(const std::string &path) {
  // Binary mode stops the platform from translating line endings, which readBytes depends on for
  // exact contents. If the file cannot be opened, the test is marked as failed and the result is
  // empty.
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot open " << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline Bytes readBytes(const std::string &path) {
  // Kept in a variable because both iterators must come from the same string.
  const std::string text = readText(path);
  return Bytes(text.begin(), text.end());
}

inline std::string campaignText() { return readText(LEVELC_CAMPAIGN_PATH); }

// The first code block after "## Example" in docs/levels.md.
inline std::string docsExample() {
  const std::string docs = readText(LEVELC_DOCS_PATH);
  const auto section = docs.find("## Example");
  const auto begin = docs.find("```\n", section);
  // The search string is four characters long, so begin + 4 is the first character of the block. A
  // failed search can wrap this sum round to a small offset and still find something, so all three
  // results are checked before use.
  const auto end = docs.find("```\n", begin + 4);
  if (section == std::string::npos || begin == std::string::npos || end == std::string::npos) {
    ADD_FAILURE() << "no example in " << LEVELC_DOCS_PATH;
    return {};
  }
  return docs.substr(begin + 4, end - begin - 4);
}

// Builds data files by hand, byte by byte, independently of the encoder.
class FileBuilder {
public:
  // Header with the given fields; positions can be patched later with setI32.
  FileBuilder &header(std::int32_t tablePos, std::int32_t reserved, std::int32_t chatterPos,
                      std::int32_t chatterCount) {
    // Seven magic bytes and four 4-byte fields make 23 bytes, so whatever is appended next starts
    // at position 24.
    for (char c : std::string_view("MXGAME "))
      bytes_.push_back(static_cast<std::uint8_t>(c));
    return i32(tablePos).i32(reserved).i32(chatterPos).i32(chatterCount);
  }
  FileBuilder &u8(std::uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  FileBuilder &i32(std::int32_t v) {
    // Shifting the unsigned copy gives the same little-endian bytes on every host, negative values
    // included.
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
      bytes_.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    return *this;
  }
  FileBuilder &record(std::uint8_t kind, std::int32_t trigger, std::uint8_t opcode,
                      std::uint8_t variable, std::int32_t value) {
    // A record is always 1 + 4 + 1 + 1 + 4 = 11 bytes, with no padding.
    return u8(kind).i32(trigger).u8(opcode).u8(variable).i32(value);
  }
  FileBuilder &entry(std::int32_t listPos, std::int32_t count) { return i32(listPos).i32(count); }
  // 1-based position of the next byte appended.
  std::int32_t pos() const { return static_cast<std::int32_t>(bytes_.size() + 1); }
  // The offset counts from 0, unlike pos(): the table position is at 7 and the chatter position at
  // 15. The bytes must already exist, otherwise at() throws.
  FileBuilder &setI32(std::size_t offset, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (std::size_t i = 0; i < 4; ++i)
      bytes_.at(offset + i) = static_cast<std::uint8_t>(u >> (8 * i));
    return *this;
  }
  // The reference lives only as long as the builder, so callers using a temporary builder must
  // copy the result, as the tests do.
  const Bytes &bytes() const { return bytes_; }

private:
  Bytes bytes_;
};

} // namespace levelc::test
