// The game playlist played to a sound server through a stream of its own. Run with a server
// (tests/servers/with_pulse.sh); without one the factory makes the streaming Qt player instead,
// and these tests are skipped.

#include "platform/native/NativeFiles.h"
#include "platform/pulse/PcmStream.h"
#include "platform/qt/QtMediaPlayer.h"
#include "platform/qt/QtStreamedPlaylist.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brakmoor {
namespace {

const std::string kBuildDir = BRAKMOOR_BUILD_DIR;

// A folder of media: the first bytes of the shipped title track as short MP3 files, and a
// playlist of them.
struct Folder {
  QTemporaryDir dir;
  NativeFiles files{dir.path().toStdString()};
  qt::QtMediaPlayers players{files};

  QString Path(const QString &name) const { return dir.filePath(name); }
  // An MP3 file of about bytes / 16000 seconds (128 kbit/s), its header still promising 80 s.
  void Mp3(const QString &name, qint64 bytes) const {
    QFile whole(QString::fromStdString(kBuildDir + "/music/m.mp3"));
    QFile cut(Path(name));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly) && cut.open(QIODevice::WriteOnly));
    cut.write(whole.read(bytes));
  }
  void List(const char *text) const {
    QFile list(Path("music/list.m3u"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(text);
  }
  // The player the factory makes for the playlist; a failure when it is not the streamed one.
  std::unique_ptr<MediaPlayer> Make(bool autoStart = true) {
    MediaPlayer::Settings settings;
    settings.media = "music\\list.m3u";
    settings.autoStart = autoStart;
    return players.CreatePlayer(settings);
  }
};

bool HaveServer() {
  return pulse::PcmStream::Open(pulse::PcmStream::Sample::S16, 44100, 2, "probe") != nullptr;
}

struct Reports {
  std::vector<int> states;
  QElapsedTimer clock;
  qint64 lastAt = 0;
  explicit Reports(MediaPlayer &player) {
    clock.start();
    player.onPlayStateChange = [this](int state) {
      states.push_back(state);
      lastAt = clock.elapsed();
    };
  }
  bool Stopped() const { return !states.empty() && states.back() == MediaPlayer::kStopped; }
};

// The entries play in order, once, as one piece; one that has gone by its turn is left out, and
// after the last the list is back at its first entry, and plays again from there when asked.
TEST(QtStreamedPlaylist, PlaysTheEntriesInOrderOnceAsOnePiece) {
  if (!HaveServer()) {
    GTEST_SKIP() << "no sound server";
  }
  Folder f;
  ASSERT_TRUE(QDir().mkpath(f.Path("music")));
  f.Mp3("music/a.mp3", 12000);
  f.Mp3("music/b.mp3", 8000);
  f.Mp3("music/c.mp3", 8000);
  f.List("a.mp3\r\nmissing.mp3\r\nb.mp3\r\nc.mp3\r\n");
  std::unique_ptr<MediaPlayer> made = f.Make();
  auto *player = dynamic_cast<qt::QtStreamedPlaylist *>(made.get());
  ASSERT_NE(player, nullptr) << "with a server, a list of MP3 files plays through its stream";
  EXPECT_EQ(player->Entries(), (std::vector<std::string>{f.Path("music/a.mp3").toStdString(),
                                                         f.Path("music/b.mp3").toStdString(),
                                                         f.Path("music/c.mp3").toStdString()}));
  Reports reports(*player);
  ASSERT_TRUE(QFile::remove(f.Path("music/b.mp3")));
  std::vector<std::size_t> entries = {player->CurrentEntry()};
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        if (player->CurrentEntry() != entries.back()) {
          entries.push_back(player->CurrentEntry());
        }
        return reports.Stopped();
      },
      15000))
      << "the playlist never ended";
  EXPECT_EQ(reports.states, (std::vector<int>{MediaPlayer::kPlaying, MediaPlayer::kStopped}))
      << "no stop between the entries";
  EXPECT_EQ(entries, (std::vector<std::size_t>{0, 2, 0}));
  EXPECT_GE(reports.lastAt, 1000) << "the list ended before its entries had played";

  QTest::qWait(300);
  EXPECT_EQ(reports.states.size(), 2u) << "nothing more plays until asked";
  player->Play();
  ASSERT_TRUE(QTest::qWaitFor([&] { return reports.states.size() == 3; }, 5000));
  EXPECT_EQ(reports.states.back(), MediaPlayer::kPlaying);
  EXPECT_EQ(player->CurrentEntry(), 0u);
}

// Pause holds the place heard and Play goes on from it; Stop goes back to the first entry.
TEST(QtStreamedPlaylist, PauseHoldsThePlaceAndStopGoesBackToTheFirstEntry) {
  if (!HaveServer()) {
    GTEST_SKIP() << "no sound server";
  }
  Folder f;
  ASSERT_TRUE(QDir().mkpath(f.Path("music")));
  f.Mp3("music/a.mp3", 8000);
  f.Mp3("music/b.mp3", 48000);
  f.List("a.mp3\nb.mp3\n");
  std::unique_ptr<MediaPlayer> made = f.Make(false);
  auto *player = dynamic_cast<qt::QtStreamedPlaylist *>(made.get());
  ASSERT_NE(player, nullptr);
  Reports reports(*player);
  QTest::qWait(200);
  EXPECT_TRUE(reports.states.empty()) << "a player made without autoStart waits to be asked";
  player->Play();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return player->CurrentEntry() == 1 && player->PositionMs() >= 300; }, 10000));
  player->Pause();
  const std::int64_t held = player->PositionMs();
  QTest::qWait(300);
  EXPECT_EQ(player->PositionMs(), held) << "a paused player holds its place";
  player->Play();
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->PositionMs() >= held + 200; }, 5000));
  EXPECT_LT(player->PositionMs(), held + 2000) << "it went on from its place";
  EXPECT_EQ(player->CurrentEntry(), 1u);
  player->Stop();
  EXPECT_EQ(player->CurrentEntry(), 0u);
  player->Play();
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->PositionMs() >= 100; }, 5000));
  EXPECT_EQ(player->CurrentEntry(), 0u) << "Play after Stop starts at the first entry";
  QTest::qWait(50);
  EXPECT_EQ(reports.states,
            (std::vector<int>{MediaPlayer::kPlaying, MediaPlayer::kPaused, MediaPlayer::kPlaying,
                              MediaPlayer::kStopped, MediaPlayer::kPlaying}));
}

} // namespace
} // namespace brakmoor
