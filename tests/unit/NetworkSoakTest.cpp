// An hour of network games on virtual time: host and client, each steered by seeded random keys,
// joined by fake sockets; every five minutes the host leaves and a new game starts. Nothing may
// crash, each link must hold until its host leaves, and no table, sprite family or buffer may
// grow past what the game's own limits allow.
#include "game/Sprites.h"
#include "support/ProgramPair.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <random>

namespace brakmoor {
namespace {

using test::TestProgram;

// Thirty levels, each with enemy fire and every other one with triple shot; three kills finish
// a level, so the hour sees many level changes on both sides.
std::vector<std::uint8_t> QuickCampaign() {
  std::vector<std::vector<InstructionRec>> levels;
  for (int level = 1; level <= 30; ++level) {
    levels.push_back({test::Start(format::kVarEnemiesFire, 1),
                      test::Start(format::kVarTripleShot, level % 2),
                      test::OnKill(3, format::kOpNextLevel)});
  }
  return test::DataFile(levels);
}

// Every sprite that exists, in all families.
int SpriteCount(const SpriteWorld &world) {
  int count = 0;
  for (int f = 0; f < world.FamilyCount(); ++f) {
    count += world.InstanceCount(f);
  }
  return count;
}

// The process's resident memory, in bytes.
long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * 4096;
}

TEST(NetworkSoak, AnHourOfRandomPlayKeepsTheLinkAndEveryTableInBounds) {
  test::ProgramPair pair(QuickCampaign());
  TestProgram &host = pair.host;
  TestProgram &client = pair.client;
  sim::FakeNetwork &net = pair.net;
  const auto startGame = [&] {
    host.program.network.CreateClicked();
    client.program.network.ConnectClicked("127.0.0.1");
    net.Pump();
  };
  startGame();
  ASSERT_TRUE(client.program.game.Running());
  constexpr int kTicksPerGame = 5 * 60 * 1000 / 50;
  int games = 1;
  int mostLevel = 1;
  int kills = 0;

  // The most sprites a game can hold: a shot per projectile slot, an enemy and an explosion per
  // enemy entry, the ships and their explosions.
  const int mostSprites = kProjectileSlots + 2 * kEnemyTableSize + 2 * kPlayerCount;
  std::mt19937 keys(20261214);
  const Keyboard::Key all[] = {Keyboard::Key::Space, Keyboard::Key::Left, Keyboard::Key::Right,
                               Keyboard::Key::Up, Keyboard::Key::Down};
  const auto press = [&](TestProgram &side) {
    side.sim.keyboard.down.clear();
    for (Keyboard::Key key : all) {
      if (keys() % 3 == 0) {
        side.sim.keyboard.down.insert(key);
      }
    }
  };

  constexpr int kTicksPerHour = 60 * 60 * 1000 / 50;
  int mostSeen = 0;
  int clientEnemies = 0;
  // Enemies that entered the client's screen in the hour's last minute, in a level after the first.
  int lateEnemiesShown = 0;
  [[maybe_unused]] long residentAfterAQuarter = 0; // not read under the sanitizers
  for (int tick = 0; tick < kTicksPerHour; ++tick) {
    if (tick % 10 == 0) {
      press(host);
      press(client);
    }
    const int clientCountBefore = client.state().EnemyCount;
    host.sim.timers.Advance(50);
    client.sim.timers.Advance(50);
    net.Pump();
    if (tick >= kTicksPerHour - 1200 && client.state().CurrentLevel > 1) {
      const GameState &c = client.state();
      for (int j = clientCountBefore + 1; j <= c.EnemyCount; ++j) {
        if (c.Enemies[j].Active && client.sprites().Get(c.Enemies[j].Sprite).Visible) {
          ++lateEnemiesShown;
        }
      }
    }
    mostLevel = std::max(mostLevel, static_cast<int>(client.state().CurrentLevel));
    kills = std::max(kills, static_cast<int>(host.state().LevelState.KillCount));
    if (tick % kTicksPerGame == kTicksPerGame - 1) {
      // The link held for the whole game; then the host leaves and the client sees the banner.
      ASSERT_EQ(host.program.link.sckNet().State(), TcpSocket::kConnected) << "game " << games;
      ASSERT_EQ(client.program.link.sckNet().State(), TcpSocket::kConnected) << "game " << games;
      ASSERT_FALSE(client.errorBanner.visible) << "game " << games;
      host.program.game.KeyDown(kKeyEsc);
      net.Pump();
      ASSERT_TRUE(client.errorBanner.visible);
      host.sim.timers.Advance(5000);
      client.sim.timers.Advance(5000);
      startGame();
      ASSERT_TRUE(client.program.game.Running()) << "game " << games + 1;
      ++games;
    }
    if (tick % 1200 == 0) { // once a simulated minute
      for (TestProgram *side : {&host, &client}) {
        const int sprites = SpriteCount(side->sprites());
        mostSeen = std::max(mostSeen, sprites);
        ASSERT_LE(sprites, mostSprites) << "minute " << tick / 1200;
        ASSERT_LE(side->state().EnemyCount, kLastEnemy);
        // What the fakes record of the traffic is the test's, not the game's: let it go.
        side->sckNet().sent.clear();
      }
      clientEnemies = std::max(clientEnemies, static_cast<int>(client.state().EnemyCount));
      if (tick == 15 * 1200) {
        residentAfterAQuarter = ResidentBytes();
      }
    }
  }
#ifndef __SANITIZE_ADDRESS__ // the sanitizer's quarantine holds freed memory on purpose
  EXPECT_LT(ResidentBytes() - residentAfterAQuarter, 16L << 20)
      << "memory grew over the last three quarters of the hour";
#endif
  EXPECT_EQ(games, 13) << "twelve games of five minutes, and the next one started";
  EXPECT_GT(clientEnemies, 0) << "the host's enemies reached the client";
  EXPECT_GT(lateEnemiesShown, 0) << "the client still shows new enemies in the last minute";
  EXPECT_GT(mostLevel, 2) << "levels changed on the client";
  EXPECT_GT(kills, 0);
  std::cout << games << " games, most sprites at once " << mostSeen << ", highest level "
            << mostLevel << "\n";
}

} // namespace
} // namespace brakmoor
