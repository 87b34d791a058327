/*
 * Switches a window between frameless full screen and a framed window. In windowed play an event
 * filter reports the window's inside, in global coordinates, to the screen.
 */
#include "platform/qt/PlayWindow.h"

#include "platform/qt/QtPlatform.h"

#include <QEvent>
#include <QWidget>

namespace brakmoor::qt {

namespace {

// Tells the screen where the play window's inside is, whenever it moves or takes a new size.
class AreaFollower : public QObject {
public:
  AreaFollower(QWidget &window, const QtScreen &screen)
      : QObject(&window), window_(window), screen_(screen) {
    setObjectName("AreaFollower");
    window.installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    // Full-screen and hidden geometry is passed over, so it never replaces the windowed play area.
    if (watched == &window_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move) &&
        window_.isVisible() && !window_.isFullScreen()) {
      screen_.AreaChanged(window_.mapToGlobal(QPoint(0, 0)), window_.size());
    }
    // The event is only observed; the window still handles it.
    return false;
  }

private:
  QWidget &window_;
  // The window owns this filter, so the screen must outlive the window.
  const QtScreen &screen_;
};

} // namespace

void ShowPlayWindow(QWidget &window, const Screen &screen) {
  const auto *area = dynamic_cast<const QtScreen *>(&screen);
  const bool windowed = area != nullptr && area->Windowed();
  if (!windowed) {
    // Changing a window flag hides a visible window, so it is changed only when it differs, and
    // before showing.
    if (!window.windowFlags().testFlag(Qt::FramelessWindowHint)) {
      window.setWindowFlag(Qt::FramelessWindowHint, true);
    }
    window.showFullScreen();
    return;
  }
  if (window.findChild<AreaFollower *>(QString(), Qt::FindDirectChildrenOnly) == nullptr) {
    new AreaFollower(window, *area);
  }
  if (window.windowFlags().testFlag(Qt::FramelessWindowHint)) {
    window.setWindowFlag(Qt::FramelessWindowHint, false);
  }
  window.setWindowState(window.windowState() & ~Qt::WindowFullScreen);
  window.resize(area->WindowSize());
  window.show();
}

} // namespace brakmoor::qt
