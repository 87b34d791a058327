#include "common/Rounding.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/SpriteGlide.h"
#include "platform/SpriteWorld.h"
#include "platform/sim/VirtualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace brakmoor {
namespace {

TEST(Int16, StoresInRangeAndRefusesOverflow) {
  Int16 v = 32766;
  v += 1;
  EXPECT_EQ(v, 32767);
  EXPECT_THROW(v += 1, StepFailure);
  EXPECT_EQ(v, 32767) << "a refused store keeps the old value";
  Int16 w = -32768;
  EXPECT_THROW(w -= 1, StepFailure);
  EXPECT_THROW(Int16(40000), StepFailure);
}

TEST(Table, CheckedIndexAndRunStepSkipsOnlyTheFailingStep) {
  Table<int, 3> t;
  std::vector<std::string> done;
  EXPECT_TRUE(RunStep([&] {
    t[2] = 5;
    done.push_back("a");
  }));
  EXPECT_FALSE(RunStep([&] {
    // RunStep undoes nothing: "b" stays in the list because it was pushed before the bad index
    // threw, while the push after it is not reached.
    done.push_back("b");
    t[3] = 1;
    done.push_back("never");
  }));
  EXPECT_FALSE(RunStep([&] { t[-1] = 1; }));
  EXPECT_TRUE(RunStep([&] { done.push_back("c"); }));
  EXPECT_EQ(done, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(t[2], 5);
}

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double in;
    long long out;
  };
  for (const Case &c : {Case{1753.5, 1754}, Case{1754.5, 1754}, Case{0.5, 0}, Case{1.5, 2},
                        Case{-0.5, 0}, Case{-1.5, -2}, Case{2.4999, 2}, Case{-2.6, -3}}) {
    EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
  }
  // Every magnitude, halves and their neighbours among them, rounds as the rounding mode does.
  for (double v = 0.25; v < 1e18; v = v * 1.7 + 0.5) {
    for (const double x : {v, -v, std::floor(v) + 0.5, -(std::floor(v) + 0.5),
                           std::nextafter(std::floor(v) + 0.5, 0.0)}) {
      ASSERT_EQ(RoundHalfEven(x), static_cast<long long>(std::nearbyint(x))) << x;
    }
  }
  for (const double x : {0x1p51 - 0.5, 0x1p51, 0x1p51 + 1, 0x1p52 - 0.5, -0x1p52 + 0.5, 0x1p53}) {
    EXPECT_EQ(RoundHalfEven(x), static_cast<long long>(std::nearbyint(x))) << x;
  }
  EXPECT_THROW(RoundHalfEven(std::nan("")), StepFailure);
  EXPECT_EQ(IntFloor(-0.5), -1);
  EXPECT_EQ(IntFloor(767.25 * 3), 2301);
  EXPECT_THROW(RoundToInt16(32767.5), StepFailure); // rounds to 32768
  EXPECT_EQ(RoundToInt16(32766.5), 32766);
}

TEST(Random, SameSeedSameSequenceInUnitRange) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 10000; ++i) {
    const float x = a.Rnd();
    ASSERT_GE(x, 0.0f);
    ASSERT_LT(x, 1.0f);
    ASSERT_EQ(x, b.Rnd());
    // Once a difference is seen, the || stops drawing from c. Up to then a, b and c have each
    // drawn once per pass, so like is compared with like.
    differs = differs || x != c.Rnd();
  }
  EXPECT_TRUE(differs);
}

TEST(Screen, TwipsPerPixelKeepsThePlayAreaWithin16Bits) {
  struct Case {
    int w, h, tpp;
  };
  // The expected value is the largest whole number up to 15 that keeps both sides at 32767 or
  // less. 2184 * 15 = 32760 still fits; 2185 * 15 = 32775 does not and drops to 14. In the last
  // case the height decides: 2400 * 13 = 31200 fits, 2400 * 14 = 33600 does not.
  for (const Case &c :
       {Case{1024, 768, 15}, Case{1920, 1080, 15}, Case{2184, 1200, 15}, Case{2185, 1200, 14},
        Case{2560, 1440, 12}, Case{3840, 2160, 8}, Case{7680, 4320, 4}, Case{1080, 2400, 13}}) {
    const int tpp = Screen::TwipsPerPixelFor(c.w, c.h);
    EXPECT_EQ(tpp, c.tpp) << c.w << "x" << c.h;
    EXPECT_LE(c.w * tpp, 32767);
    EXPECT_LE(c.h * tpp, 32767);
  }
}

TEST(SpriteWorld, InstancesAreHiddenTemplateCopiesAndReleaseIsSafe) {
  SpriteWorld world;
  const int laser = world.AddFamily(75, 390);
  SpriteRef ref = world.Make(laser, 16000);
  const Sprite &s = world.Get(ref);
  EXPECT_FALSE(s.Visible);
  EXPECT_EQ(s.Width, 75);
  EXPECT_EQ(s.Height, 390);
  EXPECT_THROW(world.Make(laser, 16000), StepFailure);
  EXPECT_THROW(world.Make(laser, -1), StepFailure);

  world.Release(laser, 3);     // never made
  world.Release(laser, 99999); // beyond any instance
  world.Release(7, 1);         // no such family
  EXPECT_EQ(world.InstanceCount(laser), 1);
  world.Release(ref);
  EXPECT_TRUE(ref.IsNone());
  EXPECT_FALSE(world.Exists(laser, 16000));
  // Release(ref) cleared ref itself, so a new SpriteRef with the old numbers is needed to show
  // that the sprite is gone.
  EXPECT_THROW(world.Get(SpriteRef{laser, 16000}), StepFailure);
  world.Release(laser, 16000); // twice
  EXPECT_EQ(world.InstanceCount(laser), 0);
}

TEST(SpriteWorld, AViewFindsWhatExistsAndHoldsUntilAMakeGrowsTheFamily) {
  SpriteWorld world;
  const int f = world.AddFamily(10, 20);
  const SpriteRef two = world.Make(f, 2);
  // Layout() is the value to compare before reusing a view: while it is unchanged, the view taken
  // below still finds the current sprites.
  const std::uint64_t layout = world.Layout();
  const SpriteWorld::FamilyView view = world.View(f);
  EXPECT_EQ(view.Find(2), &world.Edit(two));
  for (const int n : {-1, 0, 1, 3, 99999}) { // never made, negative, beyond the family
    EXPECT_EQ(view.Find(n), nullptr) << n;
  }
  EXPECT_EQ(world.View(f + 1).Find(0), nullptr); // no such family

  // Releasing, and making again within the family's size, keep the arrays where they are.
  world.Make(f, 0);
  world.Release(f, 2);
  EXPECT_EQ(world.Layout(), layout);
  EXPECT_NE(view.Find(0), nullptr);
  EXPECT_EQ(view.Find(2), nullptr);

  world.Make(f, 5000); // grows the family: views are taken again
  EXPECT_NE(world.Layout(), layout);
  EXPECT_EQ(world.View(f).Find(5000), &world.Edit(SpriteRef{f, 5000}));
}

TEST(SpriteWorld, FramesListTheShownSpritesInSpriteOrderWithTheirDepth) {
  SpriteWorld world;
  const int f = world.AddFamily(10, 10);
  const int g = world.AddFamily(20, 20);
  const SpriteRef x = world.Make(g, 0);
  const SpriteRef a = world.Make(f, 1), b = world.Make(f, 2), c = world.Make(f, 3);
  const SpriteRef hidden = world.Make(f, 4);
  for (const SpriteRef &r : {x, a, b, c}) {
    world.SetVisible(r, true);
  }
  world.ToBack(c);
  world.ToFront(a);
  // Releases and makes in between reorder the live sprites inside the world, not the frame.
  world.Release(b.family, b.instance);
  world.Release(f, 9); // does not exist: nothing happens
  const SpriteRef again = world.Make(f, 2);
  world.SetVisible(again, true);
  world.ToBack(again);
  // A frame lists sprites by family and instance, whatever their depth, so that the window can
  // walk two frames side by side; each carries its z for the painter.
  SpriteGlide glide;
  const std::vector<DrawnSprite> frame = glide.Frame(world, 1.0f);
  std::vector<SpriteRef> refs;
  for (const DrawnSprite &d : frame) {
    refs.push_back(d.ref);
  }
  EXPECT_EQ(refs, (std::vector<SpriteRef>{a, again, c, x}));
  EXPECT_FALSE(std::count(refs.begin(), refs.end(), hidden));
  ASSERT_EQ(frame.size(), 4u);
  EXPECT_LT(frame[1].z, frame[2].z) << "made again, then sent behind c";
  EXPECT_LT(frame[2].z, frame[3].z);
  EXPECT_LT(frame[3].z, frame[0].z);
  EXPECT_EQ(frame[3].Width, 20);
  EXPECT_EQ(world.InstanceCount(f), 4);
  // The next frame sees a release and a make in between, though the count stays the same.
  world.Release(a.family, a.instance);
  const SpriteRef late = world.Make(f, 7);
  world.SetVisible(late, true);
  refs.clear();
  for (const DrawnSprite &d : glide.Frame(world, 1.0f)) {
    refs.push_back(d.ref);
  }
  EXPECT_EQ(refs, (std::vector<SpriteRef>{again, c, late, x}));
}

TEST(SpriteWorld, ChangeListenerFiresOncePerAcknowledgedChange) {
  SpriteWorld world;
  const int f = world.AddFamily(10, 10);
  int calls = 0;
  world.SetChangeListener([&] { ++calls; });
  const SpriteRef r = world.Make(f, 0);
  // The make, this edit and the show add up to one call, since further changes stay silent until
  // AcknowledgeChanges.
  world.Edit(r).Left = 5;
  world.SetVisible(r, true);
  EXPECT_EQ(calls, 1);
  world.AcknowledgeChanges();
  world.ToFront(r);
  EXPECT_EQ(calls, 2);
}

TEST(VirtualClock, TimersFireInOrderOnVirtualTimeAndNeverOverlap) {
  sim::VirtualClock clock;
  auto fast = clock.CreateTimer();
  auto slow = clock.CreateTimer();
  std::vector<std::string> log;
  fast->SetInterval(50);
  slow->SetInterval(120);
  fast->onTimer = [&] {
    // Logged before the clock moves on, so the entry carries the firing time 50, not 250.
    log.push_back("f" + std::to_string(clock.Now()));
    clock.Advance(200); // a long callback: the timer must not fire inside itself
  };
  slow->onTimer = [&] { log.push_back("s" + std::to_string(clock.Now())); };
  fast->SetEnabled(true);
  slow->SetEnabled(true);
  clock.Advance(49);
  EXPECT_TRUE(log.empty());
  clock.Advance(1);
  // fast fires at 50; inside it 200 ms pass, in which only slow may fire (120).
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "f50");
  EXPECT_EQ(log[1], "s120");

  log.clear();
  // The long callback is replaced first, or each firing would push the clock 200 ms further and
  // spoil the expected times.
  fast->onTimer = [&] { log.push_back("f" + std::to_string(clock.Now())); };
  slow->SetEnabled(false);
  fast->SetEnabled(false);
  fast->SetEnabled(true); // enabling starts a new period
  const auto start = clock.Now();
  clock.Advance(100);
  EXPECT_EQ(log, (std::vector<std::string>{"f" + std::to_string(start + 50),
                                           "f" + std::to_string(start + 100)}));
}

} // namespace
} // namespace brakmoor
