/*
 * Stands between the game and its inputs, and either writes each input as a record or feeds
 * recorded ones back in their place. The mode (idle, recording or playing) decides what the hooks
 * do. Recording adds the held keys and a state check for each tick; in playback, dispatching a
 * Tick record runs the game's tick, and the same hooks then read those records from the one shared
 * reader, so both sides must keep the same order. A count of running dispatches tells a replayed
 * input from one made by the viewer. The first difference found is kept for the verdict.
 */
#include "app/DemoDesk.h"

#include "app/NetworkSetup.h"
#include "audio/Chatter.h"
#include "audio/Sound.h"
#include "common/SettingsKeys.h"
#include "common/Texts.h"
#include "data/DataFile.h"
#include "game/Game.h"
#include "game/GameState.h"
#include "game/LinkReceiver.h"
#include "game/Players.h"
#include "game/Sprites.h"
#include "game/StateChecksum.h"
#include "net/Link.h"
#include "platform/DemoStore.h"
#include "platform/Timer.h"

#include <algorithm>

namespace brakmoor {

namespace {
using demo::Tag;

// A recording reaches its files once a second, and at a game's start and end.
constexpr std::uint32_t kFlushTicks = 20;
// Boxes never open over one another in play; a file that nests them deeper is not followed.
constexpr int kMostNestedBoxes = 4;
// How long a playback at the game's pace shows the last picture of the recorded game.
constexpr int kEndHoldMs = 2000;

// HeaderNow and Restore walk the game's enemy table with the demo's own count, so the two sizes
// must agree.
static_assert(DemoCarry::kEnemies == kEnemyTableSize);

// Returns an empty vector when the file cannot be opened or positioned; the caller then works with
// the checksum and size of no bytes. A negative size becomes 0 before the cast, which would
// otherwise turn it into a huge count.
std::vector<std::uint8_t> ReadData(Files &files) {
  std::vector<std::uint8_t> bytes;
  if (auto file = files.OpenRead(datafile::PathBeside(files, datafile::kFileName))) {
    if (file->Seek(1)) {
      bytes = file->Read(static_cast<std::size_t>(std::max<std::int64_t>(file->Size(), 0)));
    }
  }
  return bytes;
}

// Without a default case, a compiler that checks enum switches can point out a new kind that has
// no tag. The last return only serves values outside the enum.
Tag TagOf(DemoInput::Kind kind) {
  switch (kind) {
  case DemoInput::Kind::Tick:
    return Tag::Tick;
  case DemoInput::Kind::KeyDown:
    return Tag::KeyDown;
  case DemoInput::Kind::BannerKey:
    return Tag::BannerKey;
  case DemoInput::Kind::BannerEnd:
    return Tag::BannerEnd;
  case DemoInput::Kind::MouseMove:
    return Tag::MouseMove;
  case DemoInput::Kind::MouseDown:
    return Tag::MouseDown;
  case DemoInput::Kind::LinkLine:
    return Tag::LinkLine;
  case DemoInput::Kind::PeerArrived:
    return Tag::PeerArrived;
  case DemoInput::Kind::LinkFailed:
    return Tag::LinkFailed;
  }
  return Tag::Tick;
}

// A sprite's index here is its index in the header's carry, for writing and for restoring. Another
// order would put the positions in existing files on the wrong sprites.
const SpriteRef kCarriedSprites[4] = {UnitSprite(0), UnitSprite(1), PlayerExplosion(0),
                                      PlayerExplosion(1)};
} // namespace

// The desk receives the real box along with the text, because it decides whether the box opens at
// all.
void DemoBoxes::Show(const std::string &text, const std::string &title) {
  if (desk != nullptr) {
    desk->BoxShows(real_, text, title);
  } else {
    real_.Show(text, title);
  }
}

bool DemoBoxes::CloseOpen() {
  return desk != nullptr ? desk->BoxCloseOpen(real_) : real_.CloseOpen();
}

// A difference outranks a recorded summary. "matches" can rely on that, since TakeSummary sets
// differsAt whenever the two summaries are unequal.
std::string DemoVerdict::Text() const {
  if (differsAt) {
    return "differs at tick " + std::to_string(*differsAt);
  }
  if (recorded) {
    return "matches";
  }
  return std::string(brokenRecord ? "the file ends in a broken record" : "the recording ends") +
         " at tick " + std::to_string(summary.ticks) +
         " without its summary: every tick until then matches";
}

DemoDesk::DemoDesk(DemoSeams seams, DemoParts parts)
    : seams_(seams), parts_(parts), pace_(seams.timers.CreateTimer()) {
  // Four times as fast is two steps every 25 ms: the timer counts whole milliseconds.
  pace_->onTimer = [this] {
    // If the first step ends the playback, the second returns at once because the mode is no
    // longer Playing.
    for (int n = 0; n < (speed_ == 4 ? 2 : 1); ++n) {
      Advance();
    }
  };
}

DemoDesk::~DemoDesk() = default;

// Observing first brings the kill total up to date. Recorder and playback both build their
// summaries here, so the two are comparable field by field.
DemoSummary DemoDesk::SummaryNow() {
  Observe();
  const GameState &s = seams_.state;
  DemoSummary summary;
  summary.ticks = ticks_;
  summary.kills = kills_;
  summary.level = static_cast<std::int16_t>(s.CurrentLevel.Get());
  summary.lives[0] = static_cast<std::int16_t>(s.Players[0].Lives.Get());
  summary.lives[1] = static_cast<std::int16_t>(s.Players[1].Lives.Get());
  summary.checksum = StateChecksum(s, seams_.sprites, seams_.sound, seams_.chatter);
  return summary;
}

// The kill count starts again with each level: kills are its rises, seen at every input.
void DemoDesk::Observe() {
  // Counts seen as 3, 5, 0, 2 add 2, then nothing, then 2. The drop to 0 only moves the base, so
  // an observation has to fall between a reset and the next kill: going from 5 through 0 to 2
  // unseen would add nothing.
  const int now = seams_.state.LevelState.KillCount;
  if (now > lastKillCount_) {
    kills_ += static_cast<std::uint32_t>(now - lastKillCount_);
  }
  lastKillCount_ = now;
}

// Besides the seed and mode, the header carries what earlier play left in the players, sprites,
// enemies and spawn rules, so that playback can begin from the same state. The screen's size is
// cut to whole twips here exactly as StartPlayback cuts it before comparing.
DemoHeader DemoDesk::HeaderNow(std::uint32_t seed) const {
  const GameState &s = seams_.state;
  const std::vector<std::uint8_t> data = ReadData(seams_.files);
  DemoHeader h;
  h.dataChecksum = DataChecksum(data);
  h.dataSize = static_cast<std::uint32_t>(data.size());
  h.widthTwips = static_cast<std::int32_t>(seams_.screen.Width());
  h.heightTwips = static_cast<std::int32_t>(seams_.screen.Height());
  h.widthPixels = seams_.screen.WidthPixels();
  h.heightPixels = seams_.screen.HeightPixels();
  h.localTwoPlayer = s.GameMode.LocalTwoPlayer;
  h.networkGame = s.GameMode.NetworkGame;
  h.isHost = s.GameMode.IsHost;
  h.seed = seed;
  h.buildNumber = static_cast<std::int16_t>(s.BuildNumber.Get());
  DemoCarry &c = h.carry;
  for (int k = 0; k < kPlayerCount; ++k) {
    const PlayerRec &p = s.Players[k];
    c.players[static_cast<std::size_t>(k)] = {p.Alive, p.InPlay, p.Damaged,
                                              static_cast<std::int16_t>(p.Lives.Get()),
                                              static_cast<std::int16_t>(p.RespawnTicks.Get())};
  }
  for (std::size_t n = 0; n < c.sprites.size(); ++n) {
    const Sprite &sprite = seams_.sprites.Get(kCarriedSprites[n]);
    c.sprites[n] = {sprite.Left, sprite.Top, sprite.Visible};
  }
  c.lastMouseX = s.LastMouseX;
  c.lastMouseY = s.LastMouseY;
  c.soundBusyMs = static_cast<std::int16_t>(seams_.sound.SoundBusyMs.Get());
  c.spawnEnabled = s.LevelState.SpawnEnabled;
  c.killCount = static_cast<std::int16_t>(s.LevelState.KillCount.Get());
  c.tripleShot = s.LevelState.TripleShot;
  c.typeCount = static_cast<std::int16_t>(s.SpawnRules.TypeCount.Get());
  c.minType = static_cast<std::int16_t>(s.SpawnRules.MinType.Get());
  c.maxType = static_cast<std::int16_t>(s.SpawnRules.MaxType.Get());
  c.enemiesFire = s.SpawnRules.EnemiesFire;
  for (int i = 0; i < DemoCarry::kEnemies; ++i) {
    const EnemyRec &e = s.Enemies[i];
    c.enemies[static_cast<std::size_t>(i)] = {static_cast<std::int16_t>(e.Type.Get()),
                                              static_cast<std::int16_t>(e.HitPoints.Get()),
                                              static_cast<std::int16_t>(e.Speed.Get()),
                                              static_cast<std::int16_t>(e.ExplosionTicks.Get()),
                                              e.Active,
                                              e.Exploding,
                                              e.Gone,
                                              static_cast<std::int16_t>(e.Sprite.family),
                                              static_cast<std::int16_t>(e.Sprite.instance)};
  }
  return h;
}

// The counterpart of the carry part of HeaderNow: a field added to one needs its line in the
// other. The seed and the game mode are set elsewhere, by GameStarts and StartPlayback.
void DemoDesk::Restore(const DemoCarry &c) {
  GameState &s = seams_.state;
  for (int k = 0; k < kPlayerCount; ++k) {
    PlayerRec &p = s.Players[k];
    const DemoCarry::Player &from = c.players[static_cast<std::size_t>(k)];
    p.Alive = from.Alive;
    p.InPlay = from.InPlay;
    p.Damaged = from.Damaged;
    p.Lives = from.Lives;
    p.RespawnTicks = from.RespawnTicks;
  }
  for (std::size_t n = 0; n < c.sprites.size(); ++n) {
    Sprite &sprite = seams_.sprites.Edit(kCarriedSprites[n]);
    sprite.Left = c.sprites[n].Left;
    sprite.Top = c.sprites[n].Top;
    sprite.Visible = c.sprites[n].Visible;
  }
  s.LastMouseX = c.lastMouseX;
  s.LastMouseY = c.lastMouseY;
  seams_.sound.SoundBusyMs = c.soundBusyMs;
  s.LevelState.SpawnEnabled = c.spawnEnabled;
  s.LevelState.KillCount = c.killCount;
  s.LevelState.TripleShot = c.tripleShot;
  s.SpawnRules.TypeCount = c.typeCount;
  s.SpawnRules.MinType = c.minType;
  s.SpawnRules.MaxType = c.maxType;
  s.SpawnRules.EnemiesFire = c.enemiesFire;
  for (int i = 0; i < DemoCarry::kEnemies; ++i) {
    EnemyRec &e = s.Enemies[i];
    const DemoCarry::Enemy &from = c.enemies[static_cast<std::size_t>(i)];
    e.Type = from.Type;
    e.HitPoints = from.HitPoints;
    e.Speed = from.Speed;
    e.ExplosionTicks = from.ExplosionTicks;
    e.Active = from.Active;
    e.Exploding = from.Exploding;
    e.Gone = from.Gone;
    // Only an enemy's own families: a file must not name the ships' sprites, which the level's
    // clearing would release with the enemies'.
    const bool enemyFamily =
        from.spriteFamily >= EnemyFamily(0) && from.spriteFamily < EnemyFamily(kEnemyTypeCount);
    e.Sprite = enemyFamily ? SpriteRef{from.spriteFamily, from.spriteInstance} : SpriteRef{};
  }
}

// The seed goes both ways: a recording stores the caller's value, while a playback replaces it
// with the one from the header.
void DemoDesk::GameStarts(std::uint32_t &seed) {
  if (mode_ == Mode::Playing) {
    // StartPlayback raises the count around its StartGame call, so only the demo's own game takes
    // the recorded seed and state.
    if (feeding_ > 0) {
      seed = reader_->Header().seed;
      Restore(reader_->Header().carry);
      ticks_ = 0;
      kills_ = 0;
      // The restored count is the base, so carried kills are not counted again: with 7 carried
      // over, a rise to 8 adds 1.
      lastKillCount_ = seams_.state.LevelState.KillCount;
    }
    return;
  }
  if (mode_ == Mode::Recording) {
    StopRecording(); // a game that never ended: its file stops here
  }
  if (store == nullptr) {
    return;
  }
  // The request holds for one game only. The name is cleared even when the file could not be
  // created, so the next game does not try it again.
  if (!recordNextTo_.empty()) {
    if (auto sink = store->Create(recordNextTo_)) {
      sinks_.push_back(std::move(sink));
    }
    recordNextTo_.clear();
  }
  // Keeping recent demos is on unless the setting is exactly "0". Both sinks can be open at once
  // and then receive the same bytes.
  if (seams_.settings.Get(kSettingsApp, kSettingsSection, kSettingsKeepDemosKey, "1") != "0") {
    if (auto sink = store->CreateRecent(kKeepRecent)) {
      sinks_.push_back(std::move(sink));
    }
  }
  if (sinks_.empty()) {
    return;
  }
  mode_ = Mode::Recording;
  // A fresh writer makes the header the first thing in the file. Flushing it at once means that
  // even a game cut off within its first second leaves a readable start.
  writer_ = DemoWriter();
  writer_.Header(HeaderNow(seed));
  Flush();
  ticks_ = 0;
  kills_ = 0;
  lastKillCount_ = seams_.state.LevelState.KillCount;
}

void DemoDesk::Write(const DemoRecord &record) { writer_.Record(record); }

// The buffer holds only what came since the last flush, and is cleared after every sink has had
// it, so each file gets each byte once.
void DemoDesk::Flush() {
  std::vector<std::uint8_t> &bytes = writer_.Bytes();
  if (bytes.empty()) {
    return;
  }
  for (const auto &sink : sinks_) {
    sink->Write(bytes);
  }
  bytes.clear();
}

void DemoDesk::StopRecording() {
  // Must come before the sinks are dropped, or the records since the last flush would be lost.
  Flush();
  sinks_.clear();
  mode_ = Mode::Idle;
}

// The result tells the caller whether the game may act on the input. Recording lets everything
// through; playback lets through only what Dispatch feeds.
bool DemoDesk::Input(DemoInput &input) {
  if (mode_ == Mode::Recording) {
    // Counts the kills so far before the input takes effect, as that input may start a new level
    // and reset the count.
    Observe();
    DemoRecord record;
    record.tag = TagOf(input.kind);
    record.input = input;
    Write(record);
    if (input.kind == DemoInput::Kind::BannerKey && input.code == kCharEsc) {
      // The program ends at once: the game's summary goes to the file first.
      DemoRecord summary;
      summary.tag = Tag::Summary;
      summary.summary = SummaryNow();
      Write(summary);
      StopRecording();
    }
    return true;
  }
  if (mode_ != Mode::Playing) {
    return true;
  }
  // No dispatch is running, so this input comes from the viewer. It never reaches the game; a few
  // keys steer the playback instead.
  if (feeding_ == 0) {
    if (input.kind == DemoInput::Kind::KeyDown) {
      ViewerKey(input.code);
    } else if (input.kind == DemoInput::Kind::BannerKey && input.code == kCharEsc) {
      ViewerKey(kKeyEsc); // on the banner too, Esc ends the playback (not the program)
    }
    return false;
  }
  Observe();
  // Dispatch passes only coordinates to the mouse methods, so these two flags are taken from the
  // record being played, not from this machine's own state.
  if (input.kind == DemoInput::Kind::MouseMove || input.kind == DemoInput::Kind::MouseDown) {
    input.padInstead = playing_.padInstead;
    input.otherShip = playing_.otherShip;
  }
  return true;
}

void DemoDesk::TickKeys(HeldKeys &held) {
  if (mode_ == Mode::Recording) {
    DemoRecord record;
    record.tag = Tag::Keys;
    record.held = held;
    Write(record);
  } else if (mode_ == Mode::Playing && feeding_ > 0) {
    const std::optional<DemoRecord> record = reader_->Next();
    if (record && record->tag == Tag::Keys) {
      held = record->held;
    } else {
      // With no usable record the keys are cleared, so that the viewer's keyboard cannot steer the
      // rest of this tick. The playback stops once the dispatch returns.
      held = HeldKeys{};
      if (record) {
        Differs();
      } else {
        RecordsEnd();
      }
    }
  }
}

void DemoDesk::TickEnded() {
  if (mode_ == Mode::Recording) {
    ++ticks_;
    DemoRecord record;
    record.tag = Tag::Check;
    // Only the low 16 bits are kept per tick: 0x12345678 is stored as 0x5678. The summary at the
    // game's end holds the full checksum.
    record.check = static_cast<std::uint16_t>(SummaryNow().checksum);
    Write(record);
    if (ticks_ % kFlushTicks == 0) {
      Flush();
    }
  } else if (mode_ == Mode::Playing && feeding_ > 0 && !stopping_) {
    // The tick is counted before the summary is taken, in the same order as when recording. If the
    // file ends inside tick 41, the count goes back to 40, the last tick that was compared.
    ++ticks_;
    const std::optional<DemoRecord> record = reader_->Next();
    if (!record) {
      RecordsEnd(); // the file ends within the tick: it is not compared
      --ticks_;
      return;
    }
    if (record->tag != Tag::Check) {
      Differs();
      return;
    }
    // A mismatch is noted but does not stop the playback, and later ones leave the first tick in
    // place.
    if (record->check != static_cast<std::uint16_t>(SummaryNow().checksum) && !verdict_.differsAt) {
      verdict_.differsAt = ticks_;
    }
  }
}

void DemoDesk::GameEnded() {
  if (mode_ == Mode::Recording) {
    DemoRecord record;
    record.tag = Tag::Summary;
    record.summary = SummaryNow();
    Write(record);
    StopRecording();
    return;
  }
  if (mode_ != Mode::Playing) {
    return;
  }
  // Esc on the banner has already taken the summary. Taking it again would look for a second
  // recorded one.
  if (!summaryTaken_) {
    TakeSummary();
  }
  FinishPlayback(false);
}

// The playback's own summary, and the recorded one that should follow it in the file.
void DemoDesk::TakeSummary() {
  summaryTaken_ = true;
  verdict_.summary = SummaryNow();
  const std::optional<DemoRecord> &next = reader_->Peek();
  if (next && next->tag == Tag::Summary) {
    // Copied before Next moves the reader on, because the peeked reference belongs to the reader.
    verdict_.recorded = next->summary;
    reader_->Next();
    if (!(*verdict_.recorded == verdict_.summary) && !verdict_.differsAt) {
      verdict_.differsAt = ticks_;
    }
  } else if (next) {
    // The recorded game went on where this one ended.
    if (!verdict_.differsAt) {
      verdict_.differsAt = ticks_;
    }
  } else {
    verdict_.brokenRecord = reader_->Broken();
  }
}

// In playback no box opens. The inputs recorded while it stood are dispatched from inside this
// call, up to its BoxClosed record, so the code that showed the box resumes at the same point as
// in the recorded game.
void DemoDesk::BoxShows(MessageBox &real, const std::string &text, const std::string &title) {
  if (mode_ == Mode::Playing) {
    // Each nested box is a recursion through Dispatch. Four may be open; a fifth counts as a
    // difference, which bounds the stack whatever the file says.
    if (boxDepth_ >= kMostNestedBoxes) {
      Differs();
      return;
    }
    ++boxDepth_;
    // A dispatched record can end the game, and with it the playback, so the mode is checked again
    // before each read.
    while (mode_ == Mode::Playing && !stopping_) {
      const std::optional<DemoRecord> record = reader_->Next();
      if (!record) {
        RecordsEnd();
        break;
      }
      if (record->tag == Tag::BoxClosed) {
        break;
      }
      Dispatch(*record);
    }
    --boxDepth_;
    return;
  }
  real.Show(text, title);
  // Tested after the box has closed, because the recording may have ended while it was open.
  if (mode_ == Mode::Recording) {
    DemoRecord record;
    record.tag = Tag::BoxClosed;
    Write(record);
  }
}

bool DemoDesk::BoxCloseOpen(MessageBox &real) {
  // A playback has no real box to close; the recorded BoxClosed ends the wait in BoxShows.
  return mode_ == Mode::Playing ? false : real.CloseOpen();
}

// Returns an empty string on success, else the reason for refusal. A refusal comes before the game
// state is touched, but a recording in progress has been stopped by then. Without realTime the
// pace timer stays off and PlayToEnd has to drive the records.
std::string DemoDesk::StartPlayback(std::vector<std::uint8_t> bytes, bool realTime) {
  if (mode_ == Mode::Recording) {
    StopRecording();
  }
  auto reader = std::make_unique<DemoReader>(std::move(bytes));
  switch (reader->Refused()) {
  case DemoReader::Refusal::NotADemo:
    return "This is not a demo file.";
  case DemoReader::Refusal::Newer:
    return "This demo was recorded in a newer format (" + std::to_string(reader->Header().version) +
           ") than this program plays (" + std::to_string(demo::kVersion) + ").";
  case DemoReader::Refusal::Truncated:
    return "This demo file is cut short in its header.";
  case DemoReader::Refusal::Damaged:
    return "This demo file is damaged in its header.";
  case DemoReader::Refusal::None:
    break;
  }
  const DemoHeader &h = reader->Header();
  const std::vector<std::uint8_t> data = ReadData(seams_.files);
  if (h.dataChecksum != DataChecksum(data) || h.dataSize != data.size()) {
    return "This demo was recorded with another arcade.dat.";
  }
  const auto w = static_cast<std::int32_t>(seams_.screen.Width());
  const auto hgt = static_cast<std::int32_t>(seams_.screen.Height());
  if (h.widthTwips != w || h.heightTwips != hgt) {
    return "This demo was recorded on a screen of " + std::to_string(h.widthTwips) + " x " +
           std::to_string(h.heightTwips) + " twips; this one is " + std::to_string(w) + " x " +
           std::to_string(hgt) + " twips.";
  }
  reader_ = std::move(reader);
  verdict_ = DemoVerdict{};
  mode_ = Mode::Playing;
  summaryTaken_ = false;
  stopping_ = false;
  paused_ = false;
  speed_ = 1;
  waitedMs_ = 0;
  bannerMs_ = 0;
  ticks_ = 0;
  GameState &s = seams_.state;
  s.GameMode = GameModeRec{h.localTwoPlayer, h.networkGame, h.isHost};
  parts_.link.StandIn(true);
  if (hideTitle) {
    hideTitle();
  }
  // Raised so that hooks called during StartGame count as playback: GameStarts takes the header's
  // seed and state, and inputs are not taken for the viewer's.
  ++feeding_;
  parts_.game.StartGame("");
  --feeding_;
  // A box shown during the start can already use up the records, so the playback may have to end
  // before its timer ever runs.
  if (stopping_) {
    FinishPlayback(true);
  } else if (realTime) {
    pace_->SetInterval(kTickMs);
    pace_->SetEnabled(true);
  }
  return "";
}

void DemoDesk::PlayToEnd() {
  // Runs without pauses. The loop also ends when a dispatched record ends the game, since
  // GameEnded then sets the mode to Idle.
  while (mode_ == Mode::Playing) {
    const std::optional<DemoRecord> record = reader_->Next();
    if (!record) {
      verdict_.brokenRecord = reader_->Broken();
      FinishPlayback(true);
      return;
    }
    Dispatch(*record);
    if (stopping_) {
      FinishPlayback(true);
    }
  }
}

// One step of a playback at the game's pace: the inputs up to and including the next tick. The
// level-up banner stands as long as it stood when recorded, and where the recorded game ended
// (or the file does) the last picture stands a moment before the title comes back.
void DemoDesk::Advance() {
  if (mode_ != Mode::Playing || paused_) {
    return;
  }
  for (;;) {
    // Peeks, so that a step spent waiting leaves the record in place for the next one.
    const std::optional<DemoRecord> &next = reader_->Peek();
    const bool ends = !next || (next->tag == Tag::BannerKey && next->input.code == kCharEsc);
    // Time is counted in steps: at 50 ms a tick, 40 steps pass before the end is acted on, and
    // fewer real milliseconds at a higher speed.
    if (ends && waitedMs_ < kEndHoldMs) {
      waitedMs_ += kTickMs;
      return;
    }
    // For a banner of 200 ms, the step that shows it sets the count to 50, the next two raise it
    // to 100 and 150, and the one after dispatches BannerEnd, as 150 + 50 is no longer below 200.
    if (!ends && next->tag == Tag::BannerEnd && parts_.game.BannerWaiting() &&
        bannerMs_ + kTickMs < parts_.game.BannerMs()) {
      bannerMs_ += kTickMs;
      return;
    }
    waitedMs_ = 0;
    if (!next) {
      verdict_.brokenRecord = reader_->Broken();
      FinishPlayback(true);
      return;
    }
    // Copied, because Dispatch can move the reader on through the keys, checks and boxes, and the
    // tag is still needed afterwards.
    const DemoRecord record = *reader_->Next();
    if (record.tag == Tag::BannerEnd) {
      bannerMs_ = 0;
    }
    Dispatch(record);
    if (stopping_) {
      FinishPlayback(true);
      return;
    }
    // Inputs other than a tick do not end the step, so everything recorded between two ticks is
    // played together with the second.
    if (mode_ != Mode::Playing || record.tag == Tag::Tick) {
      if (parts_.game.BannerWaiting()) {
        bannerMs_ += kTickMs; // the banner's time runs from its showing, ticks or not
      }
      return;
    }
  }
}

void DemoDesk::Dispatch(const DemoRecord &record) {
  // A count and not a flag, since a box shown during a dispatch dispatches further records inside
  // it.
  ++feeding_;
  playing_ = record.input;
  switch (record.tag) {
  case Tag::Tick:
    if (parts_.game.Running()) {
      parts_.game.MainAutomationTimer();
    } else {
      Differs();
    }
    break;
  case Tag::MouseMove:
    parts_.players.MouseMove(record.input.x, record.input.y);
    break;
  case Tag::MouseDown:
    parts_.players.MouseDown();
    break;
  case Tag::KeyDown:
    parts_.game.KeyDown(record.input.code);
    break;
  case Tag::BannerKey:
    if (record.input.code == kCharEsc) {
      // The recorded program ended here.
      Observe();
      // The recorder wrote its summary right after this key, so it is the next record. Taking it
      // now also keeps FinishPlayback from making one without the comparison.
      TakeSummary();
      stopping_ = true;
    } else {
      parts_.game.BannerKeyPress(record.input.code);
    }
    break;
  case Tag::BannerEnd:
    if (parts_.game.BannerWaiting()) {
      parts_.game.MsgTimerEnds();
    } else {
      Differs();
    }
    break;
  case Tag::LinkLine:
    // The recorded line goes straight to its handler, with no socket involved.
    parts_.receiver.HandleLine(record.input.line);
    break;
  case Tag::PeerArrived:
    parts_.network.ConnectionRequest(0);
    break;
  case Tag::LinkFailed:
    parts_.network.Create();
    break;
  case Tag::Keys:
  case Tag::Check:
  case Tag::BoxClosed:
  case Tag::Summary:
    Differs(); // out of place: this game did not come to where the recorded one was
    break;
  }
  --feeding_;
}

// The file ends before the game did: the playback ends with it.
void DemoDesk::RecordsEnd() {
  verdict_.brokenRecord = reader_->Broken();
  // Only marks the end. The driving loop finishes the playback after the dispatch has returned, so
  // the game is not torn down in the middle of its own tick.
  stopping_ = true;
}

// The playback cannot follow the file any further: it ends here.
void DemoDesk::Differs() {
  if (!verdict_.differsAt) {
    verdict_.differsAt = ticks_;
  }
  stopping_ = true;
}

void DemoDesk::FinishPlayback(bool endGame) {
  if (mode_ != Mode::Playing) {
    return;
  }
  // The summary has to be taken before the game is closed below, while its state is still that of
  // the last tick.
  if (!summaryTaken_) {
    summaryTaken_ = true;
    verdict_.summary = SummaryNow();
  }
  // Set before the window is closed, so that a GameEnded raised by the closing finds no playback
  // and does nothing.
  mode_ = Mode::Idle;
  pace_->SetEnabled(false);
  if (endGame && parts_.game.Window() != nullptr && parts_.game.Window()->IsVisible()) {
    parts_.game.DestroyWindow();
  } else if (endGame) {
    parts_.game.Halt();
  }
  parts_.link.StandIn(false);
  // Called last, when the desk is idle and the link has been given back.
  if (playbackEnded) {
    playbackEnded();
  }
}

void DemoDesk::ViewerKey(int code) {
  if (code == kKeyEsc) {
    FinishPlayback(true);
  } else if (code == kKeyP) {
    // The timer keeps running while paused; Advance returns without reading a record.
    paused_ = !paused_;
  } else if (code == kKeyF) {
    // Goes from 1 to 2 to 4 and back to 1. Speeds 2 and 4 share the halved interval, and the
    // timer's handler makes up the rest by taking two steps at 4.
    speed_ = speed_ >= 4 ? 1 : speed_ * 2;
    pace_->SetInterval(speed_ == 1 ? kTickMs : kTickMs / 2);
  }
}

} // namespace brakmoor
