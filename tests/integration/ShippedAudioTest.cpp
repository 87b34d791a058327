// The recordings as the build lays them beside the game, and the Qt media player on real files.
// Playback needs no audio device: without one Qt Multimedia plays to nothing, in real time.

#include "game/Game.h"
#include "platform/Playlist.h"
#include "platform/native/NativeFiles.h"
#include "platform/qt/QtMediaPlayer.h"
#include "platform/qt/QtMemoryPlayer.h"
#include "support/TestProgram.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace brakmoor {
namespace {

const std::string kBuildDir = BRAKMOOR_BUILD_DIR;

// ---- WAV files -------------------------------------------------------------------------------

std::uint32_t Le(const std::vector<std::uint8_t> &b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) {
    v = v << 8 | b[at + static_cast<std::size_t>(i)];
  }
  return v;
}

struct Wav {
  std::string problem; // empty when the file is a whole PCM WAV
  int channels = 0;
  int bits = 0;
  std::int64_t rate = 0;
  std::int64_t frames = 0;
  int peak = 0; // of 16-bit samples
};

// Reads a RIFF WAVE file of integer PCM: a format chunk, then a data chunk that the file holds
// whole.
Wav ReadWav(const std::vector<std::uint8_t> &b) {
  Wav w;
  if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
      std::string(b.begin() + 8, b.begin() + 12) != "WAVE") {
    w.problem = "no RIFF WAVE header";
    return w;
  }
  std::size_t at = 12;
  int blockAlign = 0;
  while (at + 8 <= b.size()) {
    const std::string id(b.begin() + static_cast<std::ptrdiff_t>(at),
                         b.begin() + static_cast<std::ptrdiff_t>(at + 4));
    const std::size_t size = Le(b, at + 4, 4);
    const std::size_t body = at + 8;
    if (size > b.size() - body) {
      w.problem = "chunk " + id + " runs past the end of the file";
      return w;
    }
    if (id == "fmt " && size >= 16) {
      if (Le(b, body, 2) != 1) {
        w.problem = "not integer PCM";
        return w;
      }
      w.channels = static_cast<int>(Le(b, body + 2, 2));
      w.rate = Le(b, body + 4, 4);
      blockAlign = static_cast<int>(Le(b, body + 12, 2));
      w.bits = static_cast<int>(Le(b, body + 14, 2));
    } else if (id == "data") {
      if (blockAlign <= 0 || w.rate <= 0) {
        w.problem = "data before a valid format chunk";
        return w;
      }
      if (size % static_cast<std::size_t>(blockAlign) != 0) {
        w.problem = "data is not a whole number of frames";
        return w;
      }
      w.frames = static_cast<std::int64_t>(size / static_cast<std::size_t>(blockAlign));
      if (w.bits == 16) {
        for (std::size_t i = body; i + 1 < body + size; i += 2) {
          const auto s = static_cast<std::int16_t>(Le(b, i, 2));
          w.peak = std::max(w.peak, std::abs(static_cast<int>(s)));
        }
      }
      return w;
    }
    at = body + size + (size & 1);
  }
  w.problem = "no data chunk";
  return w;
}

Wav ReadWavFile(Files &files, const std::string &path) {
  auto file = files.OpenRead(path);
  if (file == nullptr) {
    Wav w;
    w.problem = "missing";
    return w;
  }
  return ReadWav(file->Read(static_cast<std::size_t>(file->Size())));
}

// A program on fake seams but the build's folder as its files.
struct ProgramBesideTheBuild {
  sim::SimPlatform sim;
  NativeFiles files{kBuildDir};
  Platform seams{sim.timers,    sim.sockets, sim.messageBox,  sim.settings,    sim.shell,
                 files,         sim.screen,  sim.keyboard,    sim.gamepad,     sim.pointer,
                 sim.timeOfDay, sim.process, sim.soundOutput, sim.mediaPlayers};
  Program program{seams, ProgramConfig{"updates.test", 8080, "irc.test", "http://web.test/"}};
};

TEST(ShippedAudio, EverySoundOfTheTableLiesBesideTheGameAndLastsExactlyItsLength) {
  ProgramBesideTheBuild t;
  t.program.sound.LoadSoundTable();
  int sounds = 0;
  for (int id = Sound::kFirstId; id <= Sound::kLastId; ++id) {
    const SoundRec &rec = t.program.sound.SoundTable[id];
    if (rec.Path.empty()) {
      continue;
    }
    ++sounds;
    SCOPED_TRACE("sound " + std::to_string(id) + ": " + rec.Path);
    const Wav w = ReadWavFile(t.files, rec.Path);
    ASSERT_EQ(w.problem, "");
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.bits, 16);
    // The gate stays shut for DurationMs: the recording must last exactly that many ms.
    const auto ms = static_cast<std::int64_t>(rec.DurationMs);
    EXPECT_EQ(static_cast<double>(ms), rec.DurationMs);
    EXPECT_EQ(w.frames * 1000, ms * w.rate) << w.frames << " frames at " << w.rate << " Hz";
    EXPECT_GT(w.peak, 3277) << "quieter than -20 dBFS";
  }
  EXPECT_EQ(sounds, 36);
}

TEST(ShippedAudio, TheRadioCallLiesBesideTheGame) {
  NativeFiles files(kBuildDir);
  const Wav w = ReadWavFile(files, kBuildDir + kLevel2Call);
  ASSERT_EQ(w.problem, "");
  EXPECT_EQ(w.bits, 16);
  EXPECT_GE(w.frames, w.rate) << "shorter than a second";
  EXPECT_GT(w.peak, 3277) << "quieter than -20 dBFS";
}

// ---- Music -----------------------------------------------------------------------------------

struct Decoded {
  QString error;
  double seconds = 0;
  double peak = 0; // 0 to 1
};

double Peak(const QAudioBuffer &buffer) {
  double peak = 0;
  const auto count = static_cast<std::size_t>(buffer.sampleCount());
  switch (buffer.format().sampleFormat()) {
  case QAudioFormat::Int16:
    for (std::size_t i = 0; i < count; ++i) {
      peak = std::max(peak, std::abs(buffer.constData<qint16>()[i] / 32768.0));
    }
    break;
  case QAudioFormat::Int32:
    for (std::size_t i = 0; i < count; ++i) {
      peak = std::max(peak, std::abs(buffer.constData<qint32>()[i] / 2147483648.0));
    }
    break;
  case QAudioFormat::Float:
    for (std::size_t i = 0; i < count; ++i) {
      peak = std::max(peak, std::abs(static_cast<double>(buffer.constData<float>()[i])));
    }
    break;
  case QAudioFormat::UInt8:
    for (std::size_t i = 0; i < count; ++i) {
      peak = std::max(peak, std::abs((buffer.constData<quint8>()[i] - 128) / 128.0));
    }
    break;
  default:
    break;
  }
  return peak;
}

// Decodes a whole file with Qt Multimedia, as the game's player would read it.
Decoded Decode(const std::string &path) {
  Decoded out;
  QAudioDecoder decoder;
  QEventLoop loop;
  bool done = false;
  qint64 micros = 0;
  QObject::connect(&decoder, &QAudioDecoder::bufferReady, [&] {
    const QAudioBuffer buffer = decoder.read();
    micros += buffer.duration();
    out.peak = std::max(out.peak, Peak(buffer));
  });
  QObject::connect(&decoder, &QAudioDecoder::finished, [&] {
    done = true;
    loop.quit();
  });
  QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), [&] {
    out.error = decoder.errorString();
    done = true;
    loop.quit();
  });
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  decoder.setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
  decoder.start();
  // An event loop, not a polling wait: the decoder hands over its buffers through events.
  if (!done) {
    loop.exec();
  }
  if (!done) {
    out.error = "decoding did not finish in a minute";
  }
  out.seconds = static_cast<double>(micros) / 1e6;
  return out;
}

std::string ReadText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ShippedAudio, TheTitleTrackAndTheGamePlaylistLieBesideTheGameAndDecode) {
  const std::string music = kBuildDir + "/music";
  const std::string playlist = ReadText(music + "/game.m3u");
  ASSERT_FALSE(playlist.empty()) << "no music/game.m3u beside the game";

  // The playlist's #EXTINF lengths, by the entry that follows each.
  std::map<std::string, double> listed;
  double pending = -1;
  std::istringstream lines(playlist);
  for (std::string line; std::getline(lines, line);) {
    line.erase(line.find_last_not_of("\r ") + 1);
    if (line.rfind("#EXTINF:", 0) == 0) {
      pending = std::stod(line.substr(8));
    } else if (!line.empty() && line[0] != '#') {
      listed[line] = pending;
    }
  }

  const std::vector<std::string> entries = ParseM3u(playlist);
  ASSERT_EQ(entries.size(), 3u);
  std::vector<std::string> files = {music + "/m.mp3"};
  for (const std::string &entry : entries) {
    files.push_back(ResolvePlaylistEntry(music, entry));
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i]);
    ASSERT_TRUE(QFile::exists(QString::fromStdString(files[i])));
    const Decoded d = Decode(files[i]);
    EXPECT_EQ(d.error.toStdString(), "");
    EXPECT_GT(d.seconds, 30.0);
    EXPECT_GT(d.peak, 0.1) << "nearly silent";
    if (i > 0) {
      ASSERT_EQ(listed.count(entries[i - 1]), 1u) << "no #EXTINF before " << entries[i - 1];
      EXPECT_NEAR(d.seconds, listed[entries[i - 1]], 1.0) << "its #EXTINF length";
    }
  }
}

// ---- The Qt media player ---------------------------------------------------------------------

// Writes a silent 16-bit mono WAV of the given length.
void WriteWav(const QString &path, int ms) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  const std::uint32_t rate = 8000;
  const std::uint32_t dataBytes = rate * static_cast<std::uint32_t>(ms) / 1000 * 2;
  std::vector<std::uint8_t> b;
  auto text = [&](const char *s) { b.insert(b.end(), s, s + 4); };
  auto le = [&](std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
  };
  text("RIFF");
  le(36 + dataBytes, 4);
  text("WAVE");
  text("fmt ");
  le(16, 4);
  le(1, 2);
  le(1, 2);
  le(rate, 4);
  le(rate * 2, 4);
  le(2, 2);
  le(16, 2);
  text("data");
  le(dataBytes, 4);
  b.resize(b.size() + dataBytes, 0);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char *>(b.data()), static_cast<qint64>(b.size()));
}

void WriteText(const QString &path, const QByteArray &text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

// A folder of media for one test, and players made from it through the factory.
struct MediaFolder {
  QTemporaryDir dir;
  NativeFiles files{dir.path().toStdString()};
  qt::QtMediaPlayers players{files};
  QString Path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
  std::string Std(const char *name) const { return Path(name).toStdString(); }
};

// The states a player reports, each with the time it came.
struct Reports {
  QElapsedTimer clock;
  std::vector<int> states;
  std::vector<qint64> at;
  explicit Reports(MediaPlayer &player) {
    clock.start();
    player.onPlayStateChange = [this](int state) {
      states.push_back(state);
      at.push_back(clock.elapsed());
    };
  }
};

std::unique_ptr<qt::QtMediaPlayer> Make(MediaFolder &folder, const char *media,
                                        bool autoStart = true) {
  MediaPlayer::Settings settings;
  settings.media = media;
  settings.autoStart = autoStart;
  auto player = folder.players.CreatePlayer(settings);
  auto *qtPlayer = dynamic_cast<qt::QtMediaPlayer *>(player.get());
  if (qtPlayer == nullptr) {
    ADD_FAILURE() << "the factory made no Qt media player";
    return nullptr;
  }
  player.release();
  return std::unique_ptr<qt::QtMediaPlayer>(qtPlayer);
}

TEST(QtMediaPlayer, PlaysAPlaylistsEntriesInOrderOnceAsOnePiece) {
  MediaFolder f;
  WriteWav(f.Path("music/a.wav"), 300);
  WriteWav(f.Path("music/sub/b.wav"), 400);
  WriteWav(f.Path("elsewhere/c.wav"), 300);
  WriteText(f.Path("music/list.m3u"), "#EXTM3U\r\n# a comment\r\na.wav\r\nmissing.wav\r\n\r\n"
                                      "  sub\\b.wav  \r\n" +
                                          f.Path("elsewhere/c.wav").toUtf8() + "\r\n");
  auto player = Make(f, "music\\list.m3u");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->Entries(),
            (std::vector<std::string>{f.Std("music/a.wav"), f.Std("music/sub/b.wav"),
                                      f.Std("elsewhere/c.wav")}));
  Reports reports(*player);
  std::vector<std::size_t> loaded = {player->CurrentEntry()};
  const auto watch = [&] {
    if (player->CurrentEntry() != loaded.back()) {
      loaded.push_back(player->CurrentEntry());
    }
    return !reports.states.empty() && reports.states.back() == MediaPlayer::kStopped;
  };
  ASSERT_TRUE(QTest::qWaitFor(watch, 15000)) << "the playlist never ended";
  EXPECT_EQ(reports.states, (std::vector<int>{MediaPlayer::kPlaying, MediaPlayer::kStopped}))
      << "no stop between the entries";
  EXPECT_GE(reports.at.back(), 900) << "the playlist ended before its entries had played";
  EXPECT_EQ(loaded, (std::vector<std::size_t>{0, 1, 2, 0})) << "in order, then back at the first";

  // Nothing more plays until asked: then the list starts again from its first entry.
  QTest::qWait(300);
  EXPECT_EQ(reports.states.size(), 2u);
  player->Play();
  ASSERT_TRUE(QTest::qWaitFor([&] { return reports.states.size() == 3; }, 2000));
  EXPECT_EQ(reports.states.back(), MediaPlayer::kPlaying);
  EXPECT_EQ(player->CurrentEntry(), 0u);
}

TEST(QtMediaPlayer, StopGoesBackToTheFirstEntryAndPauseHoldsThePlace) {
  MediaFolder f;
  // The first entry is long enough that a pause asked for while it still loads (Qt settles it
  // a little later) lands well before its end.
  WriteWav(f.Path("music/a.wav"), 1500);
  WriteWav(f.Path("music/b.wav"), 600);
  WriteText(f.Path("music/list.m3u"), "a.wav\nb.wav\n");
  auto player = Make(f, "music\\list.m3u");
  ASSERT_NE(player, nullptr);
  Reports reports(*player);

  ASSERT_TRUE(QTest::qWaitFor([&] { return player->CurrentEntry() == 1; }, 10000));
  player->Stop();
  EXPECT_EQ(player->CurrentEntry(), 0u);
  player->Play();
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->PositionMs() >= 400; }, 5000));
  EXPECT_EQ(player->CurrentEntry(), 0u) << "Play after Stop starts at the first entry";

  player->Pause();
  QTest::qWait(200);
  const std::int64_t held = player->PositionMs();
  QTest::qWait(300);
  EXPECT_EQ(player->PositionMs(), held) << "a paused player holds its place";
  player->Play();
  QTest::qWait(50);
  EXPECT_GE(player->PositionMs(), held) << "Play after Pause resumes";
  EXPECT_EQ(player->CurrentEntry(), 0u);
  QTest::qWait(50);
  // The first report is the start by itself: reports come from the event loop.
  EXPECT_EQ(reports.states,
            (std::vector<int>{MediaPlayer::kPlaying, MediaPlayer::kStopped, MediaPlayer::kPlaying,
                              MediaPlayer::kPaused, MediaPlayer::kPlaying}));
}

TEST(QtMediaPlayer, MissingOrUnplayableMediaIsSilent) {
  MediaFolder f;
  WriteText(f.Path("music/bad.mp3"), QByteArray(5000, '\x5a'));
  WriteText(f.Path("music/gone.m3u"), "#EXTM3U\nnot-here.mp3\n");
  WriteText(f.Path("music/badlist.m3u"), "bad.mp3\n");
  for (const char *media : {"music\\none.mp3", "music\\none.m3u", "music\\gone.m3u",
                            "music\\bad.mp3", "music\\badlist.m3u"}) {
    SCOPED_TRACE(media);
    QElapsedTimer made;
    made.start();
    MediaPlayer::Settings settings;
    settings.media = media;
    std::unique_ptr<MediaPlayer> player = f.players.CreatePlayer(settings);
    ASSERT_NE(player, nullptr);
    EXPECT_LT(made.elapsed(), 2000) << "making a player must not wait for its media";
    // Answering a stop with Play, as the title does: an unplayable file must not end again
    // every time it is told to play, or the title's loop would spin.
    std::vector<int> states;
    player->onPlayStateChange = [&, p = player.get()](int state) {
      states.push_back(state);
      if (state == MediaPlayer::kStopped && states.size() < 10) {
        p->Play();
      }
    };
    QTest::qWait(1000);
    player->Pause();
    player->Stop();
    player->Play();
    QTest::qWait(300);
    if (auto *streaming = dynamic_cast<qt::QtMediaPlayer *>(player.get())) {
      EXPECT_TRUE(streaming->Entries().empty()) << "an unplayable file is dropped";
    }
    EXPECT_LE(states.size(), 2u);
    if (!states.empty()) {
      EXPECT_EQ(states.back(), MediaPlayer::kStopped);
    }
  }
}

// The backend's one false end comes at position 0 while a track switch is under way; an end at
// any other place is the track's end. A track that ends long before the length the backend
// took it to have (here: cut short while it plays) must not be started over: every entry plays
// once.
TEST(QtMediaPlayer, ATrackCutShortWhilePlayingPlaysOnceAndTheListGoesOn) {
  MediaFolder f;
  WriteWav(f.Path("music/long.wav"), 10000);
  WriteWav(f.Path("music/next.wav"), 300);
  WriteText(f.Path("music/list.m3u"), "long.wav\nnext.wav\n");
  auto player = Make(f, "music\\list.m3u");
  ASSERT_NE(player, nullptr);
  Reports reports(*player);
  std::int64_t furthest = 0;
  int restarts = 0;
  std::vector<std::size_t> loaded = {player->CurrentEntry()};
  const auto watch = [&] {
    const std::int64_t at = player->PositionMs();
    if (player->CurrentEntry() != loaded.back()) {
      loaded.push_back(player->CurrentEntry());
      furthest = 0;
    } else if (at + 150 < furthest) {
      ++restarts; // the same entry went back towards its start
      furthest = at;
    }
    furthest = std::max(furthest, at);
    return !reports.states.empty() && reports.states.back() == MediaPlayer::kStopped;
  };
  // Once it plays, the first track is cut to its first second, as by a program rewriting it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->PositionMs() >= 200; }, 10000));
  ASSERT_TRUE(QFile::resize(f.Path("music/long.wav"), 44 + 8000 * 2));
  ASSERT_TRUE(QTest::qWaitFor(watch, 30000)) << "the playlist never ended";
  EXPECT_EQ(restarts, 0) << "a track was started over";
  EXPECT_EQ(loaded, (std::vector<std::size_t>{0, 1, 0}));
  EXPECT_EQ(reports.states, (std::vector<int>{MediaPlayer::kPlaying, MediaPlayer::kStopped}));
}

// A single file is decoded once and played from memory: it ends, plays again from its start when
// asked, pauses in place and stops back at its start.
TEST(QtMemoryPlayer, DecodesOnceAndLoopsFromMemory) {
  MediaFolder f;
  WriteWav(f.Path("music/m.mp3"), 400); // the content, not the name, tells the format
  MediaPlayer::Settings settings;
  settings.media = "music\\m.mp3";
  std::unique_ptr<MediaPlayer> made = f.players.CreatePlayer(settings);
  auto *player = dynamic_cast<qt::QtMemoryPlayer *>(made.get());
  ASSERT_NE(player, nullptr) << "a single file plays from memory";
  Reports reports(*player);
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->Decoded(); }, 10000));
  EXPECT_NEAR(static_cast<double>(player->DurationMs()), 400, 5);

  const auto stops = [&] {
    return std::count(reports.states.begin(), reports.states.end(), MediaPlayer::kStopped);
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return stops() == 1; }, 10000)) << "the track never ended";
  player->Play();
  ASSERT_TRUE(QTest::qWaitFor([&] { return stops() == 2; }, 10000)) << "it did not play again";
  EXPECT_EQ(reports.states, (std::vector<int>{MediaPlayer::kPlaying, MediaPlayer::kStopped,
                                              MediaPlayer::kPlaying, MediaPlayer::kStopped}));

  player->Play();
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->PositionMs() >= 100; }, 5000));
  player->Pause();
  const std::int64_t held = player->PositionMs();
  QTest::qWait(300);
  EXPECT_EQ(player->PositionMs(), held) << "a paused player holds its place";
  EXPECT_EQ(stops(), 2) << "no end while paused";
  player->Stop();
  EXPECT_EQ(player->PositionMs(), 0);
  QTest::qWait(50);
  EXPECT_EQ(reports.states.back(), MediaPlayer::kStopped);
}

// An MP3 file: with a sound server it is decoded a piece at a time as the server asks, without
// one it is decoded into memory; either way the same length, and the same play, pause and stop.
// The shipped title track is exactly 80 s as made (the encoder's delay and padding left out).
TEST(QtMemoryPlayer, PlaysTheShippedTitleTrackPausesAndStops) {
  MediaFolder f;
  ASSERT_TRUE(QDir().mkpath(f.Path("music")));
  ASSERT_TRUE(
      QFile::copy(QString::fromStdString(kBuildDir + "/music/m.mp3"), f.Path("music/m.mp3")));
  MediaPlayer::Settings settings;
  settings.media = "music\\m.mp3";
  std::unique_ptr<MediaPlayer> made = f.players.CreatePlayer(settings);
  auto *player = dynamic_cast<qt::QtMemoryPlayer *>(made.get());
  ASSERT_NE(player, nullptr);
  Reports reports(*player);
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->Decoded(); }, 20000));
  EXPECT_EQ(player->DurationMs(), 80000);

  ASSERT_TRUE(QTest::qWaitFor([&] { return player->PositionMs() >= 300; }, 10000));
  player->Pause();
  const std::int64_t held = player->PositionMs();
  QTest::qWait(300);
  EXPECT_EQ(player->PositionMs(), held) << "a paused player holds its place";
  player->Play();
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->PositionMs() >= held + 200; }, 10000));
  EXPECT_LT(player->PositionMs(), held + 5000) << "it went on from its place";
  player->Stop();
  EXPECT_EQ(player->PositionMs(), 0);
  QTest::qWait(50);
  EXPECT_EQ(reports.states, (std::vector<int>{MediaPlayer::kPlaying, MediaPlayer::kPaused,
                                              MediaPlayer::kPlaying, MediaPlayer::kStopped}));
}

// An MP3 file cut short (its header still promising the whole track) ends where its samples end,
// and plays again when asked.
TEST(QtMemoryPlayer, AnMp3FileCutShortEndsWhereItsSamplesEnd) {
  MediaFolder f;
  ASSERT_TRUE(QDir().mkpath(f.Path("music")));
  QFile whole(QString::fromStdString(kBuildDir + "/music/m.mp3"));
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  QFile cut(f.Path("music/cut.mp3"));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  cut.write(whole.read(16000)); // about half a second at 128 kbit/s
  cut.close();
  MediaPlayer::Settings settings;
  settings.media = "music\\cut.mp3";
  std::unique_ptr<MediaPlayer> made = f.players.CreatePlayer(settings);
  auto *player = dynamic_cast<qt::QtMemoryPlayer *>(made.get());
  ASSERT_NE(player, nullptr);
  Reports reports(*player);
  const auto stops = [&] {
    return std::count(reports.states.begin(), reports.states.end(), MediaPlayer::kStopped);
  };
  ASSERT_TRUE(QTest::qWaitFor([&] { return stops() == 1; }, 20000)) << "the track never ended";
  EXPECT_LT(reports.at.back(), 10000) << "it waited for the samples its header promised";
  player->Play();
  ASSERT_TRUE(QTest::qWaitFor([&] { return stops() == 2; }, 20000)) << "it did not play again";
  EXPECT_EQ(reports.states, (std::vector<int>{MediaPlayer::kPlaying, MediaPlayer::kStopped,
                                              MediaPlayer::kPlaying, MediaPlayer::kStopped}));
}

// The track is scaled once by the player's volume, as the sink would scale it while playing:
// every sample format about its silence, full volume untouched, mute to silence.
TEST(QtMemoryPlayer, ScalesTheDecodedTrackByItsVolume) {
  const auto bytes = [](const auto &samples) {
    return QByteArray(reinterpret_cast<const char *>(samples.data()),
                      static_cast<qsizetype>(samples.size() * sizeof(samples[0])));
  };
  const auto format = [](QAudioFormat::SampleFormat sampleFormat) {
    QAudioFormat f;
    f.setSampleRate(44100);
    f.setChannelCount(2);
    f.setSampleFormat(sampleFormat);
    return f;
  };
  struct Row {
    const char *what;
    QAudioFormat::SampleFormat sampleFormat;
    float volume;
    QByteArray in, want;
  };
  const std::vector<Row> rows = {
      {"int16 at half", QAudioFormat::Int16, 0.5f,
       bytes(std::array<std::int16_t, 4>{1000, -1000, 32767, -32768}),
       bytes(std::array<std::int16_t, 4>{500, -500, 16383, -16384})},
      {"int16 at full", QAudioFormat::Int16, 1.0f,
       bytes(std::array<std::int16_t, 2>{32767, -32768}),
       bytes(std::array<std::int16_t, 2>{32767, -32768})},
      {"int16 muted", QAudioFormat::Int16, 0.0f, bytes(std::array<std::int16_t, 2>{1234, -1}),
       bytes(std::array<std::int16_t, 2>{0, 0})},
      {"uint8 about 128", QAudioFormat::UInt8, 0.5f,
       bytes(std::array<std::uint8_t, 3>{228, 28, 128}),
       bytes(std::array<std::uint8_t, 3>{178, 78, 128})},
      {"int32 at a quarter", QAudioFormat::Int32, 0.25f,
       bytes(std::array<std::int32_t, 2>{2147483647, -2147483647 - 1}),
       bytes(std::array<std::int32_t, 2>{536870911, -536870912})},
      {"float at half", QAudioFormat::Float, 0.5f, bytes(std::array<float, 2>{1.0f, -0.5f}),
       bytes(std::array<float, 2>{0.5f, -0.25f})},
  };
  for (const Row &row : rows) {
    QByteArray pcm = row.in;
    qt::ScaleSamples(pcm, format(row.sampleFormat), row.volume);
    EXPECT_EQ(pcm.toHex(' '), row.want.toHex(' ')) << row.what;
  }
}

// Real players that also tell the test what they report.
class WatchedPlayers : public MediaPlayerFactory {
public:
  class Player : public MediaPlayer {
  public:
    Player(std::unique_ptr<MediaPlayer> inner, std::vector<int> &states)
        : inner_(std::move(inner)) {
      inner_->onPlayStateChange = [this, &states](int state) {
        states.push_back(state);
        if (onPlayStateChange) {
          onPlayStateChange(state);
        }
      };
    }
    void Play() override { inner_->Play(); }
    void Pause() override { inner_->Pause(); }
    void Stop() override { inner_->Stop(); }
    void SetEnabled(bool enabled) override { inner_->SetEnabled(enabled); }

  private:
    std::unique_ptr<MediaPlayer> inner_;
  };
  explicit WatchedPlayers(MediaPlayerFactory &real) : real_(real) {}
  std::unique_ptr<MediaPlayer> CreatePlayer(const MediaPlayer::Settings &settings) override {
    states.emplace_back();
    return std::make_unique<Player>(real_.CreatePlayer(settings), states.back());
  }
  std::deque<std::vector<int>> states; // per player, in creation order

private:
  MediaPlayerFactory &real_;
};

// The title track loops through the rules' own reaction to its player stopping at its end; a
// game pauses it, and it resumes after the game.
TEST(QtMediaPlayer, TheTitleTrackLoopsOnARealPlayer) {
  MediaFolder f;
  WriteWav(f.Path("music/m.mp3"), 300); // the content, not the name, tells the format
  const auto data = test::MinimalDataFile();
  WriteText(f.Path("arcade.dat"),
            QByteArray(reinterpret_cast<const char *>(data.data()), static_cast<int>(data.size())));
  WatchedPlayers players(f.players);
  sim::SimPlatform sim;
  Platform seams{sim.timers,    sim.sockets, sim.messageBox,  sim.settings, sim.shell,
                 f.files,       sim.screen,  sim.keyboard,    sim.gamepad,  sim.pointer,
                 sim.timeOfDay, sim.process, sim.soundOutput, players};
  Program program(seams, ProgramConfig{"updates.test", 8080, "irc.test", "http://web.test/"});
  sim::FakeWindow window;
  ASSERT_TRUE(program.title.Load(window));
  sim.timers.Advance(Music::kTitleStartDelayMs); // the title player is made once the title shows
  ASSERT_EQ(players.states.size(), 1u);
  const std::vector<int> &title = players.states[0];

  const auto count = [&](int state) { return std::count(title.begin(), title.end(), state); };
  ASSERT_TRUE(QTest::qWaitFor([&] { return count(MediaPlayer::kStopped) >= 3; }, 15000))
      << "the title track did not come round three times";
  QTest::qWait(100);
  EXPECT_EQ(title.front(), MediaPlayer::kPlaying);
  for (std::size_t i = 0; i + 1 < title.size(); ++i) {
    EXPECT_NE(title[i], title[i + 1]) << "states alternate: played, ended, played again";
  }
  EXPECT_EQ(title.back(), MediaPlayer::kPlaying) << "the loop goes on";

  program.title.HideTitle();
  QTest::qWait(600);
  EXPECT_EQ(title.back(), MediaPlayer::kPaused) << "a paused title does not loop on";
  program.title.ShowTitle();
  QTest::qWait(50);
  EXPECT_EQ(title.back(), MediaPlayer::kPlaying);
}

} // namespace
} // namespace brakmoor
