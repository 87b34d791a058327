#pragma once

#include <QFontMetrics>
#include <QStringList>
#include <QWidget>

namespace brakmoor::qt {

// The font a control was sized for is often narrower than the one the system substitutes:
// shrinks the control's font, half a point at a time, until every line of its text fits in
// room pixels, so that no word is cut off.
inline void FitFont(QWidget &control, const QString &text, int room) {
  constexpr double kSmallestPoints = 5.0;
  QFont font = control.font();
  const auto widest = [&] {
    int most = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
      most = std::max(most, QFontMetrics(font).horizontalAdvance(line));
    }
    return most;
  };
  while (font.pointSizeF() > kSmallestPoints && widest() > room) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
  }
  control.setFont(font);
}

} // namespace brakmoor::qt
