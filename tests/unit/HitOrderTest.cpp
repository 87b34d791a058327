// The projectile pass finds a laser's enemies through a grid; it must hit exactly what a full
// scan of the live range in index order would, with the same deaths and kill counts.
#include "game/MeetMap.h"
#include "support/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace brakmoor {
namespace {

struct Laser {
  int slot;
  float left, top, height;
};

// The reference: every active laser in slot order against every enemy of the live range in index
// order, with a death hiding the enemy at once.
struct Expected {
  std::vector<int> hitPoints;
  std::vector<bool> laserActive;
  int kills = 0;
};

Expected FullScan(const std::vector<Sprite> &enemies, std::vector<int> hitPoints,
                  const std::vector<Laser> &lasers) {
  Expected out;
  std::vector<bool> shown(enemies.size(), true);
  for (const Laser &l : lasers) {
    bool active = true;
    for (std::size_t i = 0; i < enemies.size(); ++i) {
      const Sprite &e = enemies[i];
      if (!shown[i] || !(e.Left < l.left) || !(e.Left + e.Width > l.left + 75) ||
          l.top + l.height < e.Top || l.top > e.Top + e.Height) {
        continue;
      }
      if (--hitPoints[i] == 0) {
        shown[i] = false;
        ++out.kills;
      }
      active = false;
    }
    out.laserActive.push_back(active);
  }
  out.hitPoints = hitPoints;
  return out;
}

TEST(HitOrder, TheGridHitsWhatAFullScanHits) {
  // Below and above the grid's plain-scan limit, bunched, and spread apart on a lattice, where no
  // cell holds more than four enemies.
  struct Case {
    int enemyCount;
    bool lattice;
  };
  for (const auto [enemyCount, lattice] :
       {Case{5, false}, Case{30, false}, Case{200, false}, Case{48, true}}) {
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
      test::Scene t;
      Random rnd(seed * 977 + static_cast<std::uint32_t>(enemyCount));
      std::vector<Sprite> boxes;
      std::vector<int> hitPoints;
      for (int i = 0; i < enemyCount; ++i) {
        const int type = static_cast<int>(rnd.Rnd() * 5);
        // Whole and half twips, bunched together so that many lasers meet several enemies.
        float left = std::floor(rnd.Rnd() * 16000) / 2 - 300;
        float top = 3000 + std::floor(rnd.Rnd() * 12000) / 2;
        if (lattice) {
          left = static_cast<float>(i % 8) * 2100 - 300;
          top = 3000 + static_cast<float>(i / 8) * 2700;
        }
        const int j = t.AddEnemy(type, left, top, 0);
        t.state().Enemies[j].HitPoints = 1 + static_cast<int>(rnd.Rnd() * 3);
        boxes.push_back(t.EnemySprite(j));
        hitPoints.push_back(t.state().Enemies[j].HitPoints);
      }
      std::vector<Laser> lasers;
      for (int k = 0; k < 400; ++k) {
        const float left = std::floor(rnd.Rnd() * 16400) - 500;
        const float top = std::floor(rnd.Rnd() * 9000) + 2000;
        // Now and then a laser taller than the first, which every other laser is like.
        const float height = k % 9 == 4 ? 2600 : 390;
        const int slot = t.AddPlayerLaser(left, top);
        t.sprites().Edit(t.state().Projectiles[slot].Sprite).Height = height;
        t.state().Projectiles[slot].Height = height;
        lasers.push_back(Laser{slot, left, top, height});
      }
      const Expected expected = FullScan(boxes, hitPoints, lasers);
      t.PlaceShip(0, -5000, 0); // out of line with every enemy: no random event in the pass
      t.Tick();
      for (int i = 0; i < enemyCount; ++i) {
        ASSERT_EQ(t.state().Enemies[i + 1].HitPoints, expected.hitPoints[i])
            << enemyCount << " enemies, seed " << seed << ", enemy " << i + 1;
      }
      for (std::size_t k = 0; k < lasers.size(); ++k) {
        ASSERT_EQ(t.state().Projectiles[lasers[k].slot].Active, expected.laserActive[k])
            << enemyCount << " enemies, seed " << seed << ", laser " << k;
      }
      EXPECT_EQ(t.state().LevelState.KillCount, expected.kills);
    }
  }
}

// A map says "may" for every point of a marked box, whatever area it is shaped over: a vast or
// unmeasurable area coarsens its cells rather than overflow them.
TEST(MeetMap, APointInAMarkedBoxMayMeetItOverAnyArea) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const float size : {32896.0f, 3e6f, 1e9f, 3e38f, kInf, nan, -1e9f}) {
    MeetMap map;
    map.Shape(-2048, -2048, size, size);
    map.Clear(0);
    map.SetReach(0, 500);
    map.Mark(0, 10000, 11000, 20000, 20300);
    for (const float x : {10000.0f, 10500.0f, 11000.0f}) {
      for (const float y : {20000.0f, 20150.0f, 20300.0f}) {
        const float box[4] = {x, y, 75, 390};
        EXPECT_TRUE(map.MayBox(0, box)) << size << ": " << x << ", " << y;
      }
    }
    const float tall[4] = {500, 500, 75, 600}; // taller than the plane reaches
    EXPECT_TRUE(map.MayBox(0, tall)) << size;
    if (size > 0 && size < 1e7f) { // cells fine enough to tell a far point apart
      const float far[4] = {500, 500, 75, 390};
      EXPECT_FALSE(map.MayBox(0, far)) << size;
    }
  }
}

} // namespace
} // namespace brakmoor
