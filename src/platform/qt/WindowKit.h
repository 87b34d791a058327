#pragma once

#include "platform/Services.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <string>

namespace brakmoor::qt {

// A Qt widget that the rules drive as a WindowControl: shown modeless and brought to the front,
// hidden, enabled and disabled. Windows derive from WindowOf<QWidget> (or another widget class)
// instead of writing the same five overrides again. Control is WindowControl or an interface
// derived from it.
template <typename Widget, typename Control = WindowControl>
class WindowOf : public Widget, public Control {
public:
  using Widget::Widget;
  void Show() override {
    this->show();
    this->raise();
    this->activateWindow();
  }
  void Hide() override { this->hide(); }
  bool IsVisible() const override { return this->isVisible(); }
  void SetEnabled(bool enabled) override { this->setEnabled(enabled); }
  bool IsEnabled() const override { return this->isEnabled(); }
};

// Gives a widget its text and background colours, painted opaque.
inline void SetColours(QWidget &widget, const QColor &text, const QColor &back) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Window, back);
  palette.setColor(QPalette::Base, back);
  widget.setPalette(palette);
  widget.setAutoFillBackground(true);
}

// Twips to pixels for one screen: every window places its controls through this.
class Twips {
public:
  explicit Twips(const Screen &screen) : tpp_(screen.TwipsPerPixel()) {}
  explicit Twips(int twipsPerPixel) : tpp_(twipsPerPixel > 0 ? twipsPerPixel : 15) {}
  int Px(float twips) const { return static_cast<int>(twips / static_cast<float>(tpp_)); }
  float ToTwips(int pixels) const { return static_cast<float>(pixels * tpp_); }
  QRect Rect(float left, float top, float width, float height) const {
    return QRect(Px(left), Px(top), Px(width), Px(height));
  }
  int PerPixel() const { return tpp_; }

private:
  int tpp_;
};

// The classic dialog font the windows were designed with; the system substitutes its nearest.
inline QFont ClassicFont(double points, bool bold) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

// Window flags of a fixed dialog: a title bar with the window icon but no system menu, no
// minimise or maximise button; kept off the task bar.
inline Qt::WindowFlags FixedDialogFlags() {
  return Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
         Qt::MSWindowsFixedSizeDialogHint;
}

// Window flags of a banner: no border, no title bar, off the task bar, above the other windows.
inline Qt::WindowFlags BannerFlags() {
  return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
}

// Gives a top-level window its fixed size in twips.
inline void SetFixedTwipsSize(QWidget &window, const Twips &twips, float width, float height) {
  window.setFixedSize(twips.Px(width), twips.Px(height));
}

// The play area's top left in screen pixels: the screen's corner, or in windowed play the inside
// of the title or game window.
QPoint PlayAreaOrigin(const Screen &screen);

// Places a top-level window at a place of the play area given in twips: on the screen, or over
// the play window in windowed play.
inline void MoveInPlayArea(QWidget &window, const Screen &screen, float leftTwips, float topTwips) {
  const Twips twips(screen);
  window.move(PlayAreaOrigin(screen) + QPoint(twips.Px(leftTwips), twips.Px(topTwips)));
}

// Places a window in the middle of the play area: Left := W / 2 - Width / 2, Top likewise.
inline void CentreOnScreen(QWidget &window, const Screen &screen) {
  const Twips twips(screen);
  const float left = screen.Width() / 2 - twips.ToTwips(window.width()) / 2;
  const float top = screen.Height() / 2 - twips.ToTwips(window.height()) / 2;
  MoveInPlayArea(window, screen, left, top);
}

// Text of the program (one byte per character) for a Qt control, and back.
inline QString Latin1(const std::string &text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string FromLatin1(const QString &text) { return text.toLatin1().toStdString(); }

// Text the user typed, one byte per character: a character outside Latin-1 becomes one "?" (also
// one that takes two UTF-16 units), never a piece of another encoding.
inline std::string TypedLatin1(const QString &text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (const auto c : text.toUcs4()) {
    out += c <= 0xFF ? static_cast<char>(static_cast<unsigned char>(c)) : '?';
  }
  return out;
}

} // namespace brakmoor::qt
