// Painting a heavy scene (two ships, 40 enemies, 2000 shots) at 1920 x 1080 into an image, as
// the game window paints a frame: black, the background picture, then the sprites in z-order.
#include "Scenes.h"
#include "platform/qt/SpritePainter.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace brakmoor::bench {
namespace {

std::vector<QString> Pictures() {
  std::vector<QString> pictures(kFamilyCount);
  const char *names[kFamilyCount] = {"unit0",  "unit1",   "plexpl",  "enemy1",
                                     "enemy2", "enemy3",  "enemy4",  "enemy5",
                                     "enexpl", "pllaser", "enlaser", "enmissile"};
  for (int f = 0; f < kFamilyCount; ++f) {
    pictures[static_cast<std::size_t>(f)] = QString(":/art/%1.svg").arg(names[f]);
  }
  return pictures;
}

void BM_PaintHeavyScene(benchmark::State &state) {
  Bench b;
  LayOut(b, kHeavy);
  const SpriteWorld &world = b.program.sprites;
  qt::SpritePainter painter(Pictures(), b.program.platform.screen.TwipsPerPixel(), 1.0);
  const QPixmap background = qt::SpritePainter::RenderBackdrop(
      QStringLiteral(":/art/background.svg"), QSize(1920, 1080), 1.0);
  QImage frame(1920, 1080, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter p(&frame);
    p.fillRect(frame.rect(), Qt::black);
    p.drawPixmap(0, 0, background);
    painter.Paint(p, world);
    p.end();
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.counters["sprites"] = static_cast<double>(world.DrawOrder().size());
}
BENCHMARK(BM_PaintHeavyScene)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace brakmoor::bench

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
