// A flood of news lines in one reply of the update server, through the update check into the
// real title window's news label, as the title shows them (offscreen).
#include "app/WndStartup.h"
#include "support/TestProgram.h"

#include <QApplication>
#include <QLabel>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace brakmoor {
namespace {

void BM_NewsFlood(benchmark::State &state) {
  test::TestProgram t;
  auto title = std::make_unique<WndStartup>(t.program.title, t.program.platform.screen);
  t.program.updateCheck.SetNewsLabel(title.get());
  t.program.title.Load(*title);
  QApplication::processEvents();
  std::string reply = "news.title:\n";
  for (std::int64_t i = 0; i < state.range(0); ++i) {
    reply += "news.text:Season two is out on every server, line " + std::to_string(i) + "\n";
  }
  auto &socket = static_cast<sim::FakeSocket &>(t.program.updateCheck.sckCheckUpdate());
  for (auto _ : state) {
    t.program.title.ShowTitle(); // a new check
    socket.RaiseConnect();
    socket.Deliver(reply);
    QApplication::processEvents(); // the label lays out and paints its caption
  }
  state.counters["lines"] = static_cast<double>(state.range(0));
  state.counters["caption_bytes"] = static_cast<double>(t.program.updateCheck.NewsCaption().size());
}
BENCHMARK(BM_NewsFlood)->Arg(100)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace brakmoor

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The offscreen platform's notes on what it cannot do would drown the figures.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
