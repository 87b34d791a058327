// Painting a heavy scene (two ships, 40 enemies, 2000 shots) at 1920 x 1080 into an image, as
// the game window paints a frame: the background picture, then the sprites in z-order; and the
// work of the frame loop around it.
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

// A whole frame as the window paints it when every sprite moves: the backdrop (which covers the
// screen, so no black is needed) and the sprites, at a place half way between two ticks.
void BM_PaintHeavyScene(benchmark::State &state) {
  Bench b;
  LayOut(b, kHeavy);
  b.program.game.Resume();
  b.sim.timers.Advance(50); // a tick: every shot moves
  SpriteWorld &world = b.program.sprites;
  qt::SpritePainter painter(Pictures(), b.program.platform.screen.TwipsPerPixel(), 1.0);
  const QPixmap background = qt::SpritePainter::RenderBackdrop(
      QStringLiteral(":/art/background.svg"), QSize(1920, 1080), 1.0);
  QImage frame(1920, 1080, QImage::Format_RGB32);
  std::vector<DrawnSprite> drawn = b.program.glide.Frame(world, 0.5f);
  qt::SpritePainter::SortBackToFront(drawn);
  for (auto _ : state) {
    QPainter p(&frame);
    p.drawPixmap(0, 0, background);
    painter.Paint(p, world, drawn);
    p.end();
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.counters["sprites"] = static_cast<double>(drawn.size());
}
BENCHMARK(BM_PaintHeavyScene)->Unit(benchmark::kMillisecond);

// The frame loop's own work for the same scene: every sprite's place for a moment between two
// ticks, back to front, as the window computes it before it paints.
void BM_FramePlacesHeavyScene(benchmark::State &state) {
  Bench b;
  LayOut(b, kHeavy);
  b.program.game.Resume();
  b.sim.timers.Advance(50);
  const SpriteWorld &world = b.program.sprites;
  float alpha = 0;
  for (auto _ : state) {
    std::vector<DrawnSprite> drawn = b.program.glide.Frame(world, alpha);
    qt::SpritePainter::SortBackToFront(drawn);
    benchmark::DoNotOptimize(drawn.data());
    alpha = alpha >= 1 ? 0 : alpha + 0.25f;
  }
}
BENCHMARK(BM_FramePlacesHeavyScene)->Unit(benchmark::kMicrosecond);

// Smooth motion's bracket around one tick of the heavy scene.
void BM_TickBracketHeavyScene(benchmark::State &state) {
  Bench b;
  LayOut(b, kHeavy);
  const SpriteWorld &world = b.program.sprites;
  SpriteGlide &glide = b.program.glide;
  for (auto _ : state) {
    glide.TickBegins(world);
    glide.TickEnded(world);
  }
}
BENCHMARK(BM_TickBracketHeavyScene)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace brakmoor::bench

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
