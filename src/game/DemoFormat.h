#pragma once

#include "game/DemoTap.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brakmoor {

// The demo file: a header that says what the game was played on and where it started from, then
// the inputs in the order the program handled them, one record each (docs/demos.md).
namespace demo {
inline constexpr char kMagic[] = "BRAKDEMO"; // eight bytes, no terminator in the file
inline constexpr std::size_t kMagicSize = 8;
inline constexpr std::uint16_t kVersion = 1;
// The longest link line a record may hold: the link's own bound.
inline constexpr std::size_t kMostLineBytes = 64 * 1024 + 1;

enum class Tag : std::uint8_t {
  Tick = 1,
  Keys = 2,
  Check = 3,
  MouseMove = 4,
  MouseDown = 5,
  KeyDown = 6,
  BannerKey = 7,
  BannerEnd = 8,
  LinkLine = 9,
  PeerArrived = 10,
  LinkFailed = 11,
  BoxClosed = 12,
  Summary = 13,
};
} // namespace demo

// A fixed sprite's place: the ships and their explosions keep theirs from one game to the next.
struct DemoSpritePlace {
  float Left = 0;
  float Top = 0;
  bool Visible = false;
};

// What a game starts from beyond what its start resets: the players, the ships' places, the
// mouse's last place, the sound gate, the level's flags, the spawn rules and the enemy table as
// the last game left them.
struct DemoCarry {
  // Enemies: 501 of them, each as the table holds it (its sprite as family and instance).
  static constexpr int kEnemies = 501;
  struct Enemy {
    std::int16_t Type = 0;
    std::int16_t HitPoints = 0;
    std::int16_t Speed = 0;
    std::int16_t ExplosionTicks = 0;
    bool Active = false;
    bool Exploding = false;
    bool Gone = false;
    std::int16_t spriteFamily = -1;
    std::int16_t spriteInstance = 0;
  };
  std::array<Enemy, kEnemies> enemies{};
  struct Player {
    bool Alive = false;
    bool InPlay = false;
    bool Damaged = false;
    std::int16_t Lives = 0;
    std::int16_t RespawnTicks = 0;
  };
  std::array<Player, 2> players{};
  std::array<DemoSpritePlace, 4> sprites{}; // unit0, unit1, plExpl 0, plExpl 1
  float lastMouseX = 0;
  std::int32_t lastMouseY = 0;
  std::int16_t soundBusyMs = 0;
  bool spawnEnabled = false;
  std::int16_t killCount = 0;
  bool tripleShot = false;
  std::int16_t typeCount = 0;
  std::int16_t minType = 0;
  std::int16_t maxType = 0;
  bool enemiesFire = false;
};

struct DemoHeader {
  std::uint16_t version = demo::kVersion;
  std::uint64_t dataChecksum = 0; // of arcade.dat's bytes
  std::uint32_t dataSize = 0;
  std::int32_t widthTwips = 0;
  std::int32_t heightTwips = 0;
  std::int32_t widthPixels = 0;
  std::int32_t heightPixels = 0;
  bool localTwoPlayer = false;
  bool networkGame = false;
  bool isHost = false;
  std::uint32_t seed = 0;
  std::int16_t buildNumber = 0;
  DemoCarry carry;
};

// What a game came to: written at its end, and printed by a verification.
struct DemoSummary {
  std::uint32_t ticks = 0;
  std::uint32_t kills = 0;
  std::int16_t level = 0;
  std::int16_t lives[2] = {0, 0};
  std::uint64_t checksum = 0;
  std::string Text() const;
  bool operator==(const DemoSummary &) const = default;
};

struct DemoRecord {
  demo::Tag tag = demo::Tag::Tick;
  DemoInput input;         // MouseMove, MouseDown, KeyDown, BannerKey, LinkLine
  HeldKeys held;           // Keys
  std::uint16_t check = 0; // Check: the low bits of the state checksum after the tick
  DemoSummary summary;     // Summary
};

// FNV-1a, 64 bits, over a file's bytes.
std::uint64_t DataChecksum(const std::vector<std::uint8_t> &bytes);

// Appends a demo to a byte buffer: the header once, then the records.
class DemoWriter {
public:
  void Header(const DemoHeader &header);
  void Record(const DemoRecord &record);
  std::vector<std::uint8_t> &Bytes() { return bytes_; }

private:
  std::vector<std::uint8_t> bytes_;
  std::int32_t lastX_ = 0;
  std::int32_t lastY_ = 0;
};

// Reads a demo from its bytes. A header that does not fit is refused, with the reason; the
// records are read up to the last whole one, and a record that cannot be read ends them.
class DemoReader {
public:
  enum class Refusal { None, NotADemo, Newer, Truncated, Damaged };
  explicit DemoReader(std::vector<std::uint8_t> bytes);

  Refusal Refused() const { return refusal_; }
  const DemoHeader &Header() const { return header_; }
  // The next record; nothing at the end or at a record that cannot be read (Broken says which).
  std::optional<DemoRecord> Next();
  // The next record without moving on.
  const std::optional<DemoRecord> &Peek();
  bool Broken() const { return broken_; }
  std::size_t Offset() const { return at_; }

private:
  std::optional<DemoRecord> Read();
  bool Byte(std::uint8_t &v);
  bool U16(std::uint16_t &v);
  bool U32(std::uint32_t &v);
  bool U64(std::uint64_t &v);
  bool I16(std::int16_t &v);
  bool F32(float &v);
  bool Varint(std::uint32_t &v);
  bool Flag(bool &v);
  bool ReadHeader();

  std::vector<std::uint8_t> bytes_;
  std::size_t at_ = 0;
  Refusal refusal_ = Refusal::None;
  DemoHeader header_;
  bool broken_ = false;
  bool peeked_ = false;
  std::optional<DemoRecord> peek_;
  std::int32_t lastX_ = 0;
  std::int32_t lastY_ = 0;
};

} // namespace brakmoor
