#pragma once

#include "platform/Services.h"
#include "platform/qt/StateReports.h"

#include <QAudioFormat>
#include <QBuffer>
#include <QByteArray>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

class QAudioDecoder;
class QAudioSink;

namespace brakmoor::pulse {
class PcmStream;
}
namespace brakmoor::mpeg {
class Mp3File;
}

namespace brakmoor::qt {

// Scales the decoded samples by a volume from 0 to 1, in place, as the sink's own volume would
// while playing. Done once on the decoded track, it leaves the sink nothing to compute each time
// the track goes round. Formats without samples are left as they are.
void ScaleSamples(QByteArray &pcm, const QAudioFormat &format, float volume);
void ScaleSamples(char *pcm, qsizetype bytes, const QAudioFormat &format, float volume);

// A media player for one file that is decoded once, in the background, and then played from
// memory: a track played over and over (the title's loop) costs no decoding after the first
// time. An MP3 file with a sound server to play it to is instead decoded a piece at a time as the
// server asks (a fraction of a per mille of a core, and no decoded track in memory). Play, pause
// and stop behave as on the streaming player: the player reports playing when
// asked to play, stopped at the end of the track (or when stopped). A file that cannot be
// decoded is silent and reports nothing more than a stop. Without an audio device nothing is
// heard and nothing waits.
class QtMemoryPlayer : public MediaPlayer {
public:
  // file: the file's full path with '/' separators.
  QtMemoryPlayer(const std::string &file, const Settings &settings);
  ~QtMemoryPlayer() override;
  QtMemoryPlayer(const QtMemoryPlayer &) = delete;
  QtMemoryPlayer &operator=(const QtMemoryPlayer &) = delete;

  void Play() override;
  void Pause() override;
  void Stop() override;
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  void SetLevel(int percent) override;

  // For tests and diagnostics: whether the track is decoded, its decoded length, and the place
  // reached in it.
  bool Decoded() const { return decoded_; }
  std::int64_t DurationMs() const;
  std::int64_t PositionMs() const;

private:
  bool OpenMp3(const std::string &file);
  void WatchStreamEnd();
  qsizetype TrackBytes() const;
  void DecoderFinished();
  void Start();
  void Feed();
  void SetState(int state);
  void ApplyLevel();

  std::unique_ptr<QAudioDecoder> decoder_;
  QByteArray pcm_;
  QAudioFormat format_;
  QBuffer buffer_;
  StateReports reports_{*this, buffer_};
  std::unique_ptr<QAudioSink> sink_;
  // The sink is fed a large buffer a few times a second (not pulled every 20 ms as Qt's pull mode
  // does): the idle title costs next to nothing.
  QIODevice *device_ = nullptr; // the sink's, while it runs
  qsizetype written_ = 0;       // bytes of the track handed to the sink since its start
  QTimer feed_;
  // The end of the track: once all of it is in the sink (or, without an audio device, when the
  // track has taken its time in silence). Pausing holds what is left of it.
  QTimer end_;
  int leftMs_ = 0;
  float volume_ = 0.5f;
  float level_ = 1.0f; // SetLevel's share, applied by the stream or sink, not in the samples
  bool decoded_ = false;
  bool failed_ = false;
  int state_ = kStopped;
  bool enabled_ = true;
  // With a sound server, the track plays through a stream of its own thread instead of the sink
  // (see PcmStream); the sink is the way without one.
  // An MP3 file played through the stream is decoded as the stream asks, never held decoded.
  std::unique_ptr<mpeg::Mp3File> mp3_;
  qsizetype mp3Bytes_ = 0;
  std::unique_ptr<pulse::PcmStream> stream_; // after mp3_, which it reads: destroyed first
};

} // namespace brakmoor::qt
