#include "game/WndMain.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/SpritePainter.h"
#include "support/TestProgram.h"

#include <QImage>

#include <gtest/gtest.h>

namespace brakmoor {
namespace {

TEST(Backdrop, ItsSizeCoversEveryScreenFromTheTopLeft) {
  struct Case {
    QSize screen;
    QSize expected;
  };
  const QSize own(1920, 1080);
  const Case cases[] = {
      {{1024, 768}, own},           // smaller screens show the picture's top-left part
      {{1920, 1080}, own},          //
      {{2560, 1440}, {2560, 1440}}, // same shape: scaled evenly
      {{3840, 2160}, {3840, 2160}}, //
      {{1920, 1200}, {2133, 1200}}, // taller: scaled until the height is covered
      {{5120, 1440}, {5120, 2880}}, // wider: until the width is covered
  };
  for (const Case &c : cases) {
    EXPECT_EQ(qt::SpritePainter::BackdropSize(own, c.screen), c.expected)
        << c.screen.width() << "x" << c.screen.height();
  }
}

// Whether each quarter of the image holds a pixel that is not black.
std::array<bool, 4> LitQuarters(const QImage &image) {
  std::array<bool, 4> lit{};
  for (int y = 0; y < image.height(); y += 7) {
    for (int x = 0; x < image.width(); x += 7) {
      if ((image.pixel(x, y) & 0xffffff) != 0) {
        lit[static_cast<std::size_t>((y * 2 / image.height()) * 2 + x * 2 / image.width())] = true;
      }
    }
  }
  return lit;
}

TEST(Backdrop, TheGameWindowOnAFourKScreenShowsItEverywhere) {
  test::TestProgram t;
  t.sim.screen.widthPx = 3840;
  t.sim.screen.heightPx = 2160;
  qt::QtKeyboard keyboard;
  WndMain window(t.program.game, t.program.players, t.program.sprites, t.program.glide,
                 t.program.motion, t.program.platform.screen, keyboard);
  const QImage image = window.grab().toImage();
  ASSERT_EQ(image.size(), QSize(3840, 2160));
  EXPECT_EQ(LitQuarters(image), (std::array<bool, 4>{true, true, true, true}));
}

} // namespace
} // namespace brakmoor
