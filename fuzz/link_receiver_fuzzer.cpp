// Feeds arbitrary bytes, cut into arrivals at points the input chooses, to the link of a running
// network game on the client, with game ticks between the arrivals. Whatever the peer sends, the
// game keeps its tables and its ships' places within range.
#include "game/Sprites.h"
#include "support/TestProgram.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace brakmoor;

struct Harness {
  test::TestProgram t;
  Harness() { t.Load(); }
  // A client in play: joined, and started by the host's START.
  void EnsureGame() {
    if (t.program.link.sckNet().State() == TcpSocket::kConnected) {
      return;
    }
    t.sim.timers.Advance(5000); // let an error banner run out
    t.state().GameMode = {false, true, false};
    t.program.game.StartGame("host.test");
    t.sckNet().state = TcpSocket::kConnected;
    t.sckNet().Deliver("START\r");
  }
  void Check() {
    const GameState &s = t.state();
    if (s.EnemyCount < 0 || s.EnemyCount > kLastEnemy) {
      __builtin_trap();
    }
    for (int k = 0; k < kPlayerCount; ++k) {
      const Sprite &ship = t.sprites().Get(UnitSprite(k));
      if (!(ship.Left >= -32768 && ship.Left <= 32767 && ship.Top >= -32768 && ship.Top <= 32767)) {
        __builtin_trap();
      }
    }
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static Harness h;
  h.EnsureGame();
  // The first byte says how many cuts follow (0 to 7), each one byte: where the next arrival ends,
  // as a share of what is left.
  std::size_t at = 0;
  const std::size_t cuts = size > 0 ? data[at++] % 8 : 0;
  std::vector<std::uint8_t> shares;
  for (std::size_t i = 0; i < cuts && at < size; ++i) {
    shares.push_back(data[at++]);
  }
  std::string rest(reinterpret_cast<const char *>(data + at), size - at);
  for (std::uint8_t share : shares) {
    const std::size_t n = rest.size() * share / 255;
    h.t.sckNet().Deliver(rest.substr(0, n));
    rest.erase(0, n);
    h.t.sim.timers.Advance(50);
    h.Check();
    h.EnsureGame();
  }
  h.t.sckNet().Deliver(rest);
  h.t.sim.timers.Advance(50);
  h.Check();
  return 0;
}
