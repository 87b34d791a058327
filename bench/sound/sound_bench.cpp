// Checks and measures the game's sound output.
//
//   sound_bench smoke
//       Requests on missing, empty, garbage and real files must return at once and never
//       crash; prints how long each request took. Works with or without an audio device.
//   sound_bench latency <monitor-source> [plays]
//       Plays a click-started tone through QtSoundOutput while `parecord` records the monitor
//       of the sink it plays into, and prints the delay from each request to its first sample.
//   sound_bench preload <folder>
//       Preloads every WAV file under the folder (the game's sound/, say) as the title does, and
//       prints the time it took and the process's peak address space before and after.

#include "platform/qt/QtSoundOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point t) {
  return std::chrono::duration<double>(t.time_since_epoch()).count();
}

void Put16(std::ofstream &out, std::uint16_t v) {
  out.put(static_cast<char>(v & 0xff));
  out.put(static_cast<char>(v >> 8));
}
void Put32(std::ofstream &out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v & 0xffff));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// A 16 kHz mono 16-bit WAV (the game's format): a square wave loud from its first sample, or
// silence.
void WriteTone(const std::string &path, int ms, bool loud = true) {
  const int rate = 16000;
  const int n = rate * ms / 1000;
  std::ofstream out(path, std::ios::binary);
  out.write("RIFF", 4);
  Put32(out, static_cast<std::uint32_t>(36 + 2 * n));
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  Put16(out, 1); // PCM
  Put16(out, 1); // mono
  Put32(out, rate);
  Put32(out, rate * 2);
  Put16(out, 2);
  Put16(out, 16);
  out.write("data", 4);
  Put32(out, static_cast<std::uint32_t>(2 * n));
  for (int i = 0; i < n; ++i) {
    const int v = !loud ? 0 : (i / 8) % 2 == 0 ? 24000 : -24000; // 1 kHz square
    Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
}

// Runs the event loop for ms milliseconds.
void Pump(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::string Backslashed(const QString &path) {
  std::string out = QDir::toNativeSeparators(path).toStdString();
  std::replace(out.begin(), out.end(), '/', '\\');
  return out;
}

int Smoke() {
  QTemporaryDir dir;
  const QString folder = dir.path();
  WriteTone((folder + "/tone.wav").toStdString(), 300);
  std::ofstream(folder.toStdString() + "/empty.wav").close();
  std::ofstream(folder.toStdString() + "/garbage.wav") << "RIFF not really a wave file";
  QDir(folder).mkdir("adir.wav");

  brakmoor::qt::QtSoundOutput output;
  struct Case {
    const char *name;
    std::string path;
  };
  const Case cases[] = {
      {"missing file", Backslashed(folder + "/missing.wav")},
      {"empty file", Backslashed(folder + "/empty.wav")},
      {"garbage file", Backslashed(folder + "/garbage.wav")},
      {"a folder", Backslashed(folder + "/adir.wav")},
      {"empty path", ""},
      {"real file, cold", Backslashed(folder + "/tone.wav")},
      {"real file, again", Backslashed(folder + "/tone.wav")},
  };
  double worst = 0;
  const auto request = [&](const char *name, const std::string &path, bool print) {
    const auto start = Clock::now();
    output.Preload(path);
    output.PlayAsync(path);
    const double ms = 1000 * (Seconds(Clock::now()) - Seconds(start));
    worst = std::max(worst, ms);
    if (print) {
      std::printf("%-18s request took %.3f ms\n", name, ms);
    }
  };
  for (const Case &c : cases) {
    for (int round = 0; round < 2; ++round) {
      request(c.name, c.path, true);
      Pump(100);
    }
  }

  // Damaged files: every cut of a good one, and headers whose sizes and fields lie.
  std::vector<char> good;
  {
    std::ifstream in((folder + "/tone.wav").toStdString(), std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  const auto write = [&](const std::string &name, const std::vector<char> &bytes) {
    const std::string file = folder.toStdString() + "/" + name;
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return Backslashed(QString::fromStdString(file));
  };
  const auto patched = [&](std::size_t at, std::vector<char> with) {
    std::vector<char> bytes = good;
    std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
  };
  int damaged = 0;
  for (std::size_t cut = 0; cut <= 64; ++cut) {
    request("cut",
            write("cut" + std::to_string(cut) + ".wav",
                  std::vector<char>(good.begin(), good.begin() + cut)),
            false);
    ++damaged;
  }
  const std::vector<std::vector<char>> liars = {
      patched(4, {'\xff', '\xff', '\xff', '\x7f'}),  // RIFF size past the end
      patched(16, {'\xff', '\xff', '\xff', '\xff'}), // fmt size past the end
      patched(40, {'\xff', '\xff', '\xff', '\xff'}), // data size past the end
      patched(40, {'\x01', 0, 0, 0}),                // one byte: less than a frame
      patched(22, {0, 0}),                           // no channels
      patched(22, {'\xff', '\xff'}),                 // 65535 channels
      patched(24, {0, 0, 0, 0}),                     // rate 0
      patched(32, {'\x07', 0}),                      // block size that fits no frame
      patched(34, {24, 0}),                          // 24 bits
      patched(20, {'\x55', 0}),                      // a compressed format
      patched(36, {'L', 'I', 'S', 'T'}),             // no data chunk
      patched(12, {'d', 'a', 't', 'a'}),             // samples before their format
  };
  for (std::size_t i = 0; i < liars.size(); ++i) {
    request("liar", write("liar" + std::to_string(i) + ".wav", liars[i]), false);
    ++damaged;
  }
  std::printf("%d damaged files requested\n", damaged);
  Pump(500);
  std::printf("smoke: ok, slowest request %.3f ms\n", worst);
  return worst < 50 ? 0 : 1;
}

// Reads raw s16le mono samples from parecord, remembering when each chunk arrived.
struct Recorder {
  int rate = 48000;
  std::FILE *pipe = nullptr;
  std::thread reader;
  std::mutex lock;
  std::vector<std::int16_t> samples;
  double sample0 = 1e300; // latest possible time of sample 0: min over chunks of t - n/rate
  std::atomic<bool> stop{false};

  void Start(const std::string &source) {
    // The recorder's latency lowers its sink's (a monitor's is its sink's): a short one would
    // keep the server mixing in small steps whatever the output asks for, and hide how far ahead
    // it mixes. 50 ms lets the output's own latency count; SOUND_BENCH_RECORD_MS sets another.
    const char *ms = std::getenv("SOUND_BENCH_RECORD_MS");
    const std::string command =
        "exec parecord --raw --format=s16le --channels=1 --rate=" + std::to_string(rate) +
        " --latency-msec=" + std::to_string(ms != nullptr ? std::max(1, std::atoi(ms)) : 50) +
        " --device=" + source + " 2>/dev/null";
    pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
      std::perror("parecord");
      std::exit(2);
    }
    reader = std::thread([this] {
      std::int16_t buffer[256];
      while (!stop) {
        const std::size_t got = std::fread(buffer, 2, 256, pipe);
        if (got == 0) {
          break;
        }
        const double now = Seconds(Clock::now());
        std::lock_guard<std::mutex> guard(lock);
        samples.insert(samples.end(), buffer, buffer + got);
        // The first second may arrive in bursts of older audio; it does not set the clock.
        if (samples.size() > static_cast<std::size_t>(rate)) {
          sample0 = std::min(sample0, now - static_cast<double>(samples.size()) / rate);
        }
      }
    });
  }
  void Stop() {
    stop = true;
    pclose(pipe); // ends parecord; the reader sees the end of the pipe
    reader.join();
  }
};

int Latency(const std::string &source, int plays) {
  QTemporaryDir dir;
  const QString tone = dir.path() + "/tone.wav";
  const QString cold = dir.path() + "/cold.wav";
  const QString longTone = dir.path() + "/long.wav";
  const QString quiet = dir.path() + "/quiet.wav";
  WriteTone(tone.toStdString(), 200);
  WriteTone(cold.toStdString(), 200);
  WriteTone(longTone.toStdString(), 1000);
  WriteTone(quiet.toStdString(), 300, false);

  Recorder rec;
  rec.Start(source);
  brakmoor::qt::QtSoundOutput output;
  output.Preload(Backslashed(tone));
  output.Preload(Backslashed(longTone));
  output.Preload(Backslashed(quiet));
  // The preloads finish, and the recording runs for two seconds before the first play.
  for (int waited = 0; waited < 10000; waited += 100) {
    {
      std::lock_guard<std::mutex> guard(rec.lock);
      if (rec.samples.size() > static_cast<std::size_t>(2 * rec.rate)) {
        break;
      }
    }
    Pump(100);
  }

  std::vector<double> requests;
  for (int i = 0; i < plays; ++i) {
    requests.push_back(Seconds(Clock::now()));
    output.PlayAsync(Backslashed(tone));
    Pump(400);
  }
  // Cutting off: a 1 s tone, then 150 ms later a silent sound; the recording must fall silent
  // soon after the second request, not when the tone would have ended.
  output.PlayAsync(Backslashed(longTone));
  Pump(150);
  const double cutRequest = Seconds(Clock::now());
  output.PlayAsync(Backslashed(quiet));
  Pump(1200);
  const double coldRequest = Seconds(Clock::now());
  output.PlayAsync(Backslashed(cold)); // never preloaded
  Pump(800);
  rec.Stop();

  std::lock_guard<std::mutex> guard(rec.lock);
  if (const char *dump = std::getenv("SOUND_BENCH_DUMP")) { // raw s16le mono, for a closer look
    std::ofstream(dump, std::ios::binary)
        .write(reinterpret_cast<const char *>(rec.samples.data()),
               static_cast<std::streamsize>(2 * rec.samples.size()));
  }
  const auto firstIndex = [&](double request) {
    // The index estimated from sample0 is never later than the true one.
    return static_cast<std::size_t>(std::max(0.0, (request - rec.sample0) * rec.rate));
  };
  const auto delayOf = [&](double request, std::size_t index) {
    return 1000 * (rec.sample0 + static_cast<double>(index) / rec.rate - request);
  };
  // The delay of the first loud sample after the request, or -1 for none. A sound mixed in at
  // once lands on the request's own (truncated) index, a hair before it: that counts as 0.
  const auto onsetAfter = [&](double request) -> double {
    for (std::size_t i = firstIndex(request); i < rec.samples.size(); ++i) {
      if (std::abs(static_cast<int>(rec.samples[i])) > 2000) {
        return std::max(0.0, delayOf(request, i));
      }
    }
    return -1;
  };
  // The start of the first 10 ms of silence after the request.
  const auto silenceAfter = [&](double request) -> double {
    std::size_t run = 0;
    for (std::size_t i = firstIndex(request); i < rec.samples.size(); ++i) {
      run = std::abs(static_cast<int>(rec.samples[i])) < 200 ? run + 1 : 0;
      if (run == static_cast<std::size_t>(rec.rate / 100)) {
        return delayOf(request, i + 1 - run);
      }
    }
    return -1;
  };

  std::vector<double> delays;
  for (double r : requests) {
    const double d = onsetAfter(r);
    if (std::getenv("SOUND_BENCH_VERBOSE") != nullptr) {
      std::printf("request at %.3f s: first sample after %.1f ms\n", r - rec.sample0, d);
    }
    if (d >= 0) {
      delays.push_back(d);
    }
  }
  std::printf("recorded %zu samples at %d Hz from %s\n", rec.samples.size(), rec.rate,
              source.c_str());
  if (delays.empty()) {
    std::printf("no onset found: is the sound output playing into that sink?\n");
    return 1;
  }
  std::sort(delays.begin(), delays.end());
  std::printf("preloaded: %zu of %d plays heard; request to first sample: min %.1f ms, median "
              "%.1f ms, 90th percentile %.1f ms, max %.1f ms\n",
              delays.size(), plays, delays.front(), delays[delays.size() / 2],
              delays[delays.size() * 9 / 10], delays.back());
  std::printf("cut-off: request to silence %.1f ms (the tone had 850 ms left)\n",
              silenceAfter(cutRequest));
  std::printf("not preloaded: request to first sample %.1f ms\n", onsetAfter(coldRequest));
  return 0;
}

// The process's peak address space so far (VmPeak), in KiB; 0 where it cannot be read.
long PeakKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmPeak:", 0) == 0) {
      return std::atol(line.c_str() + 7);
    }
  }
  return 0;
}

int Preload(const QString &folder) {
  std::vector<std::string> paths;
  QDirIterator files(folder, {"*.wav"}, QDir::Files, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    paths.push_back(Backslashed(files.next()));
  }
  std::sort(paths.begin(), paths.end());
  // The output's own start-up (the stream for the game's format, where one is made, and its
  // thread) comes first and is not counted.
  QTemporaryDir dir;
  const QString tone = dir.path() + "/tone.wav";
  WriteTone(tone.toStdString(), 10);
  brakmoor::qt::QtSoundOutput output;
  output.Preload(Backslashed(tone));
  const long before = PeakKib();
  const auto start = Clock::now();
  for (const std::string &path : paths) {
    output.Preload(path);
  }
  const double ms = 1000 * (Seconds(Clock::now()) - Seconds(start));
  std::printf("preloaded %zu files in %.1f ms; peak address space %ld KiB before, %ld KiB after\n",
              paths.size(), ms, before, PeakKib());
  return paths.empty() ? 1 : 0;
}

} // namespace

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "smoke") {
    return Smoke();
  }
  if (mode == "preload" && argc > 2) {
    return Preload(QString::fromLocal8Bit(argv[2]));
  }
  if (mode == "latency" && argc > 2) {
    return Latency(argv[2], argc > 3 ? std::atoi(argv[3]) : 20);
  }
  std::fprintf(stderr,
               "usage: sound_bench smoke | latency <monitor-source> [plays] | preload <folder>\n");
  return 2;
}
