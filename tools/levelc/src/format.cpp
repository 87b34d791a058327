/*
 * Converts integers to and from little-endian bytes and looks variables up by number or name, with
 * nullptr for an unknown one.
 */
#include "format.h"

namespace levelc {

const VariableName *findVariable(std::uint8_t id) {
  for (const auto &v : kVariableNames)
    if (v.id == id)
      return &v;
  return nullptr;
}

const VariableName *findVariable(std::string_view name) {
  for (const auto &v : kVariableNames)
    if (v.name == name)
      return &v;
  return nullptr;
}

void appendI32(Bytes &out, std::int32_t value) {
  // Unsigned, so that shifting a negative value is well defined: 258 is written as 02 01 00 00,
  // and -1 as four FF bytes.
  const auto u = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>((u >> shift) & 0xFFu));
}

bool fits(std::int64_t length, std::int64_t offset, std::int64_t size) {
  // Subtracts instead of adding offset and size, because the sum could overflow; the subtraction
  // is reached only once offset is known to be within 0..length.
  return offset >= 0 && size >= 0 && offset <= length && size <= length - offset;
}

std::optional<std::int32_t> readI32(std::span<const std::uint8_t> data, std::int64_t offset) {
  if (!fits(static_cast<std::int64_t>(data.size()), offset, 4))
    return std::nullopt;
  const auto at = static_cast<std::size_t>(offset);
  std::uint32_t u = 0;
  for (std::size_t i = 0; i < 4; ++i)
    u |= static_cast<std::uint32_t>(data[at + i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

std::optional<std::uint8_t> readU8(std::span<const std::uint8_t> data, std::int64_t offset) {
  if (!fits(static_cast<std::int64_t>(data.size()), offset, 1))
    return std::nullopt;
  return data[static_cast<std::size_t>(offset)];
}

} // namespace levelc
