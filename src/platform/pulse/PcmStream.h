#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace brakmoor::pulse {

// Decoded samples played to the sound server through a stream of its own. A track's stream holds
// two seconds: the server asks for more about twice a second and the sound library's own thread
// answers from the samples, where a sink fed from the event loop wakes the program fifty times a
// second. A short sound's stream is given all its samples at once and asks the server for a short
// latency, so that it is heard at once. The server running out of samples after the last one is
// the end. A paused stream, and a short sound's at its end, is paused (corked) at the server. The
// samples stay the caller's and must outlive the stream's playing of them.
class PcmStream {
public:
  enum class Sample { U8, S16, S32, Float }; // native byte order
  enum class Use {
    Track,      // long: refilled from the samples as the server asks
    ShortSound, // heard at once: every sample written on Start, a short server latency
  };

  // A stream to the default output, or nullptr when no sound server takes it.
  static std::unique_ptr<PcmStream> Open(Sample sample, int rate, int channels, const char *name,
                                         Use use = Use::Track);
  ~PcmStream();
  PcmStream(const PcmStream &) = delete;
  PcmStream &operator=(const PcmStream &) = delete;

  // Plays data from its beginning. Whatever played before is cut off.
  void Start(const char *data, std::size_t size);
  // Writes up to n bytes of the samples from byte position at into out and returns how many;
  // fewer than asked (0) is the end. Called on the sound library's thread, with its lock held.
  using Source = std::function<std::size_t(std::size_t at, char *out, std::size_t n)>;
  // Plays size bytes taken from source as the server asks for them, from the beginning: a track
  // decoded a piece at a time. Whatever played before is cut off.
  void Start(Source source, std::size_t size);
  // Falls silent at once and holds the place that was heard; Resume goes on from there.
  void Pause();
  void Resume();
  // Falls silent at once; the place goes back to the beginning.
  void Stop();
  // The stream's loudness at the server, 0 to 1 of the samples' own, at once (also for what the
  // server holds already). At 0 the stream is held (corked) at the server and asks for nothing;
  // it plays on from there when the volume comes back.
  void SetVolume(float volume);

  // Bytes of the data heard so far since Start.
  std::size_t HeardBytes() const;
  // Counts every Start, Pause, Resume and Stop: an end reported for an older count is stale.
  std::uint64_t Generation() const;

  // Called from the sound library's thread once the last sample has been heard, with the
  // generation that played to the end.
  std::function<void(std::uint64_t generation)> onEnd;

private:
  enum class State { Stopped, Playing, Paused, Ended };

  PcmStream() = default;
  bool Connect(int format, int rate, int channels, const char *name, Use use);
  void Start(Source source, std::size_t size, const char *data);
  // The rest run with the sound library's lock held.
  void Fill();
  void FillFromSource(std::size_t room);
  void Underflow();
  void Cork(bool cork);
  void Flush();
  std::size_t QueuedBytes() const;

  pa_threaded_mainloop *loop_ = nullptr;
  pa_context *context_ = nullptr;
  pa_stream *stream_ = nullptr;
  Use use_ = Use::Track;
  std::size_t bytesPerSecond_ = 0;
  std::size_t frameBytes_ = 1;
  const char *data_ = nullptr;
  Source source_;
  std::size_t size_ = 0;
  std::size_t written_ = 0; // the place in the data up to which the server has been given it
  std::size_t heldAt_ = 0;  // the place heard, while paused
  State state_ = State::Stopped;
  std::uint64_t generation_ = 0;
  int channels_ = 1;
  bool muted_ = false; // volume 0: corked whatever the state
};

} // namespace brakmoor::pulse
