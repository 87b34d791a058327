// Demos: a game recorded through the program's input points and played back on a fresh program
// gives the live game's summary; a demo that does not fit is refused in words; a cut or spoiled
// file plays up to its last whole record; a changed input shows as the tick where play parts.
#include "common/SettingsKeys.h"
#include "common/Texts.h"
#include "game/Sprites.h"
#include "platform/native/NativeDemoStore.h"
#include "support/DemoSupport.h"
#include "support/ProgramPair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace brakmoor {
namespace {

using Key = Keyboard::Key;
using test::LiveCount;
using test::MemoryDemoStore;
using test::TestProgram;
using Bytes = std::vector<std::uint8_t>;

Bytes Campaign() { return test::ReadBytes(BRAKMOOR_REPLAY_DAT); }

// What the hands do in one step of 50 ms: a sweep across the screen firing two ticks in three,
// with the mouse (when it plays) circling and clicking, and a pause now and then.
void Hands(TestProgram &t, int step, bool mouse) {
  auto &down = t.sim.keyboard.down;
  down.clear();
  down.insert((step / 40) % 2 == 0 ? Key::Right : Key::Left);
  if (step % 3 != 0) {
    down.insert(Key::Space);
  }
  if (step % 200 < 30) {
    down.insert(Key::Down);
  }
  if (mouse) {
    const float x = static_cast<float>(3000 + (step * 150) % 9000);
    const float y = static_cast<float>(1500 + (step * 90) % 6000);
    t.program.players.MouseMove(x, y);
    if (step % 5 == 0) {
      t.program.players.MouseDown();
    }
  }
  // P where the game window takes keys: not under the level-up banner, which disables it.
  const WindowControl *window = t.program.game.Window();
  if (step % 350 == 349 && window != nullptr && window->IsEnabled()) {
    t.program.game.KeyDown(kKeyP); // the fake box is answered at once
  }
}

// Plays a game of the given steps from the title's menu and ends it with Esc; returns the live
// summary.
DemoSummary PlayLocal(TestProgram &t, bool twoPlayers, bool mouse, int steps) {
  LiveCount live(t);
  if (twoPlayers) {
    t.program.title.TwoPlayerChosen();
  } else {
    t.program.title.SinglePlayerChosen();
  }
  for (int step = 0; step < steps; ++step) {
    Hands(t, step, mouse);
    t.sim.timers.Advance(50);
  }
  live.Count();
  const DemoSummary summary = live.Summary();
  t.program.game.KeyDown(kKeyEsc);
  return summary;
}

struct Recorder {
  MemoryDemoStore store;
  TestProgram t{Campaign()};
  Recorder() {
    t.sim.timeOfDay.seconds = 777;
    t.Load();
    t.program.demos.store = &store;
  }
};

void ExpectPlaysAs(const Bytes &demo, const DemoSummary &live) {
  const DemoCheck check = VerifyDemo(demo, Campaign());
  ASSERT_EQ(check.refusal, "");
  EXPECT_EQ(check.verdict.Text(), "matches");
  EXPECT_EQ(check.verdict.summary.Text(), live.Text());
  ASSERT_TRUE(check.verdict.recorded);
  EXPECT_EQ(check.verdict.recorded->Text(), live.Text());
}

TEST(Demo, LocalGamesPlayBackAsTheyWerePlayed) {
  struct Case {
    const char *name;
    bool twoPlayers;
    bool mouse;
  };
  for (const Case c : {Case{"one player on the keys", false, false},
                       Case{"one player, keys and mouse", false, true},
                       Case{"two at one computer, keyboard and mouse", true, true}}) {
    SCOPED_TRACE(c.name);
    Recorder r;
    // Two games in one run: the second starts where the first left the ships and the mouse.
    const DemoSummary first = PlayLocal(r.t, c.twoPlayers, c.mouse, 900);
    r.t.sim.timeOfDay.seconds = 4242;
    const DemoSummary second = PlayLocal(r.t, c.twoPlayers, c.mouse, 1300);
    ASSERT_EQ(r.store.recent.size(), 2U);
    EXPECT_GT(second.level, 1) << "the script reaches a level-up banner";
    EXPECT_GT(second.kills, 0U);
    ExpectPlaysAs(*r.store.recent[0], first);
    ExpectPlaysAs(*r.store.recent[1], second);
  }
}

TEST(Demo, PadGamesPlayBackAsTheyWerePlayed) {
  using Button = Gamepad::Button;
  using Axis = Gamepad::Axis;
  for (const bool twoPlayers : {false, true}) {
    SCOPED_TRACE(twoPlayers ? "two at one computer, a pad each" : "one player on a pad");
    Recorder r;
    LiveCount live(r.t);
    auto &pad = r.t.sim.gamepad;
    pad.Plug(1);
    if (twoPlayers) {
      pad.Plug(2);
      r.t.program.title.TwoPlayerChosen();
    } else {
      r.t.program.title.SinglePlayerChosen();
    }
    for (int step = 0; step < 900; ++step) {
      if (step % 60 == 0) {
        pad.Move(1, Axis::LeftX, (step / 60) % 2 == 0 ? 32767 : -32768);
        pad.Press(1, Button::A);
      }
      if (step % 60 == 30) {
        pad.Release(1, Button::A);
      }
      if (twoPlayers) {
        pad.Move(2, Axis::RightTrigger, step % 4 < 2 ? 32767 : 0);
        pad.Move(2, Axis::LeftY, step % 100 < 50 ? 20000 : -20000);
        // The mouse does nothing while the second pad drives player 2, until it is pulled out.
        r.t.program.players.MouseMove(static_cast<float>(4000 + step * 7 % 3000), 3000);
        if (step == 600) {
          pad.Unplug(2);
        }
      }
      if (step % 150 == 75) {
        pad.Press(1, Button::Start); // a pause through the pad, answered by the fake box
      }
      if (step % 150 == 76) {
        pad.Release(1, Button::Start);
      }
      r.t.sim.timers.Advance(50);
    }
    live.Count();
    const DemoSummary summary = live.Summary();
    r.t.program.game.KeyDown(kKeyEsc);
    EXPECT_FALSE(r.t.sim.messageBox.shown.empty()) << "the pad's Start paused the game";
    ExpectPlaysAs(r.store.Latest(), summary);
  }
}

TEST(Demo, BothSidesOfANetworkGamePlayBackFromTheirOwnRecording) {
  test::ProgramPair pair(Campaign());
  MemoryDemoStore hostStore, clientStore;
  pair.host.program.demos.store = &hostStore;
  pair.client.program.demos.store = &clientStore;
  LiveCount host(pair.host), client(pair.client);
  pair.HostCreates();
  pair.ClientJoins();
  pair.net.Pump();
  for (int step = 0; step < 900; ++step) {
    Hands(pair.host, step, true);
    Hands(pair.client, step + 17, true);
    pair.AdvanceBoth(50);
    pair.net.Pump();
    host.Count();
    client.Count();
  }
  ASSERT_GT(host.ticks, 400U);
  ASSERT_GT(client.ticks, 400U);
  const DemoSummary hostSummary = host.Summary();
  pair.host.program.game.KeyDown(kKeyEsc);
  pair.net.Pump(); // the client sees the link close: its game ends with the error banner
  client.Count();
  ASSERT_FALSE(pair.client.program.game.Window()->IsVisible());
  // The client's game ended on the link's failure, after the host's last lines.
  ExpectPlaysAs(hostStore.Latest(), hostSummary);
  const DemoCheck check = VerifyDemo(clientStore.Latest(), Campaign());
  EXPECT_EQ(check.verdict.Text(), "matches");
  EXPECT_EQ(check.verdict.summary.ticks, client.ticks);
  EXPECT_EQ(check.verdict.summary.kills, client.kills);
  EXPECT_EQ(check.verdict.summary.level, pair.client.state().CurrentLevel);
}

// A recorded game's records, and the demo written again from them.
struct Records {
  DemoHeader header;
  std::vector<DemoRecord> list;
  explicit Records(const Bytes &demo) {
    DemoReader reader(demo);
    header = reader.Header();
    while (auto r = reader.Next()) {
      list.push_back(*r);
    }
  }
  Bytes Write() const {
    DemoWriter w;
    w.Header(header);
    for (const DemoRecord &r : list) {
      w.Record(r);
    }
    return w.Bytes();
  }
  // The index of the Keys record of tick n (counted from 1).
  std::size_t KeysOfTick(std::uint32_t n) const {
    std::uint32_t ticks = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].tag == demo::Tag::Tick && ++ticks == n) {
        return i + 1;
      }
    }
    return list.size();
  }
};

// Where the header keeps the game mode.
constexpr std::size_t kModeAt = 38;

std::size_t HeaderSize() {
  DemoWriter w;
  w.Header(DemoHeader{});
  return w.Bytes().size();
}

Bytes ShortGame() {
  Recorder r;
  PlayLocal(r.t, false, true, 400);
  return r.store.Latest();
}

// Plays a demo in the game window on virtual time while the viewer holds keys, moves the mouse
// and clicks; at the given times presses the given key. Returns the time the playback took.
int Watch(TestProgram &v, const Bytes &demo, std::map<int, int> keysAt) {
  EXPECT_EQ(v.program.demos.StartPlayback(demo, true), "");
  int ms = 0;
  while (v.program.demos.Playing() && ms < 600000) {
    v.sim.keyboard.down = {Key::Left, Key::Space};
    v.program.players.MouseMove(static_cast<float>(100 + ms % 5000), 2000);
    v.program.players.MouseDown();
    if (keysAt.count(ms) != 0) {
      v.program.game.KeyDown(keysAt[ms]);
    }
    v.sim.timers.Advance(50);
    ms += 50;
  }
  return ms;
}

TEST(Demo, APlaybackKeepsTheGamesPaceAndHeedsOnlyTheViewersKeys) {
  Recorder r;
  // 30 s, among them the level 2 banner's 16 s; the game ends in play, not under a banner.
  const DemoSummary live = PlayLocal(r.t, false, true, 600);
  ASSERT_EQ(live.level, 2);
  const Bytes demo = r.store.Latest();
  {
    TestProgram v(Campaign());
    v.Load();
    // Paused for ten seconds: nothing moves meanwhile.
    EXPECT_NEAR(Watch(v, demo, {{5000, kKeyP}, {15000, kKeyP}}), 40000, 100);
    EXPECT_EQ(v.program.demos.Verdict().Text(), "matches");
    EXPECT_EQ(v.program.demos.Verdict().summary.Text(), live.Text());
    EXPECT_TRUE(v.titleWindow.visible) << "the title comes back";
  }
  {
    TestProgram v(Campaign());
    v.Load();
    EXPECT_NEAR(Watch(v, demo, {{0, kKeyF}}), 15000, 100) << "twice as fast, banner and all";
    EXPECT_EQ(v.program.demos.Verdict().summary.Text(), live.Text());
    TestProgram w(Campaign());
    w.Load();
    EXPECT_NEAR(Watch(w, demo, {{0, kKeyF}, {50, kKeyF}}), 7500, 100) << "four times";
  }
  {
    TestProgram v(Campaign());
    v.Load();
    EXPECT_EQ(Watch(v, demo, {{3000, kKeyEsc}}), 3050);
    EXPECT_FALSE(v.gameWindow.visible);
    EXPECT_TRUE(v.titleWindow.visible);
    // Esc on the level-up banner ends the playback, not the program.
    TestProgram u(Campaign());
    u.Load();
    EXPECT_TRUE(u.program.demos.StartPlayback(demo, true).empty());
    for (int ms = 0; ms < 20000 && !u.banner.visible; ms += 50) {
      u.sim.timers.Advance(50);
    }
    ASSERT_TRUE(u.banner.visible);
    u.program.game.BannerKeyPress(kCharEsc);
    EXPECT_FALSE(u.program.demos.Playing());
    EXPECT_FALSE(u.banner.visible);
    EXPECT_TRUE(u.titleWindow.visible);
    EXPECT_TRUE(u.sim.process.exitCodes.empty());
    // The program plays and records its own games again.
    const DemoSummary next = PlayLocal(v, false, false, 50);
    EXPECT_EQ(next.ticks, 50U);
  }
}

TEST(Demo, AChangedInputShowsWherePlayParts) {
  const Bytes demo = ShortGame();
  Records records(demo);
  ASSERT_EQ(records.Write(), demo) << "read and written again, the demo is the same";
  const std::size_t at = records.KeysOfTick(10);
  ASSERT_EQ(records.list[at].tag, demo::Tag::Keys);
  // Player 0 stands where the recorded ship stepped right: the rules see another game from there.
  records.list[at].held.keys[0] ^= 1U << static_cast<int>(Key::Right);
  EXPECT_EQ(VerifyDemo(records.Write(), Campaign()).verdict.Text(), "differs at tick 10");
}

TEST(Demo, ADemoThatDoesNotFitIsRefusedInWords) {
  const Bytes demo = ShortGame();
  struct Case {
    const char *name;
    std::function<void(Bytes &, Bytes &)> spoil; // the demo and the data file
    const char *refusal;
  };
  const Case cases[] = {
      {"another arcade.dat", [](Bytes &, Bytes &data) { data.back() ^= 1; },
       "This demo was recorded with another arcade.dat."},
      {"a newer format", [](Bytes &d, Bytes &) { d[8] = 2; },
       "This demo was recorded in a newer format (2) than this program plays (1)."},
      {"not a demo", [](Bytes &d, Bytes &) { d[0] = 'X'; }, "This is not a demo file."},
      {"an empty file", [](Bytes &d, Bytes &) { d.clear(); }, "This is not a demo file."},
      {"a game no menu starts", [](Bytes &d, Bytes &) { d[kModeAt] = 3; },
       "This demo file is damaged in its header."},
      {"cut in its header", [](Bytes &d, Bytes &) { d.resize(40); },
       "This demo file is cut short in its header."},
      {"cut in its header's enemy table", [](Bytes &d, Bytes &) { d.resize(HeaderSize() - 1); },
       "This demo file is cut short in its header."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Bytes d = demo, data = Campaign();
    c.spoil(d, data);
    EXPECT_EQ(VerifyDemo(d, data).refusal, c.refusal);
  }
  // In the game window, on a screen the rules see otherwise.
  TestProgram t(Campaign());
  t.sim.screen.widthPx = 1280;
  t.Load();
  EXPECT_EQ(t.program.demos.StartPlayback(demo, true),
            "This demo was recorded on a screen of 15360 x 11520 twips; this one is 19200 x 11520 "
            "twips.");
  EXPECT_FALSE(t.program.demos.Playing());
}

TEST(Demo, AnEnemyOfTheHeaderCannotTakeAShipsSprite) {
  Records records(ShortGame());
  // Were the ship's sprite taken for an enemy's, clearing the level would release the ship.
  records.header.carry.enemies[7].spriteFamily = kUnit0;
  records.header.carry.enemies[7].spriteInstance = 0;
  const DemoCheck check = VerifyDemo(records.Write(), Campaign());
  EXPECT_EQ(check.refusal, "");
  EXPECT_EQ(check.verdict.Text(), "matches") << "the recorded game had no such enemy sprite";
}

TEST(Demo, ACutOrSpoiledFilePlaysUpToItsLastWholeRecord) {
  const Bytes demo = ShortGame();
  const std::uint32_t ticks = VerifyDemo(demo, Campaign()).verdict.summary.ticks;
  for (std::size_t cut = HeaderSize(); cut < demo.size(); cut += 97) {
    const DemoCheck check = VerifyDemo(Bytes(demo.begin(), demo.begin() + cut), Campaign());
    ASSERT_EQ(check.refusal, "") << cut;
    ASSERT_FALSE(check.verdict.differsAt) << cut << ": " << check.verdict.Text();
    ASSERT_LE(check.verdict.summary.ticks, ticks);
  }
  // Spoiled bytes past the header: never a crash or a hang, whatever the verdict.
  for (std::size_t at = HeaderSize(); at < demo.size(); at += 31) {
    Bytes spoiled = demo;
    spoiled[at] = static_cast<std::uint8_t>(spoiled[at] ^ 0xa5);
    const DemoCheck check = VerifyDemo(spoiled, Campaign());
    EXPECT_EQ(check.refusal, "");
  }
}

TEST(Demo, ARecordingReachesItsFilesAsTheGameGoes) {
  Recorder r;
  r.t.program.title.SinglePlayerChosen();
  for (int step = 0; step < 45; ++step) {
    Hands(r.t, step, true);
    r.t.sim.timers.Advance(50);
  }
  // The game still runs: the file holds the first 40 ticks, flushed once a second.
  const DemoCheck check = VerifyDemo(r.store.Latest(), Campaign());
  EXPECT_EQ(check.verdict.Text(),
            "the recording ends at tick 40 without its summary: every tick until then matches");
}

TEST(Demo, TheNextGameGoesToTheNamedFileAndRecentGamesCanBeTurnedOff) {
  Recorder r;
  r.t.sim.settings.Set(kSettingsApp, kSettingsSection, kSettingsKeepDemosKey, "0");
  r.t.program.demos.RecordNextTo("mine.bmdemo");
  const DemoSummary first = PlayLocal(r.t, false, false, 100);
  PlayLocal(r.t, false, false, 100);
  EXPECT_TRUE(r.store.recent.empty());
  ASSERT_EQ(r.store.named.size(), 1U) << "only the next game";
  ExpectPlaysAs(*r.store.named["mine.bmdemo"], first);
  // Turned on again, every game is kept, ten at most.
  r.t.sim.settings.Set(kSettingsApp, kSettingsSection, kSettingsKeepDemosKey, "1");
  for (int n = 0; n < 12; ++n) {
    PlayLocal(r.t, false, false, 5);
  }
  EXPECT_EQ(r.store.recent.size(), 10U);
}

TEST(Demo, TheRecentGamesFolderKeepsTheNewestTen) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(testing::TempDir()) / "brakmoor-demos-keep";
  fs::remove_all(folder);
  int second = 0;
  NativeDemoStore store(folder.string(), [&second] {
    return "20270103-2041" + std::to_string(10 + second++ / 4); // four games a second
  });
  // An older game of another day, and a file of the player's own that is no recent game.
  fs::create_directories(folder);
  std::ofstream(folder / "game-20000101-000000.bmdemo") << "old";
  std::ofstream(folder / "mine.bmdemo") << "kept";
  for (int n = 0; n < 11; ++n) {
    store.CreateRecent(10)->Write({static_cast<std::uint8_t>(n)});
  }
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 11U);
  EXPECT_EQ(names.back(), "mine.bmdemo");
  EXPECT_NE(names.front(), "game-20000101-000000.bmdemo") << "the oldest went first";
  // The newest holds the last game's byte.
  EXPECT_EQ(test::ReadBytes((folder / names[9]).string()), Bytes{10});
  fs::remove_all(folder);
}

} // namespace
} // namespace brakmoor
