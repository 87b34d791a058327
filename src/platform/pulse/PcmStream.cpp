#include "platform/pulse/PcmStream.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/volume.h>

#include <algorithm>

namespace brakmoor::pulse {

namespace {
constexpr std::size_t kBufferMs = 2000; // what the server holds of a track
constexpr std::size_t kRequestMs = 500; // how much room it makes before asking for more
// A short sound's target latency. Its samples are all written at once, so the server never waits
// for them; the target only sets how far ahead the server mixes: a quarter of it, 10 ms, so that
// a sound starts within 10 ms. The stream keeps asking for it while corked and silent, and the
// server mixes in steps that short, waking a hundred times a second; a shorter target would wake
// it far more often for no sound. Asking for less only while a sound plays does not work: a
// server that mixes far ahead while we are silent (as far as two seconds) starts a new sound only
// after what it has mixed, and never rewinds for it.
constexpr std::size_t kShortSoundMs = 40;

pa_sample_format_t FormatOf(PcmStream::Sample sample) {
  switch (sample) {
  case PcmStream::Sample::U8:
    return PA_SAMPLE_U8;
  case PcmStream::Sample::S16:
    return PA_SAMPLE_S16NE;
  case PcmStream::Sample::S32:
    return PA_SAMPLE_S32NE;
  case PcmStream::Sample::Float:
    return PA_SAMPLE_FLOAT32NE;
  }
  return PA_SAMPLE_INVALID;
}

// A state callback of a context or stream: wakes the thread waiting for the next state.
template <typename Object> void SignalLoop(Object *, void *loop) {
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(loop), 0);
}

// Holds the sound library's lock for a scope.
class Locked {
public:
  explicit Locked(pa_threaded_mainloop *loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
  ~Locked() { pa_threaded_mainloop_unlock(loop_); }
  Locked(const Locked &) = delete;
  Locked &operator=(const Locked &) = delete;

private:
  pa_threaded_mainloop *loop_;
};

void Forget(pa_operation *operation) {
  if (operation != nullptr) {
    pa_operation_unref(operation);
  }
}
} // namespace

std::unique_ptr<PcmStream> PcmStream::Open(Sample sample, int rate, int channels, const char *name,
                                           Use use) {
  std::unique_ptr<PcmStream> stream(new PcmStream());
  if (!stream->Connect(FormatOf(sample), rate, channels, name, use)) {
    return nullptr;
  }
  return stream;
}

bool PcmStream::Connect(int format, int rate, int channels, const char *name, Use use) {
  use_ = use;
  pa_sample_spec sampleSpec{};
  sampleSpec.format = static_cast<pa_sample_format_t>(format);
  sampleSpec.rate = static_cast<std::uint32_t>(std::max(rate, 0));
  sampleSpec.channels = static_cast<std::uint8_t>(std::clamp(channels, 0, 255));
  if (pa_sample_spec_valid(&sampleSpec) == 0) {
    return false;
  }
  bytesPerSecond_ = pa_bytes_per_second(&sampleSpec);
  frameBytes_ = pa_frame_size(&sampleSpec);
  channels_ = sampleSpec.channels;

  loop_ = pa_threaded_mainloop_new();
  if (loop_ == nullptr) {
    return false;
  }
  context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Brakmoor");
  if (context_ == nullptr) {
    return false;
  }
  pa_context_set_state_callback(context_, SignalLoop<pa_context>, loop_);
  // Where no server runs, the caller falls back to its own way; none is started for it.
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
      pa_threaded_mainloop_start(loop_) < 0) {
    return false;
  }
  Locked lock(loop_);
  for (;;) {
    const pa_context_state_t state = pa_context_get_state(context_);
    if (state == PA_CONTEXT_READY) {
      break;
    }
    if (!PA_CONTEXT_IS_GOOD(state)) {
      return false;
    }
    pa_threaded_mainloop_wait(loop_);
  }

  stream_ = pa_stream_new(context_, name, &sampleSpec, nullptr);
  if (stream_ == nullptr) {
    return false;
  }
  pa_stream_set_state_callback(stream_, SignalLoop<pa_stream>, loop_);
  pa_stream_set_write_callback(
      stream_, [](pa_stream *, std::size_t, void *self) { static_cast<PcmStream *>(self)->Fill(); },
      this);
  pa_stream_set_underflow_callback(
      stream_, [](pa_stream *, void *self) { static_cast<PcmStream *>(self)->Underflow(); }, this);
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<std::uint32_t>(-1);
  const bool shortSound = use == Use::ShortSound;
  attr.tlength =
      static_cast<std::uint32_t>(bytesPerSecond_ * (shortSound ? kShortSoundMs : kBufferMs) / 1000);
  attr.prebuf = 0; // play at once, however short the track
  attr.minreq = shortSound ? static_cast<std::uint32_t>(-1)
                           : static_cast<std::uint32_t>(bytesPerSecond_ * kRequestMs / 1000);
  attr.fragsize = static_cast<std::uint32_t>(-1);
  auto flags = static_cast<pa_stream_flags_t>(
      PA_STREAM_START_CORKED | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
  if (shortSound) {
    flags = static_cast<pa_stream_flags_t>(flags | PA_STREAM_ADJUST_LATENCY);
  }
  if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0) {
    return false;
  }
  for (;;) {
    const pa_stream_state_t state = pa_stream_get_state(stream_);
    if (state == PA_STREAM_READY) {
      return true;
    }
    if (!PA_STREAM_IS_GOOD(state)) {
      return false;
    }
    pa_threaded_mainloop_wait(loop_);
  }
}

PcmStream::~PcmStream() {
  if (loop_ == nullptr) {
    return;
  }
  {
    Locked lock(loop_);
    if (stream_ != nullptr) {
      pa_stream_set_state_callback(stream_, nullptr, nullptr);
      pa_stream_set_write_callback(stream_, nullptr, nullptr);
      pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
      pa_stream_disconnect(stream_);
      pa_stream_unref(stream_);
    }
    if (context_ != nullptr) {
      pa_context_set_state_callback(context_, nullptr, nullptr);
      pa_context_disconnect(context_);
    }
  }
  pa_threaded_mainloop_stop(loop_);
  if (context_ != nullptr) {
    pa_context_unref(context_);
  }
  pa_threaded_mainloop_free(loop_);
}

void PcmStream::Cork(bool cork) {
  Forget(pa_stream_cork(stream_, cork || muted_ ? 1 : 0, nullptr, nullptr));
}

void PcmStream::Flush() { Forget(pa_stream_flush(stream_, nullptr, nullptr)); }

std::size_t PcmStream::QueuedBytes() const {
  pa_usec_t latency = 0;
  int negative = 0;
  if (pa_stream_get_latency(stream_, &latency, &negative) < 0 || negative != 0) {
    return 0;
  }
  return static_cast<std::size_t>(latency * bytesPerSecond_ / 1'000'000);
}

void PcmStream::Fill() {
  if (state_ != State::Playing) {
    return;
  }
  std::size_t room = pa_stream_writable_size(stream_);
  if (use_ == Use::ShortSound && room != static_cast<std::size_t>(-1)) {
    // Past the target, as much as the server holds (half its most, to leave room): all of a sound.
    if (const pa_buffer_attr *attr = pa_stream_get_buffer_attr(stream_)) {
      room = std::max<std::size_t>(room, attr->maxlength / 2);
    }
  }
  if (room == static_cast<std::size_t>(-1) || written_ >= size_) {
    return;
  }
  if (source_) {
    FillFromSource(room);
    return;
  }
  std::size_t n = std::min(room, size_ - written_);
  n -= n % frameBytes_;
  if (n > 0 && pa_stream_write(stream_, data_ + written_, n, nullptr, 0, PA_SEEK_RELATIVE) == 0) {
    written_ += n;
  }
}

// Decodes into the server's own memory, a piece at a time, until the room is filled. A source
// that ends early makes that the end.
void PcmStream::FillFromSource(std::size_t room) {
  while (room >= frameBytes_ && written_ < size_) {
    void *buffer = nullptr;
    std::size_t n = std::min(room, size_ - written_);
    if (pa_stream_begin_write(stream_, &buffer, &n) < 0 || buffer == nullptr) {
      return;
    }
    n = std::min(n, size_ - written_);
    n -= n % frameBytes_;
    const std::size_t got = n == 0 ? 0 : source_(written_, static_cast<char *>(buffer), n);
    if (got == 0) {
      pa_stream_cancel_write(stream_);
      size_ = written_;
      return;
    }
    if (pa_stream_write(stream_, buffer, got - got % frameBytes_, nullptr, 0, PA_SEEK_RELATIVE) !=
        0) {
      return;
    }
    written_ += got - got % frameBytes_;
    room -= std::min(room, got);
  }
}

// The server ran out of samples: once all of them were given, that is the end of the track.
void PcmStream::Underflow() {
  if (state_ != State::Playing || written_ < size_) {
    return;
  }
  state_ = State::Ended;
  if (use_ == Use::ShortSound) {
    Cork(true); // an idle stream of a short sound asks the program for nothing
  }
  if (onEnd) {
    onEnd(generation_);
  }
}

void PcmStream::Start(const char *data, std::size_t size) { Start(Source(), size, data); }

void PcmStream::Start(Source source, std::size_t size) { Start(std::move(source), size, nullptr); }

void PcmStream::Start(Source source, std::size_t size, const char *data) {
  Locked lock(loop_);
  Flush();
  data_ = data;
  source_ = std::move(source);
  size_ = size - size % frameBytes_;
  written_ = 0;
  heldAt_ = 0;
  state_ = State::Playing;
  ++generation_;
  Fill(); // before the stream runs, so that it never starts out of samples
  Cork(false);
}

void PcmStream::Pause() {
  Locked lock(loop_);
  if (state_ != State::Playing) {
    return;
  }
  const std::size_t queued = std::min(QueuedBytes(), written_);
  heldAt_ = written_ - queued;
  heldAt_ -= heldAt_ % frameBytes_;
  state_ = State::Paused;
  ++generation_;
  Cork(true);
  Flush();
}

void PcmStream::Resume() {
  Locked lock(loop_);
  if (state_ != State::Paused) {
    return;
  }
  written_ = heldAt_;
  state_ = State::Playing;
  ++generation_;
  Fill(); // before the stream runs, so that it never starts out of samples
  Cork(false);
}

void PcmStream::Stop() {
  Locked lock(loop_);
  state_ = State::Stopped;
  written_ = 0;
  heldAt_ = 0;
  ++generation_;
  Cork(true);
  Flush();
}

void PcmStream::SetVolume(float volume) {
  Locked lock(loop_);
  pa_cvolume levels;
  pa_cvolume_set(&levels, static_cast<unsigned>(channels_),
                 pa_sw_volume_from_linear(static_cast<double>(std::clamp(volume, 0.0f, 1.0f))));
  Forget(pa_context_set_sink_input_volume(context_, pa_stream_get_index(stream_), &levels, nullptr,
                                          nullptr));
  const bool muted = volume <= 0;
  if (muted != muted_) {
    muted_ = muted;
    Cork(state_ != State::Playing);
  }
}

std::size_t PcmStream::HeardBytes() const {
  Locked lock(loop_);
  switch (state_) {
  case State::Playing:
    return written_ - std::min(QueuedBytes(), written_);
  case State::Paused:
    return heldAt_;
  case State::Ended:
    return size_;
  case State::Stopped:
    break;
  }
  return 0;
}

std::uint64_t PcmStream::Generation() const {
  Locked lock(loop_);
  return generation_;
}

} // namespace brakmoor::pulse
