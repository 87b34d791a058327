#pragma once

#include "game/DemoFormat.h"
#include "game/DemoTap.h"
#include "platform/Services.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brakmoor {

class Chatter;
class DemoSink;
class DemoStore;
class Game;
class Link;
class LinkReceiver;
class NetworkSetup;
class PlayerControl;
class Sound;
class SpriteWorld;
class Timer;
class TimerFactory;
struct GameState;

class DemoDesk;

// The message box the game's parts show: the real one, whose closing a recording notes; during a
// playback no box opens, and what happened while the recorded one was open is played at once.
class DemoBoxes : public MessageBox {
public:
  explicit DemoBoxes(MessageBox &real) : real_(real) {}
  void Show(const std::string &text, const std::string &title) override;
  bool CloseOpen() override;
  DemoDesk *desk = nullptr;

private:
  MessageBox &real_;
};

// The seams and state a demo reads and restores.
struct DemoSeams {
  Files &files;
  const Screen &screen;
  SettingsStore &settings;
  TimerFactory &timers;
  GameState &state;
  SpriteWorld &sprites;
  Sound &sound;
  Chatter &chatter;
};

// The parts a playback hands its inputs to.
struct DemoParts {
  Game &game;
  PlayerControl &players;
  LinkReceiver &receiver;
  NetworkSetup &network;
  Link &link;
};

// How a playback went: the summary of the game as played now, the recorded one, and where the
// two first parted.
struct DemoVerdict {
  DemoSummary summary;
  std::optional<DemoSummary> recorded;
  std::optional<std::uint32_t> differsAt; // the tick
  bool brokenRecord = false;              // the file ended in a record that cannot be read
  // "matches", "differs at tick N", or why there is nothing to compare with.
  std::string Text() const;
};

// Records every game the program plays, and plays a demo back through the same input points.
// Recording: to the file named for the next game, and to the player's recent games unless the
// settings turn that off. Playback: the game runs on the demo's inputs alone; live inputs are
// refused, but for the viewer's keys (Esc ends, P pauses, F runs faster).
class DemoDesk : public DemoTap {
public:
  static constexpr int kKeepRecent = 10;

  DemoDesk(DemoSeams seams, DemoParts parts);
  ~DemoDesk() override;

  // Where demo files are made; without one nothing is recorded.
  DemoStore *store = nullptr;
  // The next game is recorded to this file as well.
  void RecordNextTo(const std::string &path) { recordNextTo_ = path; }
  bool Recording() const { return mode_ == Mode::Recording; }

  // Starts playing a demo: empty when it plays, else why it is refused. realTime: at the game's
  // pace, with the banners' waits; otherwise PlayToEnd runs it at once.
  std::string StartPlayback(std::vector<std::uint8_t> bytes, bool realTime);
  void PlayToEnd();
  bool Playing() const { return mode_ == Mode::Playing; }
  bool Paused() const { return paused_; }
  int Speed() const { return speed_; }
  const DemoVerdict &Verdict() const { return verdict_; }
  // A playback has ended (its game ended and the title shows).
  std::function<void()> playbackEnded;
  // A playback's game is about to start: the title goes.
  std::function<void()> hideTitle;

  // DemoTap.
  void GameStarts(std::uint32_t &seed) override;
  bool Input(DemoInput &input) override;
  void TickKeys(HeldKeys &held) override;
  void TickEnded() override;
  void GameEnded() override;

  // The game's message box.
  void BoxShows(MessageBox &real, const std::string &text, const std::string &title);
  bool BoxCloseOpen(MessageBox &real);

  DemoSummary SummaryNow();

private:
  enum class Mode { Idle, Recording, Playing };
  void Observe();
  DemoHeader HeaderNow(std::uint32_t seed) const;
  void Restore(const DemoCarry &carry);
  void Write(const DemoRecord &record);
  void Flush();
  void StopRecording();
  void Advance();
  void Dispatch(const DemoRecord &record);
  void Differs();
  void RecordsEnd();
  void FinishPlayback(bool endGame);
  void TakeSummary();
  void ViewerKey(int code);

  DemoSeams seams_;
  DemoParts parts_;
  Mode mode_ = Mode::Idle;
  std::string recordNextTo_;
  std::vector<std::unique_ptr<DemoSink>> sinks_;
  DemoWriter writer_;
  std::uint32_t ticks_ = 0;
  std::uint32_t kills_ = 0;
  int lastKillCount_ = 0;
  // Playback.
  std::unique_ptr<DemoReader> reader_;
  std::unique_ptr<Timer> pace_;
  DemoVerdict verdict_;
  int feeding_ = 0;
  int boxDepth_ = 0;
  bool paused_ = false;
  int speed_ = 1;
  int waitedMs_ = 0; // how long the playback has stood at the recorded game's end
  int bannerMs_ = 0; // how long the level-up banner has stood
  bool summaryTaken_ = false;
  bool stopping_ = false;
  DemoInput playing_; // the record being played
};

} // namespace brakmoor
