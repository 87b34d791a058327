#pragma once

#include "platform/Gamepad.h"
#include "platform/KeyBindings.h"
#include "platform/Services.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace brakmoor::sim {

// Records each box; the user answers OK at once (after onShow, which a test may use to look at
// the state while the box is open, and to run time on until the program answers it).
class FakeMessageBox : public MessageBox {
public:
  void Show(const std::string &text, const std::string &title) override {
    shown.push_back({text, title});
    open.push_back(false);
    if (onShow) {
      onShow(text);
    }
    open.pop_back();
  }
  bool CloseOpen() override {
    if (open.empty() || open.back()) {
      return false;
    }
    open.back() = true;
    ++closedByProgram;
    return true;
  }
  // Whether the latest box open now has been answered by the program.
  bool Answered() const { return !open.empty() && open.back(); }
  struct Box {
    std::string text;
    std::string title;
  };
  std::vector<Box> shown;
  std::function<void(const std::string &)> onShow;
  std::vector<bool> open; // the boxes open now, oldest first: answered by the program or not
  int closedByProgram = 0;
};

class MemorySettings : public SettingsStore {
public:
  std::string Get(const std::string &app, const std::string &section, const std::string &key,
                  const std::string &fallback) override {
    auto it = values.find({app, section, key});
    return it == values.end() ? fallback : it->second;
  }
  void Set(const std::string &app, const std::string &section, const std::string &key,
           const std::string &value) override {
    values[{app, section, key}] = value;
  }
  std::map<std::tuple<std::string, std::string, std::string>, std::string> values;
};

class FakeShell : public Shell {
public:
  void Open(const std::string &address) override { opened.push_back(address); }
  std::vector<std::string> opened;
};

// Files held in memory, by their backslash path.
class MemoryFiles : public Files {
public:
  std::string ProgramFolder() const override { return folder; }
  std::unique_ptr<BinaryFile> OpenRead(const std::string &path) override;
  bool Exists(const std::string &path) const override { return files.count(path) != 0; }

  void Put(const std::string &name, std::vector<std::uint8_t> bytes) {
    files[folder + "\\" + name] = std::move(bytes);
  }
  std::string folder = "C:\\game";
  std::map<std::string, std::vector<std::uint8_t>> files;
  std::set<std::string> unreadable; // exist but cannot be opened
  // Files cut to this many bytes right after they are opened, as when another program
  // rebuilds a file in place while the game reads it.
  std::map<std::string, std::size_t> shrinkAfterOpen;
  int opens = 0;
  int openNow = 0; // files open at this moment
};

class FakeScreen : public Screen {
public:
  FakeScreen(int w = 1024, int h = 768) : widthPx(w), heightPx(h) {}
  int WidthPixels() const override { return widthPx; }
  int HeightPixels() const override { return heightPx; }
  int TwipsPerPixel() const override { return TwipsPerPixelFor(widthPx, heightPx); }
  int widthPx;
  int heightPx;
};

// The keys held, set by a test, or pressed by name through the bindings.
class FakeKeyboard : public BoundKeyboard {
public:
  std::set<Key> &down = down_;
};

// Pads that a test plugs in, presses and moves. What the hands do takes effect at the next Poll,
// in order, as a real pad's events do.
class FakeGamepad : public Gamepad {
public:
  void Plug(int id) { queued_.push_back({Kind::Plug, id, {}, {}, 0}); }
  void Unplug(int id) { queued_.push_back({Kind::Unplug, id, {}, {}, 0}); }
  void Press(int id, Button button) { queued_.push_back({Kind::Press, id, button, {}, 0}); }
  void Release(int id, Button button) { queued_.push_back({Kind::Release, id, button, {}, 0}); }
  void Move(int id, Axis axis, int value) { queued_.push_back({Kind::Move, id, {}, axis, value}); }

  void Poll() override;
  bool Present(int slot) const override { return slots_.Taken(slot); }
  bool IsDown(int slot, Button button) const override;
  int Position(int slot, Axis axis) const override;
  void Rumble(int slot, int strength, int ms) override { rumbles.push_back({slot, strength, ms}); }
  void SetPlayerIndex(int slot, int player) override { playerIndex[slot] = player; }
  std::string Name(int slot) const override {
    return Present(slot) ? "Pad " + std::to_string(slots_.IdIn(slot)) : std::string();
  }
  std::vector<std::string> Unrecognised() const override { return unrecognised; }

  int polls = 0;
  struct RumbleRec {
    int slot, strength, ms;
  };
  std::vector<RumbleRec> rumbles;
  std::map<int, int> playerIndex; // by slot, as last told
  std::vector<std::string> unrecognised;

private:
  enum class Kind { Plug, Unplug, Press, Release, Move };
  struct Event {
    Kind kind;
    int id;
    Button button;
    Axis axis;
    int value;
  };
  struct Pad {
    std::set<Button> down;
    std::map<Axis, int> axes;
  };
  const Pad *InSlot(int slot) const;
  std::vector<Event> queued_;
  std::map<int, Pad> pads_; // the pads plugged in, by id
  PadSlots slots_;
};

class FakePointer : public Pointer {
public:
  void Place(int x, int y) override { placed.push_back({x, y}); }
  std::vector<std::pair<int, int>> placed;
};

class FakeClock : public Clock {
public:
  std::int32_t SecondsSinceMidnight() const override { return seconds; }
  std::int32_t seconds = 12345;
};

class FakeProcess : public Process {
public:
  void ExitNow(int code) override { exitCodes.push_back(code); }
  std::vector<int> exitCodes;
};

class FakeSoundOutput : public SoundOutput {
public:
  void PlayAsync(const std::string &path) override { played.push_back(path); }
  void Preload(const std::string &path) override { preloaded.push_back(path); }
  void SetVolume(int percent) override { volumes.push_back(percent); }
  std::vector<std::string> played;
  std::vector<int> volumes; // every volume asked, in order
  std::vector<std::string> preloaded;
};

// Media players that record the calls made on them, in order, as "<media> <call>".
class FakeMediaPlayers : public MediaPlayerFactory {
public:
  class Player : public MediaPlayer {
  public:
    Player(FakeMediaPlayers &owner, Settings settings)
        : owner_(owner), settings(std::move(settings)) {}
    void Play() override { owner_.calls.push_back(settings.media + " play"); }
    void Pause() override { owner_.calls.push_back(settings.media + " pause"); }
    void Stop() override { owner_.calls.push_back(settings.media + " stop"); }
    void SetEnabled(bool e) override {
      owner_.calls.push_back(settings.media + (e ? " enable" : " disable"));
    }
    void SetLevel(int percent) override {
      owner_.calls.push_back(settings.media + " level " + std::to_string(percent));
    }
    // Test side: the player reports a new state.
    void RaiseState(int state) {
      if (onPlayStateChange) {
        onPlayStateChange(state);
      }
    }

  private:
    FakeMediaPlayers &owner_;

  public:
    Settings settings;
  };
  std::unique_ptr<MediaPlayer> CreatePlayer(const MediaPlayer::Settings &settings) override {
    calls.push_back(settings.media + " created");
    auto player = std::make_unique<Player>(*this, settings);
    players.push_back(player.get());
    return player;
  }
  std::vector<std::string> calls;
  std::vector<Player *> players; // in creation order
};

// A window that only remembers whether it is shown and enabled; Base is the window interface.
template <typename Base> class FakeWindowOf : public Base {
public:
  void Show() override { visible = true; }
  void Hide() override { visible = false; }
  bool IsVisible() const override { return visible; }
  void SetEnabled(bool e) override { enabled = e; }
  bool IsEnabled() const override { return enabled; }
  bool visible = false;
  bool enabled = true;
};

using FakeWindow = FakeWindowOf<WindowControl>;

class FakeBanner : public FakeWindowOf<BannerControl> {
public:
  void SetText(const std::string &t) override { text = t; }
  std::string Text() const override { return text; }
  void Place(float l, float t) override {
    left = l;
    top = t;
  }
  std::string text;
  float left = 0;
  float top = 0;
};

} // namespace brakmoor::sim
