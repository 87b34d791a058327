#pragma once

#include "app/DemoVerify.h"
#include "game/StateChecksum.h"
#include "platform/DemoStore.h"
#include "support/TestProgram.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace brakmoor::test {

// Demo files in memory: the named ones by path, the recent games in the order they were made,
// the oldest beyond the kept number dropped.
class MemoryDemoStore : public DemoStore {
public:
  using Bytes = std::vector<std::uint8_t>;
  std::unique_ptr<DemoSink> Create(const std::string &path) override { return Sink(named[path]); }
  std::unique_ptr<DemoSink> CreateRecent(int keep) override {
    recent.push_back(std::make_shared<Bytes>());
    while (static_cast<int>(recent.size()) > keep) {
      recent.erase(recent.begin());
    }
    return std::make_unique<SharedSink>(recent.back());
  }
  std::optional<Bytes> Read(const std::string &path) override {
    auto it = named.find(path);
    if (it == named.end()) {
      return std::nullopt;
    }
    return *it->second;
  }
  Bytes Latest() const { return recent.empty() ? Bytes{} : *recent.back(); }

  std::map<std::string, std::shared_ptr<Bytes>> named;
  std::vector<std::shared_ptr<Bytes>> recent;

private:
  struct SharedSink : DemoSink {
    explicit SharedSink(std::shared_ptr<Bytes> to) : bytes(std::move(to)) {}
    void Write(const Bytes &more) override {
      bytes->insert(bytes->end(), more.begin(), more.end());
    }
    std::shared_ptr<Bytes> bytes;
  };
  std::unique_ptr<DemoSink> Sink(std::shared_ptr<Bytes> &slot) {
    slot = std::make_shared<Bytes>();
    return std::make_unique<SharedSink>(slot);
  }
};

inline std::vector<std::uint8_t> ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The live game's summary as the rules hold it now, and the kills counted by the caller.
inline DemoSummary LiveSummary(TestProgram &t, std::uint32_t ticks, std::uint32_t kills) {
  DemoSummary s;
  s.ticks = ticks;
  s.kills = kills;
  s.level = static_cast<std::int16_t>(t.state().CurrentLevel.Get());
  s.lives[0] = static_cast<std::int16_t>(t.state().Players[0].Lives.Get());
  s.lives[1] = static_cast<std::int16_t>(t.state().Players[1].Lives.Get());
  s.checksum = StateChecksum(t.state(), t.sprites(), t.program.sound, t.program.chatter);
  return s;
}

// Counts a game's ticks and kills from outside the demos: every tick the game's timer runs, and
// the rises of the level's kill count after each.
struct LiveCount {
  explicit LiveCount(TestProgram &program) : t(program), before(t.program.game.tickEnded) {
    t.program.game.tickEnded = [this] {
      if (before) {
        before();
      }
      ++ticks;
      Count();
    };
  }
  ~LiveCount() { t.program.game.tickEnded = before; }
  LiveCount(const LiveCount &) = delete;
  LiveCount &operator=(const LiveCount &) = delete;
  void Count() {
    const int now = t.state().LevelState.KillCount;
    if (now > lastKills) {
      kills += static_cast<std::uint32_t>(now - lastKills);
    }
    lastKills = now;
  }
  DemoSummary Summary() { return LiveSummary(t, ticks, kills); }
  TestProgram &t;
  std::function<void()> before;
  std::uint32_t ticks = 0;
  std::uint32_t kills = 0;
  int lastKills = 0;
};

} // namespace brakmoor::test
