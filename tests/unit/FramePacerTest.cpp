// When the game window's frames are due: one grid of the display's refresh periods, on the virtual
// clock, however late each frame is drawn.
#include "platform/FramePacer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace brakmoor {
namespace {

TEST(FramePacer, TenThousandLateFramesStayOnTheRefreshGrid) {
  for (const double rate : {60.0, 75.0, 120.0, 144.0}) {
    FramePacer pacer(50);
    const double period = 1000.0 / rate;
    pacer.SetFramePeriod(period);
    const double start = 1234.5; // the first frame is asked for here
    double now = start;
    int offGrid = 0;
    for (int frame = 1; frame <= 10000; ++frame) {
      const double due = pacer.NextFrameAt(now);
      if (std::abs(due - (start + frame * period)) > 1e-6) {
        ++offGrid;
      }
      ASSERT_GT(due, now) << rate << " Hz, frame " << frame;
      // Each frame is drawn somewhat late (up to 90 % of a period), as a busy event loop draws it.
      now = due + period * 0.9 * static_cast<double>((frame * 7919) % 97) / 97.0;
    }
    EXPECT_EQ(offGrid, 0) << rate << " Hz: frames drifted from the refresh grid";
    EXPECT_NEAR(pacer.NextFrameAt(now), start + 10001 * period, 1e-6) << rate << " Hz";
  }
}

TEST(FramePacer, AFrameLaterThanAPeriodSkipsTheMissedRefreshes) {
  struct Case {
    double lateBy; // periods after the frame was due
    int nextFrame; // the grid point the next frame is due at
  };
  const Case cases[] = {{0.0, 2}, {0.5, 2}, {1.0, 3}, {2.5, 4}, {10.01, 12}};
  for (const Case &c : cases) {
    FramePacer pacer(50);
    const double period = 1000.0 / 60;
    pacer.SetFramePeriod(period);
    const double first = pacer.NextFrameAt(0);
    EXPECT_DOUBLE_EQ(first, period);
    const double drawnAt = first + c.lateBy * period;
    const double due = pacer.NextFrameAt(drawnAt);
    EXPECT_NEAR(due, c.nextFrame * period, 1e-9) << "late by " << c.lateBy << " periods";
    EXPECT_GT(due, drawnAt) << "never a frame due in the past: two in one refresh";
  }
}

TEST(FramePacer, AScreenWithoutARateGetsSixtyHertz) {
  FramePacer pacer(50);
  pacer.SetFramePeriod(0);
  EXPECT_DOUBLE_EQ(pacer.FramePeriod(), 1000.0 / 60);
}

} // namespace
} // namespace brakmoor
