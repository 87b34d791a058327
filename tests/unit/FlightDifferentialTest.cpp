// The program's projectile pass against the rules written out literally (support/LiteralFlight.h):
// two programs lay out the same seeded random scene, one runs its own pass and the other the
// literal one, tick by tick, and after every tick the two must agree on every field of the game
// state, every sprite (place, size, visibility, drawing order: explosions are made in the order
// of the kills), the generator's next draws, the sounds played, the message boxes shown with the
// enemies' hit points at each (the order of kills and hits) and the lines sent on the link.
//
// Scenes hold enemies and ships of boxes that are no number, endless, negative or huge; full
// laps of 16001 launches; kill triggers that change the level, the kill count, lives, spawning
// and triple shot; and message boxes behind which the other computer's lines (CREATE, SETLEVEL,
// the ship's moves and lasers, its death) are handled while they are open.
//
// That the comparison can fail is shown by running the literal pass one enemy short at the end
// of the live range: the test asserts that this deliberate fault is caught.
#include "data/DataFormat.h"
#include "game/Sprites.h"
#include "net/LinkText.h"
#include "support/LiteralFlight.h"
#include "support/TestProgram.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <sstream>

namespace brakmoor {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// What a scene may hold.
struct Shape {
  const char *name;
  GameModeRec mode;
  int mostEnemies;
  int mostShots;
  bool oddBoxes; // enemies and ships of boxes no rule makes
  bool lap;      // a full lap of launches before the first tick
};

// A game in play, laid out from a seed; the same seed gives the same scene.
struct Side {
  test::TestProgram t;
  Random rnd;
  std::vector<std::string> boxes; // each message box with the enemies' hit points at the time

  Side(const Shape &shape, std::uint32_t seed) : rnd(seed) {
    t.sim.screen = sim::FakeScreen(1920, 1080);
    t.Load();
    GameState &s = t.state();
    s.GameMode = shape.mode;
    const bool client = shape.mode.NetworkGame;
    t.program.game.StartGame(client ? "host.test" : "");
    if (client) {
      t.sckNet().state = TcpSocket::kConnected;
      t.sckNet().Deliver(link::StartLine());
    } else {
      t.program.game.ClearLevel();
      s.EnemyCount = 0;
      s.FirstLiveEnemy = 1;
    }
    s.LevelState.SpawnEnabled = false;
    s.Players[0].Lives = 3;
    s.Players[1].Lives = 3;
    LayOut(shape);
    t.sim.messageBox.onShow = [this, client](const std::string &text) {
      std::ostringstream seen;
      seen << text << ":";
      for (int i = 0; i <= kLastEnemy; ++i) {
        seen << " " << t.state().Enemies[i].HitPoints.Get();
      }
      boxes.push_back(seen.str());
      if (client) {
        HandleLinesInBox();
      }
    };
  }

  float Odd() {
    const float odd[] = {kNaN, kInf, -kInf, -700, 1e30f, -1e30f, 0, 3e38f};
    return odd[static_cast<int>(rnd.Rnd() * 8)];
  }
  float Pick(float lo, float hi) { return std::floor(lo + rnd.Rnd() * (hi - lo)); }
  bool Chance(float p) { return rnd.Rnd() < p; }

  void LayOut(const Shape &shape) {
    GameState &s = t.state();
    const float W = t.program.W();
    const float H = t.program.H();
    // Kill triggers: a few of every kind, on the first kills.
    Script &script = t.program.script;
    script.KillTriggerList.clear();
    const int triggers = static_cast<int>(rnd.Rnd() * 6);
    for (int k = 0; k < triggers; ++k) {
      const int kills = 1 + static_cast<int>(rnd.Rnd() * 5);
      switch (static_cast<int>(rnd.Rnd() * 8)) {
      case 0:
        script.KillTriggerList.push_back(test::OnKill(kills, format::kOpNextLevel));
        break;
      case 1:
        script.KillTriggerList.push_back(test::OnKillSet(kills, format::kVarKillCount, 0));
        break;
      case 2:
        script.KillTriggerList.push_back(
            test::OnKillSet(kills, format::kVarLives, static_cast<int>(rnd.Rnd() * 3)));
        break;
      case 3:
        script.KillTriggerList.push_back(
            test::OnKillSet(kills, format::kVarSpawnEnabled, static_cast<int>(rnd.Rnd() * 2)));
        break;
      case 4:
        script.KillTriggerList.push_back(test::OnKillSet(kills, format::kVarTripleShot, 1));
        break;
      case 5:
        script.KillTriggerList.push_back(test::OnKill(kills, 9)); // "Unknown instruction #9"
        break;
      default:
        script.KillTriggerList.push_back(test::OnKill(kills, format::kOpBoss));
        break;
      }
    }
    // Ships: alive or dead, anywhere in the upper screen, now and then of an odd box.
    for (int k = 0; k < kPlayerCount; ++k) {
      PlayerRec &pl = s.Players[k];
      pl.Alive = Chance(0.85f);
      pl.InPlay = pl.Alive || Chance(0.5f);
      pl.Damaged = Chance(0.3f);
      Sprite &ship = t.sprites().Edit(UnitSprite(k));
      ship.Left = Pick(-500, W);
      ship.Top = Pick(0, H / 2);
      ship.Visible = pl.Alive;
      if (shape.oddBoxes && Chance(0.3f)) {
        (Chance(0.5f) ? ship.Width : Chance(0.5f) ? ship.Height : ship.Left) = Odd();
      }
    }
    // Enemies, bunched over the lower screen, a few hidden, some without a sprite left, a few of
    // odd boxes and hit points; the live range may start past the first.
    const int enemies = static_cast<int>(rnd.Rnd() * static_cast<float>(shape.mostEnemies + 1));
    for (int i = 0; i < enemies && s.EnemyCount < kLastEnemy; ++i) {
      s.EnemyCount += 1;
      const int j = s.EnemyCount;
      EnemyRec &e = s.Enemies[j];
      e.Type = static_cast<int>(rnd.Rnd() * kEnemyTypeCount);
      e.HitPoints = 1 + static_cast<int>(rnd.Rnd() * 3);
      if (Chance(0.03f)) {
        e.HitPoints = Chance(0.5f) ? 0 : Int16::kMin; // never killed; a hit overflows
      }
      e.Speed = static_cast<int>(Pick(-100, 400));
      e.Active = true;
      e.Gone = false;
      e.Exploding = false;
      t.program.enemies.AttachEnemySprite(j);
      Sprite &sprite = t.sprites().Edit(e.Sprite);
      sprite.Left = Pick(-800, W / 3) + Pick(0, W / 2);
      sprite.Top = Pick(H / 4, H + 1000);
      sprite.Visible = !Chance(0.05f);
      if (shape.oddBoxes && Chance(0.15f)) {
        const float odd = Odd();
        switch (static_cast<int>(rnd.Rnd() * 4)) {
        case 0:
          sprite.Left = odd;
          break;
        case 1:
          sprite.Top = odd;
          break;
        case 2:
          sprite.Width = odd;
          break;
        default:
          sprite.Height = odd;
          break;
        }
      }
      if (Chance(0.03f)) {
        t.sprites().Release(e.Sprite);
      }
    }
    if (s.EnemyCount > 2 && Chance(0.3f)) {
      s.FirstLiveEnemy = 1 + static_cast<int>(rnd.Rnd() * 3);
    }
    // Shots: a full lap first, if asked, then the scene's own.
    if (shape.lap) {
      s.ProjectileCursor = static_cast<int>(rnd.Rnd() * 16000);
      for (int n = 0; n < kProjectileSlots; ++n) {
        Launch(W, H);
      }
    }
    const int shots = static_cast<int>(rnd.Rnd() * static_cast<float>(shape.mostShots + 1));
    for (int n = 0; n < shots; ++n) {
      Launch(W, H);
    }
  }

  // One shot: mostly a player laser, else an enemy's laser or missile, anywhere on the screen.
  void Launch(float W, float H) {
    GameState &s = t.state();
    const auto x = RoundToInt16(Pick(-300, W + 300));
    const auto y = RoundToInt16(Pick(-500, H + 500));
    if (s.EnemyCount > 0 && Chance(0.35f)) {
      const int j = 1 + static_cast<int>(rnd.Rnd() * static_cast<float>(s.EnemyCount.Get()));
      RunStep([&] { t.program.enemies.LaunchEnemyShot(j, x, y); });
    } else {
      RunStep([&] { t.program.players.LaunchPlayerLaser(Chance(0.8f) ? 0 : 1, x, y); });
    }
  }

  // The other computer's lines, handled while a box is open: enemies put in play, a level
  // change, the other ship's moves, lasers and death.
  void HandleLinesInBox() {
    const float W = t.program.W();
    const float H = t.program.H();
    const int lines = static_cast<int>(rnd.Rnd() * 4);
    for (int k = 0; k < lines; ++k) {
      std::string line;
      switch (static_cast<int>(rnd.Rnd() * 6)) {
      case 0:
      case 1:
        line = link::CreateLine(static_cast<int>(rnd.Rnd() * 5), Pick(0, W - 1500),
                                static_cast<int>(Pick(-400, 400)));
        break;
      case 2:
        line = link::SetLevelLine(t.state().CurrentLevel + 1);
        break;
      case 3:
        line = link::FriendLine(Pick(0, W), Pick(0, H));
        break;
      case 4:
        line = link::PlayerLaserLine(Pick(0, W), Pick(0, H));
        break;
      default:
        line = link::DiedLine();
        break;
      }
      t.sckNet().Deliver(line);
    }
    // Sometimes the enemy that the next CREATE makes stands where the laser flies.
    if (Chance(0.3f)) {
      t.sckNet().Deliver(link::CreateLine(0, Pick(0, W - 1500), 0));
    }
  }

  // Between ticks: the enemies rise as phase 6 would move them, and a few more shots fly.
  void BetweenTicks() {
    GameState &s = t.state();
    for (int j = std::max(s.FirstLiveEnemy.Get(), 0); j <= s.EnemyCount; ++j) {
      if (Sprite *e = t.sprites().TryEdit(s.Enemies[j].Sprite)) {
        e->Top -= static_cast<float>(s.Enemies[j].Speed.Get());
      }
    }
    const int shots = static_cast<int>(rnd.Rnd() * 20);
    for (int n = 0; n < shots; ++n) {
      Launch(t.program.W(), t.program.H());
    }
  }
};

std::uint32_t Bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// The first difference between the two sides, or nothing.
std::string Difference(Side &a, Side &b) {
  std::ostringstream d;
  const GameState &x = a.t.state();
  const GameState &y = b.t.state();
  const auto field = [&d](const char *what, long long u, long long v) {
    if (u != v && d.tellp() == 0) {
      d << what << ": " << u << " against " << v;
    }
  };
  field("level", x.CurrentLevel, y.CurrentLevel);
  field("kill count", x.LevelState.KillCount, y.LevelState.KillCount);
  field("spawning", x.LevelState.SpawnEnabled, y.LevelState.SpawnEnabled);
  field("triple shot", x.LevelState.TripleShot, y.LevelState.TripleShot);
  field("enemy count", x.EnemyCount, y.EnemyCount);
  field("first live enemy", x.FirstLiveEnemy, y.FirstLiveEnemy);
  field("cursor", x.ProjectileCursor, y.ProjectileCursor);
  for (int k = 0; k < kPlayerCount; ++k) {
    const PlayerRec &u = x.Players[k];
    const PlayerRec &v = y.Players[k];
    field("player alive", u.Alive, v.Alive);
    field("player in play", u.InPlay, v.InPlay);
    field("player damaged", u.Damaged, v.Damaged);
    field("player lives", u.Lives, v.Lives);
    field("player respawn", u.RespawnTicks, v.RespawnTicks);
  }
  for (int i = 0; i <= kLastEnemy; ++i) {
    const EnemyRec &u = x.Enemies[i];
    const EnemyRec &v = y.Enemies[i];
    if (d.tellp() == 0 && (u.Type != v.Type || u.HitPoints != v.HitPoints || u.Active != v.Active ||
                           u.Exploding != v.Exploding || u.Gone != v.Gone || u.Speed != v.Speed ||
                           u.ExplosionTicks != v.ExplosionTicks || !(u.Sprite == v.Sprite))) {
      d << "enemy " << i << ": hit points " << u.HitPoints << " against " << v.HitPoints;
    }
  }
  for (int n = 0; n < kProjectileSlots; ++n) {
    const ProjectileRec &u = x.Projectiles[n];
    const ProjectileRec &v = y.Projectiles[n];
    if (d.tellp() == 0 && (u.Active != v.Active || u.Velocity != v.Velocity ||
                           !(u.Sprite == v.Sprite) || x.ActiveSlots.Test(n) != u.Active)) {
      d << "slot " << n << ": active " << u.Active << " against " << v.Active;
    }
    // The program's own records keep its shot's box beside the sprite.
    const Sprite *shot = a.t.sprites().TryGet(u.Sprite);
    if (d.tellp() == 0 && u.Active && shot != nullptr &&
        (Bits(shot->Left) != Bits(u.Left) || Bits(shot->Top) != Bits(u.Top))) {
      d << "slot " << n << ": the record's box is not the sprite's";
    }
  }
  if (d.tellp() != 0) {
    return d.str();
  }
  std::vector<std::string> sprites[2];
  Side *sides[2] = {&a, &b};
  for (int side = 0; side < 2; ++side) {
    sides[side]->t.sprites().ForEach([&](const SpriteRef &ref, const Sprite &s) {
      std::ostringstream one;
      one << ref.family << "/" << ref.instance << " " << Bits(s.Left) << " " << Bits(s.Top) << " "
          << Bits(s.Width) << " " << Bits(s.Height) << " " << s.Visible << " " << s.z;
      sprites[side].push_back(one.str());
    });
  }
  if (sprites[0] != sprites[1]) {
    for (std::size_t k = 0; k < std::min(sprites[0].size(), sprites[1].size()); ++k) {
      if (sprites[0][k] != sprites[1][k]) {
        return "sprite " + sprites[0][k] + " against " + sprites[1][k];
      }
    }
    return "sprite counts differ";
  }
  Random u = a.t.program.random;
  Random v = b.t.program.random;
  for (int k = 0; k < 3; ++k) {
    if (u.Rnd() != v.Rnd()) {
      return "the generator's next draws";
    }
  }
  if (a.t.sim.soundOutput.played != b.t.sim.soundOutput.played) {
    return "sounds played";
  }
  if (a.boxes != b.boxes) {
    return "message boxes, or the hit points when they opened";
  }
  if (a.t.state().GameMode.NetworkGame && a.t.sckNet().sent != b.t.sckNet().sent) {
    return "lines sent";
  }
  return {};
}

constexpr int kTicks = 8;

struct Outcome {
  std::string difference; // the first tick's difference, or nothing
  int kills = 0;          // on our side, over the whole scene
  int boxes = 0;
};

// Plays the scene of the seed on both sides, tick by tick.
Outcome Compare(const Shape &shape, std::uint32_t seed, int enemyBound = 0) {
  Side ours(shape, seed);
  Side literal(shape, seed);
  Outcome out;
  if (std::string d = Difference(ours, literal); !d.empty()) {
    out.difference = "the scenes differ before the first tick: " + d;
    return out;
  }
  for (int tick = 0; tick < kTicks; ++tick) {
    std::vector<bool> exploding;
    for (const EnemyRec &e : ours.t.state().Enemies) {
      exploding.push_back(e.Exploding);
    }
    ours.t.program.flight.TickProjectiles();
    test::LiteralProjectilePass(literal.t.program, enemyBound);
    if (std::string d = Difference(ours, literal); !d.empty()) {
      out.difference = "tick " + std::to_string(tick) + ": " + d;
      return out;
    }
    for (int i = 0; i <= kLastEnemy; ++i) {
      out.kills += ours.t.state().Enemies[i].Exploding && !exploding[static_cast<std::size_t>(i)];
    }
    ours.BetweenTicks();
    literal.BetweenTicks();
  }
  out.boxes = static_cast<int>(ours.boxes.size());
  return out;
}

const Shape kShapes[] = {
    {"one player", {}, 30, 300, false, false},
    {"one player, odd boxes", {}, 40, 300, true, false},
    {"two at one computer, many enemies", {true, false, false}, 200, 600, true, false},
    {"network client, lines behind boxes", {false, true, false}, 40, 300, true, false},
    {"network client, a full lap", {false, true, false}, 25, 100, false, true},
};

TEST(FlightDifferential, ThePassDoesWhatTheLiteralRulesDo) {
  for (const Shape &shape : kShapes) {
    const std::uint32_t seeds = shape.lap ? 6 : 300;
    int kills = 0;
    int boxes = 0;
    for (std::uint32_t seed = 1; seed <= seeds; ++seed) {
      const Outcome o = Compare(shape, seed);
      ASSERT_EQ(o.difference, "") << shape.name << ", seed " << seed;
      kills += o.kills;
      boxes += o.boxes;
    }
    // The scenes do reach what they are for: kills, and boxes with lines behind them.
    EXPECT_GT(kills, static_cast<int>(seeds)) << shape.name;
    if (shape.mode.NetworkGame && !shape.lap) {
      EXPECT_GT(boxes, 50) << shape.name;
    }
  }
}

TEST(FlightDifferential, AScanOneEnemyShortIsCaught) {
  int caught = 0;
  for (std::uint32_t seed = 1; seed <= 50; ++seed) {
    caught += Compare(kShapes[0], seed, -1).difference.empty() ? 0 : 1;
  }
  EXPECT_GT(caught, 10) << "the comparison must see a laser miss the last enemy of the range";
}

} // namespace
} // namespace brakmoor
