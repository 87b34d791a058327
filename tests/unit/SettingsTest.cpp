/*
 * Checks key bindings, stored settings, command-line options, sound volumes and the object that
 * ties them together. A fixed script is played once through polled keys and once per binding table
 * through named key events, and the two traces must be equal. Stored values and options are each
 * turned into one settings value and compared with the defaults, so a refused value must leave
 * nothing behind. The last tests run a whole program on fakes: a change has to reach both the
 * store and the part it controls, while an option reaches only the latter.
 */
#include "app/GameSettings.h"
#include "audio/SoundVolumes.h"
#include "common/SettingsKeys.h"
#include "game/GameKeys.h"
#include "support/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brakmoor {
namespace {

using test::Scene;
using Key = Keyboard::Key;

// Builds a binding set from the defaults in two passes. Binding Left to "Right" at once would be
// refused as taken, because the action Right still holds that key; after the first pass neither
// arrow is held and both can be given out.
KeyBindings Bindings(std::vector<std::pair<KeyAction, std::string>> keys) {
  KeyBindings b = KeyBindings::Defaults();
  // Through a clear set, so that a table may swap keys.
  for (auto &[action, key] : keys) {
    // The parking keys follow from the action's number, so no two listed actions share one. A
    // table should not ask for F6 to F12 itself, since another action may still be parked there;
    // F5 lies just outside.
    b.Bind(action, "F" + std::to_string(static_cast<int>(action) + 6)); // F6 to F12
  }
  // Expecting Bound makes a bad table show up here, for example one naming a key that an unlisted
  // action still has by default, and not later as a puzzling difference in play.
  for (auto &[action, key] : keys) {
    EXPECT_EQ(b.Bind(action, key), KeyBindings::BindResult::Bound) << key;
  }
  return b;
}

// One step of a script: the actions held for a number of ticks.
struct Held {
  // The full set for the step, not a change to the one before: an action missing here is released
  // when the step begins.
  std::set<KeyAction> actions;
  int ticks;
};

// What the rules did: the ship's place after every tick and the lines sent to the other side.
struct Trace {
  // One entry per tick, compared exactly, so a step that comes a tick late counts as a difference
  // even if the ship ends in the same place.
  std::vector<std::pair<float, float>> places;
  // Read from the projectile cursor once the script is over, not counted tick by tick.
  int shots = 0;
  std::string sent;
  bool operator==(const Trace &) const = default;
};

// Ten ticks in all. Left stays down from the fifth step into the sixth while Down and Fire go up
// and Right goes down, so keys must change independently of each other. The empty step checks that
// releases take effect, and the last one holds two opposite directions.
const std::vector<Held> kScript = {
    {{KeyAction::Left}, 2},
    {{KeyAction::Fire}, 1},
    {{KeyAction::Up, KeyAction::Right}, 2},
    {{}, 1},
    {{KeyAction::Down, KeyAction::Fire, KeyAction::Left}, 3},
    {{KeyAction::Left, KeyAction::Right}, 1},
};

Key HeldKey(KeyAction a) {
  switch (a) {
  case KeyAction::Left:
    return Key::Left;
  case KeyAction::Right:
    return Key::Right;
  case KeyAction::Up:
    return Key::Up;
  case KeyAction::Down:
    return Key::Down;
  // Among the scripted actions only Fire gets here. Pause and End would be given Space as well, so
  // they must not be added to the script without a case of their own.
  default:
    return Key::Space;
  }
}

// Plays the script in a connected host's game. With keys, each action's key goes down and up by
// name through the bindings, as the game window hands them over; without, the polled keys are set
// directly, as the arrows and Space always were.
Trace Play(const KeyBindings *keys) {
  // As a connected host the scene writes its steps and shots to the link, which gives the trace
  // something to compare beyond the ship's place.
  Scene t(GameModeRec{false, true, true});
  t.sckNet().state = TcpSocket::kConnected;
  t.PlaceShip(0, 3000, 2000);
  // The bindings go in before the first event, and the same set later supplies the key names, so
  // each name sent is one the keyboard can map back to its action.
  if (keys != nullptr) {
    t.sim.keyboard.SetBindings(*keys);
  }
  Trace trace;
  std::set<KeyAction> down;
  for (const Held &step : kScript) {
    for (int a = 0; a < kKeyActionCount; ++a) {
      const auto action = static_cast<KeyAction>(a);
      const bool want = step.actions.count(action) != 0;
      // Only changes produce events: a key held over several steps gets one press and one release,
      // as from a real keyboard without repeats.
      if (want == (down.count(action) != 0)) {
        continue;
      }
      if (keys != nullptr) {
        GameKeyEvent(t.game(), t.sim.keyboard, keys->KeyOf(action), want, false);
      } else if (want) {
        t.sim.keyboard.down.insert(HeldKey(action));
      } else {
        t.sim.keyboard.down.erase(HeldKey(action));
      }
      // Records the action and not the key, so both ways of playing make the same changes at the
      // same ticks. The casts are needed because insert and erase return different types, which
      // the conditional operator could not combine.
      want ? (void)down.insert(action) : (void)down.erase(action);
    }
    for (int i = 0; i < step.ticks; ++i) {
      t.Tick();
      trace.places.emplace_back(t.Ship(0).Left, t.Ship(0).Top);
    }
  }
  trace.shots = t.state().ProjectileCursor;
  trace.sent = t.sckNet().sent;
  return trace;
}

TEST(KeyBindings, AnyKeysSteerFireAndTellTheOtherSideAsTheArrowsAndSpaceDo) {
  // The reference comes from polled keys alone. The checks after it make sure it holds a step of
  // 450 twips, from 3000 to 2550, and both kinds of line, because two traces in which nothing
  // happened would also be equal.
  const Trace before = Play(nullptr);
  ASSERT_EQ(before.places.front(), (std::pair<float, float>{2550, 2000})) << "one step left";
  ASSERT_NE(before.sent.find("FRIEND"), std::string::npos);
  ASSERT_NE(before.sent.find("PL_LSR"), std::string::npos);
  struct Case {
    const char *name;
    KeyBindings keys;
  };
  // In the swapped table the key named Right must move the ship left, so handling that went by the
  // arrow's name and not by its binding would give a different trace.
  const Case cases[] = {
      {"the default keys", KeyBindings::Defaults()},
      {"letters, Ctrl to fire", Bindings({{KeyAction::Left, "A"},
                                          {KeyAction::Right, "D"},
                                          {KeyAction::Up, "W"},
                                          {KeyAction::Down, "S"},
                                          {KeyAction::Fire, "Ctrl"}})},
      {"left and right swapped, fire on the up arrow", Bindings({{KeyAction::Left, "Right"},
                                                                 {KeyAction::Right, "Left"},
                                                                 {KeyAction::Up, "F5"},
                                                                 {KeyAction::Fire, "Up"}})},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Play(&c.keys), before) << c.name;
  }
}

TEST(KeyBindings, KeysBoundToNothingDoNothing) {
  Scene t(GameModeRec{false, true, true});
  t.sckNet().state = TcpSocket::kConnected;
  t.PlaceShip(0, 3000, 2000);
  t.sim.keyboard.SetBindings(Bindings({{KeyAction::Left, "A"}, {KeyAction::Fire, "Ctrl"}}));
  // Left and Space are real keys whose actions have moved to A and Ctrl; the other two are no key
  // names at all. Both kinds must be ignored, and with no step or shot made the link stays empty.
  for (const char *key : {"Left", "Space", "Banana", ""}) {
    GameKeyEvent(t.game(), t.sim.keyboard, key, true, false);
  }
  t.Tick();
  EXPECT_EQ(t.Ship(0).Left, 3000);
  EXPECT_EQ(t.state().ProjectileCursor, 0);
  EXPECT_EQ(t.sckNet().sent, "");
}

TEST(KeyBindings, PauseAndEndKeysActOncePerPress) {
  const KeyBindings keys = Bindings({{KeyAction::Pause, "Return"}, {KeyAction::End, "Q"}});
  Scene t;
  t.sim.keyboard.SetBindings(keys);
  for (const char *old : {"P", "Esc"}) {
    GameKeyEvent(t.game(), t.sim.keyboard, old, true, false);
  }
  EXPECT_TRUE(t.sim.messageBox.shown.empty()) << "P no longer pauses";
  EXPECT_TRUE(t.game().Running()) << "Esc no longer ends";

  GameKeyEvent(t.game(), t.sim.keyboard, "Return", true, false);
  GameKeyEvent(t.game(), t.sim.keyboard, "Return", true, true); // held: the repeat does nothing
  // One box from two calls: the last argument marks an automatic repeat, and that alone keeps a
  // held key from pausing again once the box is answered.
  ASSERT_EQ(t.sim.messageBox.shown.size(), 1u);
  EXPECT_EQ(t.sim.messageBox.shown[0].text, "PAUSE MODE");
  EXPECT_TRUE(t.game().Running()) << "the box was answered: the game goes on";

  GameKeyEvent(t.game(), t.sim.keyboard, "Q", true, false);
  EXPECT_FALSE(t.game().Running());
  EXPECT_TRUE(t.titleWindow.visible);
}

TEST(KeyBindings, TwoActionsNeverShareAKey) {
  KeyBindings keys = KeyBindings::Defaults();
  KeyAction taken{};
  EXPECT_EQ(keys.Bind(KeyAction::Fire, "Left", &taken), KeyBindings::BindResult::Taken);
  EXPECT_EQ(taken, KeyAction::Left);
  EXPECT_EQ(keys, KeyBindings::Defaults()) << "a refused key changes nothing";
  EXPECT_EQ(keys.Bind(KeyAction::Left, "Left"), KeyBindings::BindResult::Bound) << "its own key";
  // Tab is refused although keyboards have it, and "a" although "A" is accepted: only listed names
  // count, and case matters.
  for (const char *bad : {"Tab", "Banana", "", "a"}) {
    EXPECT_EQ(keys.Bind(KeyAction::Fire, bad), KeyBindings::BindResult::UnknownKey) << bad;
  }
  EXPECT_EQ(keys.Bind(KeyAction::Fire, "Ctrl"), KeyBindings::BindResult::Bound);
  EXPECT_EQ(keys.Bind(KeyAction::Pause, "Space"), KeyBindings::BindResult::Bound)
      << "Space is free once Fire left it";
}

// Reads the settings from a store holding these values.
GameSettings Read(const std::vector<std::pair<const char *, std::string>> &values,
                  std::vector<std::string> &notes) {
  // A new store for each call, so a key left out of the list is truly unset and cannot keep a
  // value from an earlier case.
  sim::MemorySettings store;
  for (const auto &[key, value] : values) {
    store.Set(kSettingsApp, kSettingsSection, key, value);
  }
  return ReadSettings(store, notes);
}

TEST(StoredSettings, ReadableValuesAreTakenAndUnsetOnesAreTheDefaultsQuietly) {
  std::vector<std::string> notes;
  EXPECT_EQ(Read({}, notes), GameSettings{});
  EXPECT_TRUE(notes.empty());

  const GameSettings s = Read({{kSettingsMusicVolumeKey, "0"},
                               {kSettingsEffectsVolumeKey, "55"},
                               {kSettingsVoiceVolumeKey, "100"},
                               {kSettingsWindowedKey, "1"},
                               {kSettingsWindowSizeKey, "800x600"},
                               {kSettingsKeyLeftKey, "Right"},
                               {kSettingsKeyRightKey, "Left"},
                               {kSettingsKeyFireKey, "Ctrl"},
                               {kSettingsClassicMotionKey, "1"}},
                              notes);
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(notes.empty()) << notes.front();
  EXPECT_EQ(s.musicVolume, 0);
  EXPECT_EQ(s.effectsVolume, 55);
  EXPECT_EQ(s.voiceVolume, 100);
  EXPECT_TRUE(s.windowed);
  EXPECT_EQ(s.windowWidth, 800);
  EXPECT_EQ(s.windowHeight, 600);
  EXPECT_EQ(s.keys.KeyOf(KeyAction::Left), "Right") << "two keys swapped are no clash";
  EXPECT_EQ(s.keys.KeyOf(KeyAction::Right), "Left");
  EXPECT_EQ(s.keys.KeyOf(KeyAction::Fire), "Ctrl");
  EXPECT_TRUE(s.classicMotion);
}

TEST(StoredSettings, AValueOutOfRangeOrUnreadableFallsBackToItsDefaultWithANote) {
  struct Case {
    const char *key;
    std::string value;
  };
  // Each row breaks one rule: just outside 0 to 100, trailing or non-numeric text, a number too
  // big for an int, a size with a part missing or out of bounds, an unknown key. Space for Left is
  // a valid name, but Fire has it by default.
  const Case cases[] = {
      {kSettingsMusicVolumeKey, "101"},
      {kSettingsMusicVolumeKey, "-1"},
      {kSettingsEffectsVolumeKey, "50%"},
      {kSettingsVoiceVolumeKey, "loud"},
      {kSettingsVoiceVolumeKey, "99999999999999"},
      {kSettingsWindowedKey, "yes"},
      {kSettingsWindowSizeKey, "800"},
      {kSettingsWindowSizeKey, "100x100"},
      {kSettingsWindowSizeKey, "800x99999"},
      {kSettingsWindowSizeKey, "x600"},
      {kSettingsKeyFireKey, "Banana"},
      {kSettingsKeyLeftKey, "Tab"},
      {kSettingsKeyLeftKey, "Space"},
      {kSettingsClassicMotionKey, "true"},
  };
  for (const Case &c : cases) {
    std::vector<std::string> notes;
    // Comparing the whole value shows that a bad entry is dropped entirely: "800x99999" does not
    // leave the width 800 behind.
    EXPECT_EQ(Read({{c.key, c.value}}, notes), GameSettings{}) << c.key << "=" << c.value;
    ASSERT_EQ(notes.size(), 1u) << c.key << "=" << c.value;
    // A clash is reported in other words than an unreadable value, so its note is searched for
    // different text. The key is made a string first because comparing two character pointers
    // would compare addresses.
    const bool clash = std::string(c.key) == kSettingsKeyLeftKey && c.value == "Space";
    EXPECT_NE(notes[0].find(clash ? "same action" : c.value), std::string::npos) << notes[0];
  }
  // The others are kept beside a bad one.
  std::vector<std::string> notes;
  const GameSettings s =
      Read({{kSettingsMusicVolumeKey, "abc"}, {kSettingsVoiceVolumeKey, "7"}}, notes);
  EXPECT_EQ(s.musicVolume, 100);
  EXPECT_EQ(s.voiceVolume, 7);
}

TEST(CommandLine, OptionsSetTheRunsSettingsAndBadOnesAreNamed) {
  GameSettings s;
  std::vector<std::string> errors;
  // The program's name in front causes no error, yet the later lists without it have their first
  // item acted on. The settings carry over from call to call, so each check builds on the ones
  // before.
  ApplyOptions(s,
               {"brakmoor", "--windowed=800x600", "--volume-music=30", "--volume-effects=0",
                "--volume-voice=100", "--classic-motion", "--key-fire=Ctrl", "--key-left=A"},
               errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(s.windowed);
  EXPECT_EQ(s.windowWidth, 800);
  EXPECT_EQ(s.windowHeight, 600);
  EXPECT_EQ(s.musicVolume, 30);
  EXPECT_EQ(s.effectsVolume, 0);
  EXPECT_TRUE(s.classicMotion);
  EXPECT_EQ(s.keys.KeyOf(KeyAction::Fire), "Ctrl");
  EXPECT_EQ(s.keys.KeyOf(KeyAction::Left), "A");

  ApplyOptions(s,
               {"--full-screen", "--smooth-motion", "--windowed=10x10", "--volume-voice=200",
                "--key-up=Nope"},
               errors);
  EXPECT_FALSE(s.windowed) << "--windowed=10x10 was refused";
  EXPECT_FALSE(s.classicMotion);
  EXPECT_EQ(s.voiceVolume, 100);
  EXPECT_EQ(s.keys.KeyOf(KeyAction::Up), "Up");
  ASSERT_EQ(errors.size(), 3u);
  // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
  // errors come in the order of the options.
  EXPECT_EQ(errors[0].rfind("--windowed=10x10: ", 0), 0u);

  errors.clear();
  ApplyOptions(s, {"--windowed"}, errors);
  EXPECT_TRUE(s.windowed);
  EXPECT_EQ(s.windowWidth, 800) << "the size stays";

  errors.clear();
  const KeyBindings keys = s.keys;
  ApplyOptions(s, {"--key-pause=Ctrl"}, errors);
  EXPECT_EQ(s.keys, keys) << "two actions on one key";
  EXPECT_EQ(errors.size(), 1u);
  // Left has been on A since the first call, so the key Left is free for the action Right, which
  // in turn gives up the key Right.
  ApplyOptions(s, {"--key-right=Left", "--key-left=Right"}, errors);
  EXPECT_EQ(s.keys.KeyOf(KeyAction::Left), "Right") << "a swap given in two options";
}

TEST(SoundVolumes, VoicesAndEffectsEachAtTheirVolumeAndASilentOneNeverReachesTheStream) {
  sim::FakeSoundOutput out;
  SoundVolumes volumes(out);
  // No kind is passed along with a sound; the path alone tells. Files in the conversation and
  // calls folders follow the voice volume, the one directly under sound follows the effects
  // volume.
  const std::string effect = "C:\\game\\sound\\die.wav";
  const std::string voice = "C:\\game\\sound\\conversation\\1-1.wav";
  const std::string call = "C:\\game\\sound\\calls\\1.wav";
  volumes.PlayAsync(effect);
  volumes.PlayAsync(voice);
  EXPECT_TRUE(out.volumes.empty()) << "at full volume nothing but the plays";

  // Effects come first, voices second. The two effects around the call are dropped before the
  // output, so only the call is played and 40 is recorded once.
  volumes.SetVolumes(0, 40);
  volumes.PlayAsync(effect);
  volumes.PlayAsync(call);
  volumes.PlayAsync(effect);
  EXPECT_EQ(out.played, (std::vector<std::string>{effect, voice, call}))
      << "a silent effect plays nothing and cuts nothing off";
  EXPECT_EQ(out.volumes, (std::vector<int>{40}));

  // The call was the last sound to start, so the voice volume of 0 goes out immediately, while the
  // 70 for effects waits until an effect plays.
  volumes.SetVolumes(70, 0); // the voice playing falls silent at once
  EXPECT_EQ(out.volumes, (std::vector<int>{40, 0}));
  volumes.PlayAsync(effect);
  EXPECT_EQ(out.volumes, (std::vector<int>{40, 0, 70}));
  EXPECT_EQ(out.played.back(), effect);
}

TEST(Settings, EachChangeIsStoredAndApplied) {
  test::TestProgram t;
  t.Load();
  // Without this wait there would be no player yet for the music volume to act on, and the level
  // call checked below would be missing.
  t.sim.timers.Advance(Music::kTitleStartDelayMs); // the title's player is up
  Settings &settings = t.program.settings;
  KeyBindings applied;
  settings.applyKeys = [&applied](const KeyBindings &k) { applied = k; };
  settings.Load({});
  // The fallback text is no valid setting, which keeps "never written" apart from "written with
  // the default value". After the reset, Fire is stored as Space and not removed.
  const auto stored = [&t](const char *key) {
    return t.sim.settings.Get(kSettingsApp, kSettingsSection, key, "<unset>");
  };
  EXPECT_EQ(stored(kSettingsMusicVolumeKey), "<unset>") << "loading writes nothing";

  settings.SetMusicVolume(40);
  EXPECT_EQ(stored(kSettingsMusicVolumeKey), "40");
  EXPECT_EQ(t.sim.mediaPlayers.calls.back(), "music\\m.mp3 level 40");
  settings.SetMusicVolume(101);
  EXPECT_EQ(stored(kSettingsMusicVolumeKey), "40") << "out of range: refused";

  settings.SetEffectsVolume(0);
  settings.SetVoiceVolume(25);
  EXPECT_EQ(stored(kSettingsEffectsVolumeKey), "0");
  EXPECT_EQ(stored(kSettingsVoiceVolumeKey), "25");
  // Counted beforehand, so that sounds played earlier do not matter.
  const auto played = t.sim.soundOutput.played.size();
  settings.PreviewEffects();
  EXPECT_EQ(t.sim.soundOutput.played.size(), played) << "effects at 0 play nothing";
  settings.PreviewVoice();
  ASSERT_EQ(t.sim.soundOutput.played.size(), played + 1);
  EXPECT_EQ(t.sim.soundOutput.volumes.back(), 25);

  EXPECT_EQ(settings.BindKey(KeyAction::Fire, "Ctrl"), KeyBindings::BindResult::Bound);
  EXPECT_EQ(stored(kSettingsKeyFireKey), "Ctrl");
  EXPECT_EQ(applied.KeyOf(KeyAction::Fire), "Ctrl");
  EXPECT_EQ(settings.BindKey(KeyAction::Pause, "Ctrl"), KeyBindings::BindResult::Taken);
  EXPECT_EQ(stored(kSettingsKeyPauseKey), "<unset>");
  settings.ResetKeys();
  EXPECT_EQ(applied, KeyBindings::Defaults());
  EXPECT_EQ(stored(kSettingsKeyFireKey), "Space");

  settings.SetClassicMotion(true);
  EXPECT_FALSE(t.program.motion.Smooth());
  EXPECT_EQ(stored(kSettingsClassicMotionKey), "1");

  std::vector<std::tuple<bool, int, int>> modes;
  settings.applyWindowMode = [&modes](bool w, int width, int height) {
    modes.emplace_back(w, width, height);
  };
  settings.SetWindowed(true);
  EXPECT_FALSE(settings.SetWindowSize(200, 600));
  EXPECT_TRUE(settings.SetWindowSize(800, 600));
  EXPECT_EQ(stored(kSettingsWindowedKey), "1");
  EXPECT_EQ(stored(kSettingsWindowSizeKey), "800x600");
  // Two entries from three calls: the refused 200x600 never reaches the hook. The first entry
  // carries the default size, because switching to a window passes the current size along.
  EXPECT_EQ(modes, (std::vector<std::tuple<bool, int, int>>{{true, 1024, 768}, {true, 800, 600}}));

  // A program made again from the same store has them all.
  test::TestProgram again;
  // Only the stored values are copied, so whatever the second program knows must have survived
  // being written as text and read back, without a note.
  again.sim.settings.values = t.sim.settings.values;
  again.program.settings.Load({});
  const GameSettings &s = again.program.settings.Current();
  EXPECT_EQ(s, settings.Current());
  EXPECT_TRUE(again.program.settings.Notes().empty());
  EXPECT_FALSE(again.program.motion.Smooth());
}

TEST(Settings, OptionsActForTheRunWithoutBeingStored) {
  test::TestProgram t;
  t.program.settings.Load({"brakmoor", "--volume-music=0", "--classic-motion", "--bad-volume"});
  EXPECT_EQ(t.program.settings.Current().musicVolume, 0);
  EXPECT_FALSE(t.program.motion.Smooth());
  EXPECT_TRUE(t.sim.settings.values.empty());
  // Loaded after the settings, so the music player does not exist when the option is applied; the
  // volume has to be remembered until the player is made.
  t.Load();
  t.sim.timers.Advance(Music::kTitleStartDelayMs);
  EXPECT_NE(std::find(t.sim.mediaPlayers.calls.begin(), t.sim.mediaPlayers.calls.end(),
                      "music\\m.mp3 level 0"),
            t.sim.mediaPlayers.calls.end())
      << "a player made later starts at the volume";
}

} // namespace
} // namespace brakmoor
