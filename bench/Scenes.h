#pragma once

#include "app/Program.h"
#include "common/Rounding.h"
#include "game/Sprites.h"
#include "platform/sim/SimPlatform.h"
#include "support/TestProgram.h"

#include <memory>

namespace brakmoor::bench {

// A program on fake seams with a 1920 x 1080 screen, running a game whose scene a benchmark
// lays out: ships, live enemies and shots in flight, all seeded.
inline std::vector<std::uint8_t> BenchDataFile() {
  std::vector<std::uint8_t> data{'M', 'X', 'G', 'A', 'M', 'E', ' '};
  data.resize(31, 0);
  data[7] = 24; // level table at 24: level 1 reads past the end, no instructions
  return data;
}

struct Bench : test::TestProgram {
  Bench() : TestProgram(BenchDataFile()) {
    sim.screen = sim::FakeScreen(1920, 1080);
    Load();
  }
};

struct SceneShape {
  bool twoPlayers;
  bool tripleShot;
  int liveEnemies;
  int shotsInFlight;
};

inline constexpr SceneShape kTypical{false, false, 12, 100};
inline constexpr SceneShape kHeavy{true, true, 40, 2000};
inline constexpr SceneShape kWorst{false, false, 500, 16001};

// Lays out a scene: enemies of every type spread over the lower screen, shots of every kind
// spread over the screen, player 0 firing (Space held). Seeded, so every run is the same.
inline void LayOut(Bench &b, const SceneShape &shape, std::uint32_t seed = 7) {
  Program &p = b.program;
  GameState &s = p.state;
  s.GameMode = {shape.twoPlayers, false, false};
  p.game.StartGame("");
  p.game.ClearLevel();
  p.random.Seed(seed);
  s.LevelState.SpawnEnabled = false;
  s.LevelState.TripleShot = shape.tripleShot;
  s.SpawnRules.EnemiesFire = true;
  s.Players[0].Lives = 5;
  s.Players[1].Lives = 5;
  const float W = p.W();
  const float H = p.H();
  s.FirstLiveEnemy = 1;
  s.EnemyCount = 0;
  for (int i = 0; i < shape.liveEnemies; ++i) {
    s.EnemyCount += 1;
    EnemyRec &e = s.Enemies[s.EnemyCount];
    e.Type = static_cast<int>(p.random.Rnd() * 5);
    e.HitPoints = 1000; // nobody dies: the scene stays the same from tick to tick
    e.Speed = 80;
    e.Active = true;
    e.Gone = false;
    e.Exploding = false;
    p.enemies.AttachEnemySprite(s.EnemyCount);
    Sprite &sprite = p.sprites.Edit(e.Sprite);
    sprite.Left = p.random.Rnd() * (W - 1600);
    sprite.Top = H * 0.35f + p.random.Rnd() * H * 0.6f;
    sprite.Visible = true;
  }
  for (int i = 0; i < shape.shotsInFlight; ++i) {
    const float x = p.random.Rnd() * (W - 200);
    const float y = 1200 + p.random.Rnd() * (H - 2400);
    if (i % 3 == 0 && shape.liveEnemies > 0) {
      p.enemies.LaunchEnemyShot(1 + i % shape.liveEnemies, RoundToInt16(x), RoundToInt16(y));
    } else {
      p.players.LaunchPlayerLaser(0, RoundToInt16(x), RoundToInt16(y));
    }
  }
  p.sprites.Edit(UnitSprite(0)).Left = W / 3;
  p.sprites.Edit(UnitSprite(0)).Top = 300;
  if (shape.twoPlayers) {
    p.sprites.Edit(UnitSprite(1)).Left = W * 2 / 3;
    p.sprites.Edit(UnitSprite(1)).Top = 300;
  }
  b.sim.keyboard.down = {Keyboard::Key::Space};
}

} // namespace brakmoor::bench
