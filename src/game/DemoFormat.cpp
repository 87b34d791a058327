/*
 * Turns a game's header and input records into a compact little-endian byte stream and back.
 * DemoWriter::Header has to run once before the first Record, because DemoReader's constructor
 * takes the header from the front of the bytes. A record is a tag byte and a payload with no
 * overall length to skip by, so one unreadable record ends the reading. Whole mouse places are
 * stored as steps, so writer and reader each keep the last whole place and must update it at the
 * same records. A layout change on one side needs the same change on the other.
 */
#include "game/DemoFormat.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace brakmoor {

namespace {
using demo::Tag;

// First byte of a Keys record: the low five bits hold keys[0], 0x20 is the pad flag, and 0x40 says
// that a second byte with keys[1] follows. Keys 0x05 with the pad flag give 0x25.
constexpr std::uint8_t kKeysMask = 0x1f;
constexpr std::uint8_t kPadDrivesBit = 0x20;
constexpr std::uint8_t kPlayer1Bit = 0x40;
// Flag byte of the mouse records. 0x02 is set for moves only and tells the reader whether two
// 4-byte floats or two varints come next.
constexpr std::uint8_t kPadInsteadBit = 0x01;
constexpr std::uint8_t kRawPlaceBit = 0x02;
constexpr std::uint8_t kOtherShipBit = 0x04;
// Mouse places within this many twips are written as whole-number steps from the last one.
constexpr float kMostWholeTwips = 1e9f;

// The bound keeps the later cast to int32 in range and the step between two places within a 32-bit
// varint. NaN and infinities fail the first test and are written raw.
bool Whole(float v) {
  return std::isfinite(v) && std::fabs(v) < kMostWholeTwips && v == std::trunc(v);
}

// Folds the sign into the lowest bit so that small steps either way make short varints: 0, -1, 1,
// -2 become 0, 1, 2, 3. The 64-bit argument leaves room for doubling: the widest step,
// 1,999,999,872, becomes 3,999,999,744, which still fits 32 bits.
std::uint32_t ZigZag(std::int64_t v) {
  return static_cast<std::uint32_t>(v < 0 ? ((-v) << 1) - 1 : v << 1);
}
// Undoes ZigZag: an odd value was negative, so 9 gives -(4) - 1 = -5.
std::int64_t UnZigZag(std::uint32_t v) {
  return (v & 1U) != 0 ? -static_cast<std::int64_t>(v >> 1) - 1 : static_cast<std::int64_t>(v >> 1);
}

void Put8(std::vector<std::uint8_t> &out, std::uint8_t v) { out.push_back(v); }
void Put16(std::vector<std::uint8_t> &out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t> &out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
}
void Put64(std::vector<std::uint8_t> &out, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) {
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
}
void PutF32(std::vector<std::uint8_t> &out, float v) {
  Put32(out, std::bit_cast<std::uint32_t>(v));
}
// Low seven bits first, with the top bit set while more bytes follow: 300 becomes 0xAC 0x02. Zero
// still takes one byte.
void PutVarint(std::vector<std::uint8_t> &out, std::uint32_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<std::uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(v));
}
void PutI16(std::vector<std::uint8_t> &out, std::int16_t v) {
  Put16(out, static_cast<std::uint16_t>(v));
}
} // namespace

// The XOR comes before the multiplication, which is what makes it FNV-1a, and the product wraps
// modulo 2^64. Empty input returns the starting value.
std::uint64_t DataChecksum(const std::vector<std::uint8_t> &bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (std::uint8_t b : bytes) {
    hash = (hash ^ b) * 0x100000001b3ULL;
  }
  return hash;
}

std::string DemoSummary::Text() const {
  // Sixteen hex digits and the terminator; leading zeros are kept so the width never varies.
  char checksumText[17];
  std::snprintf(checksumText, sizeof checksumText, "%016llx",
                static_cast<unsigned long long>(checksum));
  return "ticks " + std::to_string(ticks) + "\nkills " + std::to_string(kills) + "\nlevel " +
         std::to_string(level) + "\nlives " + std::to_string(lives[0]) + " " +
         std::to_string(lives[1]) + "\nchecksum " + checksumText + "\n";
}

// Every field has a fixed width, so a header always takes 6625 bytes, 6513 of them for the 501
// enemies at 13 bytes each. ReadHeader takes the fields in this same order.
void DemoWriter::Header(const DemoHeader &h) {
  bytes_.insert(bytes_.end(), demo::kMagic, demo::kMagic + demo::kMagicSize);
  Put16(bytes_, h.version);
  Put64(bytes_, h.dataChecksum);
  Put32(bytes_, h.dataSize);
  Put32(bytes_, static_cast<std::uint32_t>(h.widthTwips));
  Put32(bytes_, static_cast<std::uint32_t>(h.heightTwips));
  Put32(bytes_, static_cast<std::uint32_t>(h.widthPixels));
  Put32(bytes_, static_cast<std::uint32_t>(h.heightPixels));
  Put8(bytes_,
       static_cast<std::uint8_t>(h.localTwoPlayer | (h.networkGame << 1) | (h.isHost << 2)));
  Put32(bytes_, h.seed);
  PutI16(bytes_, h.buildNumber);
  const DemoCarry &c = h.carry;
  for (const DemoCarry::Player &p : c.players) {
    Put8(bytes_, static_cast<std::uint8_t>(p.Alive | (p.InPlay << 1) | (p.Damaged << 2)));
    PutI16(bytes_, p.Lives);
    PutI16(bytes_, p.RespawnTicks);
  }
  for (const DemoSpritePlace &s : c.sprites) {
    PutF32(bytes_, s.Left);
    PutF32(bytes_, s.Top);
    Put8(bytes_, s.Visible);
  }
  PutF32(bytes_, c.lastMouseX);
  Put32(bytes_, static_cast<std::uint32_t>(c.lastMouseY));
  PutI16(bytes_, c.soundBusyMs);
  Put8(bytes_, c.spawnEnabled);
  PutI16(bytes_, c.killCount);
  Put8(bytes_, c.tripleShot);
  PutI16(bytes_, c.typeCount);
  PutI16(bytes_, c.minType);
  PutI16(bytes_, c.maxType);
  Put8(bytes_, c.enemiesFire);
  for (const DemoCarry::Enemy &e : c.enemies) {
    PutI16(bytes_, e.Type);
    PutI16(bytes_, e.HitPoints);
    PutI16(bytes_, e.Speed);
    PutI16(bytes_, e.ExplosionTicks);
    Put8(bytes_, static_cast<std::uint8_t>(e.Active | (e.Exploding << 1) | (e.Gone << 2)));
    PutI16(bytes_, e.spriteFamily);
    PutI16(bytes_, e.spriteInstance);
  }
}

void DemoWriter::Record(const DemoRecord &r) {
  Put8(bytes_, static_cast<std::uint8_t>(r.tag));
  switch (r.tag) {
  case Tag::Keys: {
    // The second byte is left out while keys[1] is zero; the reader then takes it as 0.
    const bool second = r.held.keys[1] != 0;
    Put8(bytes_, static_cast<std::uint8_t>((r.held.keys[0] & kKeysMask) |
                                           (r.held.padDrivesPlayer1 ? kPadDrivesBit : 0) |
                                           (second ? kPlayer1Bit : 0)));
    if (second) {
      Put8(bytes_, r.held.keys[1] & kKeysMask);
    }
    break;
  }
  case Tag::Check:
    Put16(bytes_, r.check);
    break;
  case Tag::MouseMove: {
    const float x = r.input.x;
    const float y = r.input.y;
    // One fractional or oversized coordinate sends both as floats. The last whole place stays as
    // it was, so after 100, 100.5 and 102 the last step is 2, counted from 100.
    const bool raw = !Whole(x) || !Whole(y);
    Put8(bytes_, static_cast<std::uint8_t>((r.input.padInstead ? kPadInsteadBit : 0) |
                                           (r.input.otherShip ? kOtherShipBit : 0) |
                                           (raw ? kRawPlaceBit : 0)));
    if (raw) {
      PutF32(bytes_, x);
      PutF32(bytes_, y);
    } else {
      const auto xi = static_cast<std::int32_t>(x);
      const auto yi = static_cast<std::int32_t>(y);
      // From (1200, 900) to (1195, 900) the steps -5 and 0 become 9 and 0, one byte each.
      PutVarint(bytes_, ZigZag(std::int64_t{xi} - lastX_));
      PutVarint(bytes_, ZigZag(std::int64_t{yi} - lastY_));
      lastX_ = xi;
      lastY_ = yi;
    }
    break;
  }
  case Tag::MouseDown:
    Put8(bytes_, static_cast<std::uint8_t>((r.input.padInstead ? kPadInsteadBit : 0) |
                                           (r.input.otherShip ? kOtherShipBit : 0)));
    break;
  case Tag::KeyDown:
  case Tag::BannerKey:
    // Read accepts codes from 0 to 65535 only; any other value would end the demo at this record.
    PutVarint(bytes_, static_cast<std::uint32_t>(r.input.code));
    break;
  case Tag::LinkLine:
    // The length goes first because a line may hold any byte. Read refuses one longer than
    // kMostLineBytes.
    PutVarint(bytes_, static_cast<std::uint32_t>(r.input.line.size()));
    bytes_.insert(bytes_.end(), r.input.line.begin(), r.input.line.end());
    break;
  case Tag::Summary:
    Put32(bytes_, r.summary.ticks);
    Put32(bytes_, r.summary.kills);
    PutI16(bytes_, r.summary.level);
    PutI16(bytes_, r.summary.lives[0]);
    PutI16(bytes_, r.summary.lives[1]);
    Put64(bytes_, r.summary.checksum);
    break;
  // For these the tag byte is the whole record.
  case Tag::Tick:
  case Tag::BannerEnd:
  case Tag::PeerArrived:
  case Tag::LinkFailed:
  case Tag::BoxClosed:
    break;
  }
}

// Any refusal leaves refusal_ set, and Read then returns nothing. The size test must precede
// memcmp, which needs all eight bytes.
DemoReader::DemoReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
  if (bytes_.size() < demo::kMagicSize ||
      std::memcmp(bytes_.data(), demo::kMagic, demo::kMagicSize) != 0) {
    refusal_ = Refusal::NotADemo;
    return;
  }
  at_ = demo::kMagicSize;
  if (!U16(header_.version)) {
    refusal_ = Refusal::Truncated;
    return;
  }
  // Judged before the rest of the header is read, so a higher version is reported as Newer even
  // when the file is cut short.
  if (header_.version > demo::kVersion || header_.version == 0) {
    refusal_ = header_.version == 0 ? Refusal::NotADemo : Refusal::Newer;
    return;
  }
  if (!ReadHeader()) {
    refusal_ = Refusal::Truncated;
    return;
  }
  // Only the menus' three games: two at one computer, or a network game's host or client.
  const DemoHeader &h = header_;
  // Refuses mode bytes 3 and 7, which claim both kinds of game, and 4 and 5, a host without a
  // network game.
  if ((h.localTwoPlayer && h.networkGame) || (h.isHost && !h.networkGame)) {
    refusal_ = Refusal::Damaged;
  }
}

// Stops at the first field that runs past the end; the header may then be partly filled, and the
// constructor refuses it as Truncated.
bool DemoReader::ReadHeader() {
  DemoHeader &h = header_;
  std::uint32_t w = 0, hgt = 0, wp = 0, hp = 0;
  std::uint8_t mode = 0;
  if (!U64(h.dataChecksum) || !U32(h.dataSize) || !U32(w) || !U32(hgt) || !U32(wp) || !U32(hp) ||
      !Byte(mode) || !U32(h.seed) || !I16(h.buildNumber)) {
    return false;
  }
  h.widthTwips = static_cast<std::int32_t>(w);
  h.heightTwips = static_cast<std::int32_t>(hgt);
  h.widthPixels = static_cast<std::int32_t>(wp);
  h.heightPixels = static_cast<std::int32_t>(hp);
  h.localTwoPlayer = (mode & 1U) != 0;
  h.networkGame = (mode & 2U) != 0;
  h.isHost = (mode & 4U) != 0;
  DemoCarry &c = h.carry;
  for (DemoCarry::Player &p : c.players) {
    std::uint8_t flags = 0;
    if (!Byte(flags) || !I16(p.Lives) || !I16(p.RespawnTicks)) {
      return false;
    }
    p.Alive = (flags & 1U) != 0;
    p.InPlay = (flags & 2U) != 0;
    p.Damaged = (flags & 4U) != 0;
  }
  for (DemoSpritePlace &s : c.sprites) {
    if (!F32(s.Left) || !F32(s.Top) || !Flag(s.Visible)) {
      return false;
    }
  }
  std::uint32_t lastY = 0;
  if (!F32(c.lastMouseX) || !U32(lastY) || !I16(c.soundBusyMs) || !Flag(c.spawnEnabled) ||
      !I16(c.killCount) || !Flag(c.tripleShot) || !I16(c.typeCount) || !I16(c.minType) ||
      !I16(c.maxType) || !Flag(c.enemiesFire)) {
    return false;
  }
  c.lastMouseY = static_cast<std::int32_t>(lastY);
  for (DemoCarry::Enemy &e : c.enemies) {
    std::uint8_t flags = 0;
    if (!I16(e.Type) || !I16(e.HitPoints) || !I16(e.Speed) || !I16(e.ExplosionTicks) ||
        !Byte(flags) || !I16(e.spriteFamily) || !I16(e.spriteInstance)) {
      return false;
    }
    e.Active = (flags & 1U) != 0;
    e.Exploding = (flags & 2U) != 0;
    e.Gone = (flags & 4U) != 0;
  }
  return true;
}

// Caches the record because Read moves at_ and the last mouse place, so decoding again would not
// give the same record. After a peek, Offset already lies past that record. The reference shows
// the member, which Next empties of its contents.
const std::optional<DemoRecord> &DemoReader::Peek() {
  if (!peeked_) {
    peek_ = Read();
    peeked_ = true;
  }
  return peek_;
}

std::optional<DemoRecord> DemoReader::Next() {
  Peek();
  // Clearing the flag makes the next Peek decode afresh instead of handing out the moved-from
  // record.
  peeked_ = false;
  return std::move(peek_);
}

std::optional<DemoRecord> DemoReader::Read() {
  if (refusal_ != Refusal::None || broken_ || at_ >= bytes_.size()) {
    return std::nullopt;
  }
  const std::size_t start = at_;
  DemoRecord r;
  std::uint8_t tag = 0;
  Byte(tag);
  bool whole = true;
  // The tag can hold any byte value; one that matches no case ends in default and breaks the demo.
  r.tag = static_cast<Tag>(tag);
  switch (r.tag) {
  case Tag::Keys: {
    std::uint8_t first = 0, second = 0;
    whole = Byte(first);
    if (whole && (first & kPlayer1Bit) != 0) {
      whole = Byte(second);
    }
    r.held.keys[0] = first & kKeysMask;
    r.held.keys[1] = second & kKeysMask;
    r.held.padDrivesPlayer1 = (first & kPadDrivesBit) != 0;
    break;
  }
  case Tag::Check:
    whole = U16(r.check);
    break;
  case Tag::MouseMove: {
    r.input.kind = DemoInput::Kind::MouseMove;
    std::uint8_t flags = 0;
    whole = Byte(flags);
    r.input.padInstead = (flags & kPadInsteadBit) != 0;
    r.input.otherShip = (flags & kOtherShipBit) != 0;
    if (!whole) {
      break;
    }
    if ((flags & kRawPlaceBit) != 0) {
      // As in the writer, a raw place does not touch lastX_ and lastY_, or every later step would
      // be off.
      whole = F32(r.input.x) && F32(r.input.y);
    } else {
      std::uint32_t dx = 0, dy = 0;
      whole = Varint(dx) && Varint(dy);
      // Summed in 64 bits, since a damaged step of about 2^31 added to a place near 1e9 would
      // overflow 32 bits.
      const std::int64_t x = lastX_ + UnZigZag(dx);
      const std::int64_t y = lastY_ + UnZigZag(dy);
      // A step that leaves the range of whole places is not one the writer makes.
      if (whole && (std::llabs(x) >= static_cast<std::int64_t>(kMostWholeTwips) ||
                    std::llabs(y) >= static_cast<std::int64_t>(kMostWholeTwips))) {
        whole = false;
      }
      if (whole) {
        lastX_ = static_cast<std::int32_t>(x);
        lastY_ = static_cast<std::int32_t>(y);
        r.input.x = static_cast<float>(lastX_);
        r.input.y = static_cast<float>(lastY_);
      }
    }
    break;
  }
  case Tag::MouseDown: {
    r.input.kind = DemoInput::Kind::MouseDown;
    std::uint8_t flags = 0;
    whole = Byte(flags);
    r.input.padInstead = (flags & kPadInsteadBit) != 0;
    r.input.otherShip = (flags & kOtherShipBit) != 0;
    break;
  }
  case Tag::KeyDown:
  case Tag::BannerKey: {
    r.input.kind = r.tag == Tag::KeyDown ? DemoInput::Kind::KeyDown : DemoInput::Kind::BannerKey;
    std::uint32_t code = 0;
    whole = Varint(code) && code <= 0xffff;
    r.input.code = static_cast<int>(code);
    break;
  }
  case Tag::LinkLine: {
    r.input.kind = DemoInput::Kind::LinkLine;
    std::uint32_t size = 0;
    // The size is held against the bytes left before any iterator is formed. at_ never passes the
    // end, so the subtraction cannot wrap.
    whole = Varint(size) && size <= demo::kMostLineBytes && size <= bytes_.size() - at_;
    if (whole) {
      r.input.line.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                          bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + size));
      at_ += size;
    }
    break;
  }
  case Tag::Summary:
    // A summary does not stop the reader; records after it are still read.
    whole = U32(r.summary.ticks) && U32(r.summary.kills) && I16(r.summary.level) &&
            I16(r.summary.lives[0]) && I16(r.summary.lives[1]) && U64(r.summary.checksum);
    break;
  case Tag::Tick:
  case Tag::BannerEnd:
  case Tag::PeerArrived:
  case Tag::LinkFailed:
  case Tag::BoxClosed:
    break;
  default:
    whole = false;
  }
  if (!whole) {
    // Goes back to the tag of the bad record so that Offset points at it. broken_ is never
    // cleared, so every later Read returns nothing.
    at_ = start;
    broken_ = true;
    return std::nullopt;
  }
  return r;
}

// All the fixed-width readers and Varint come down to this bounds check. A failure in the middle
// of a value leaves at_ after the bytes already taken, which is why Read restores it.
bool DemoReader::Byte(std::uint8_t &v) {
  if (at_ >= bytes_.size()) {
    return false;
  }
  v = bytes_[at_++];
  return true;
}

bool DemoReader::U16(std::uint16_t &v) {
  std::uint8_t a = 0, b = 0;
  if (!Byte(a) || !Byte(b)) {
    return false;
  }
  v = static_cast<std::uint16_t>(a | (b << 8));
  return true;
}

bool DemoReader::U32(std::uint32_t &v) {
  std::uint16_t a = 0, b = 0;
  if (!U16(a) || !U16(b)) {
    return false;
  }
  // Widened before the shift: a uint16_t would promote to int, and a high half of 0x8000 or more
  // would reach its sign bit.
  v = a | (static_cast<std::uint32_t>(b) << 16);
  return true;
}

bool DemoReader::U64(std::uint64_t &v) {
  std::uint32_t a = 0, b = 0;
  if (!U32(a) || !U32(b)) {
    return false;
  }
  // Without the cast this would shift a 32-bit value by 32, which is undefined.
  v = a | (static_cast<std::uint64_t>(b) << 32);
  return true;
}

bool DemoReader::I16(std::int16_t &v) {
  std::uint16_t u = 0;
  if (!U16(u)) {
    return false;
  }
  v = static_cast<std::int16_t>(u);
  return true;
}

bool DemoReader::F32(float &v) {
  std::uint32_t u = 0;
  if (!U32(u)) {
    return false;
  }
  v = std::bit_cast<float>(u);
  return true;
}

// Any nonzero byte counts as true, not just the 1 the writer puts.
bool DemoReader::Flag(bool &v) {
  std::uint8_t b = 0;
  if (!Byte(b)) {
    return false;
  }
  v = b != 0;
  return true;
}

// Seven bits a byte, lowest first, at most five bytes for 32 bits.
bool DemoReader::Varint(std::uint32_t &v) {
  v = 0;
  for (int i = 0; i < 5; ++i) {
    std::uint8_t b = 0;
    if (!Byte(b)) {
      return false;
    }
    // Four bytes give 28 bits, so the fifth may add only four. This also refuses a fifth byte that
    // asks for a sixth; the largest value is FF FF FF FF 0F.
    if (i == 4 && b > 0x0f) {
      return false;
    }
    v |= static_cast<std::uint32_t>(b & 0x7f) << (7 * i);
    if ((b & 0x80) == 0) {
      return true;
    }
  }
  return false;
}

} // namespace brakmoor
