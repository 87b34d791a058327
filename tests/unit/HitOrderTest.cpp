// The projectile pass finds a laser's enemies through the column of its left edge; it must hit
// exactly what a full scan of the live range in index order would, with the same deaths and kill
// counts.
#include "data/DataFormat.h"
#include "net/LinkText.h"
#include "support/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace brakmoor {
namespace {

struct Laser {
  int slot;
  float left, top, width, height;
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
      if (!shown[i] || !(e.Left < l.left) || !(e.Left + e.Width > l.left + l.width) ||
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

TEST(HitOrder, TheColumnsHitWhatAFullScanHits) {
  // Few and many enemies, bunched (now and then an enemy of a width or height below zero, or of
  // a top that is no number), and spread apart on a lattice; and lasers lined up at every twip
  // just inside the right edges of a lattice, on and across the columns' edges.
  struct Case {
    int enemyCount;
    bool lattice;
    bool edges;
  };
  for (const auto [enemyCount, lattice, edges] :
       {Case{5, false, false}, Case{30, false, false}, Case{200, false, false},
        Case{48, true, false}, Case{25, true, true}}) {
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
        if (!lattice && i % 13 == 6) {
          t.sprites().Edit(t.state().Enemies[j].Sprite).Width = -2500; // no laser fits in it
        }
        if (!lattice && i % 13 == 9) {
          t.sprites().Edit(t.state().Enemies[j].Sprite).Height = -3000; // nor overlaps it
        }
        if (!lattice && i % 13 == 11) {
          // A top that is no number overlaps a laser at any height; the enemy outlives the tick.
          t.sprites().Edit(t.state().Enemies[j].Sprite).Top =
              std::numeric_limits<float>::quiet_NaN();
          t.state().Enemies[j].HitPoints = 1000;
        }
        boxes.push_back(t.EnemySprite(j));
        hitPoints.push_back(t.state().Enemies[j].HitPoints);
      }
      std::vector<Laser> lasers;
      for (int k = 0; k < 400; ++k) {
        // Now and then a laser taller, narrower or wider than the first, which most lasers are
        // like.
        const float height = k % 9 == 4 ? 2600 : 390;
        const float width = k % 7 == 3 ? 40 : k % 7 == 5 ? 130 : 75;
        float left = std::floor(rnd.Rnd() * 16400) - 500;
        float top = std::floor(rnd.Rnd() * 9000) + 2000;
        if (edges) {
          const Sprite &box = boxes[static_cast<std::size_t>(k % enemyCount)];
          left = box.Left + box.Width - width - 1 - static_cast<float>(k / enemyCount);
          top = box.Top + 100;
        }
        const int slot = t.AddPlayerLaser(left, top);
        Sprite &sprite = t.sprites().Edit(t.state().Projectiles[slot].Sprite);
        sprite.Width = width;
        sprite.Height = height;
        t.state().Projectiles[slot].Width = width;
        t.state().Projectiles[slot].Height = height;
        lasers.push_back(Laser{slot, left, top, width, height});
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

// A kill trigger's message box keeps the event loop running, so the other computer's lines are
// handled in the middle of the pass. The lasers after it meet the enemies as they then stand: an
// enemy put in play behind the box is met, and an enemy whose index a level change gave to a new
// enemy elsewhere is not met at the old one's place.
TEST(HitOrder, LasersAfterAKillTriggersBoxMeetTheEnemiesAsTheyThenStand) {
  struct Case {
    const char *what;
    bool levelChange;
    float laterLaserLeft;  // where the laser launched after the kill flies
    int expectedHitPoints; // of the enemy the box's last CREATE puts in play, after the pass
  };
  const Case cases[] = {
      {"an enemy put in play is met", false, 8300, 2},
      {"a new enemy 2 far away is not met at the old one's place", true, 6300, 3},
  };
  for (const Case &c : cases) {
    test::Scene t({false, true, false});
    const float H = t.program.H();
    t.program.script.KillTriggerList = {test::OnKill(1, format::kOpBoss)};
    t.AddEnemy(0, 1000, 5000);                 // 1 hit point: the first laser kills it
    const int old = t.AddEnemy(3, 6000, 5000); // enemy 2 of the old level
    t.AddPlayerLaser(1300, 5000);
    const int later = t.AddPlayerLaser(c.laterLaserLeft, c.levelChange ? 5000 : H - 100);
    t.sim.messageBox.onShow = [&](const std::string &) {
      if (c.levelChange) {
        t.sckNet().Deliver(link::SetLevelLine(t.state().CurrentLevel + 1));
        t.sckNet().Deliver(link::CreateLine(2, 15000, 0));
        // The other ship fires: its laser flies where the old enemy 2 stood.
        t.sckNet().Deliver(link::PlayerLaserLine(c.laterLaserLeft - 450, 5000 - 975));
      }
      t.sckNet().Deliver(link::CreateLine(2, c.levelChange ? 20000 : 8000, 0));
    };
    t.program.flight.TickProjectiles();
    ASSERT_EQ(t.sim.messageBox.shown.size(), 1u) << c.what;
    const int made = t.state().EnemyCount;
    EXPECT_EQ(made, c.levelChange ? 2 : 3) << c.what;
    EXPECT_EQ(t.state().Enemies[made].HitPoints, c.expectedHitPoints) << c.what;
    if (!c.levelChange) {
      EXPECT_FALSE(t.state().Projectiles[later].Active) << "the laser that met it is spent";
      EXPECT_EQ(t.state().Enemies[old].HitPoints, 6) << "and only that one";
    }
  }
}

} // namespace
} // namespace brakmoor
