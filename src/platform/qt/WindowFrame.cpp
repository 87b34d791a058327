#include "platform/qt/WindowFrame.h"

#include "platform/Services.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/WindowKit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace brakmoor::qt {

namespace {

// The Motif window manager hints: which functions and decorations a window wants.
constexpr std::uint32_t kHintsFunctions = 1U << 0;
constexpr std::uint32_t kHintsDecorations = 1U << 1;
constexpr std::uint32_t kFunctionMove = 1U << 2;
constexpr std::uint32_t kDecorBorder = 1U << 1;
constexpr std::uint32_t kDecorTitle = 1U << 3;

// Moves back in a row before a manager that keeps putting the window elsewhere is left alone.
constexpr int kMaxCorrections = 4;

xcb_connection_t *X11Connection() {
  const auto *x11 =
      qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t *connection, const char *name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (reply == nullptr) {
    return XCB_ATOM_NONE;
  }
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

} // namespace

void SetFixedDialogHints(QWidget &window, bool movable) {
  xcb_connection_t *connection = X11Connection();
  if (connection == nullptr) {
    return;
  }
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_atom_t hints = Atom(connection, "_MOTIF_WM_HINTS");
  if (hints == XCB_ATOM_NONE) {
    return;
  }
  // flags, functions, decorations, input mode, status. No resize, minimise, maximise or close
  // function, no window menu and no buttons: a border and a title bar only.
  const std::array<std::uint32_t, 5> values{kHintsFunctions | kHintsDecorations,
                                            movable ? kFunctionMove : 0U,
                                            kDecorBorder | kDecorTitle, 0U, 0U};
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, hints, hints, 32,
                      static_cast<std::uint32_t>(values.size()), values.data());
  xcb_flush(connection);
}

void SetTransientFor(QWidget &window, QWidget *owner) {
  if (owner == nullptr) {
    return;
  }
  window.winId();
  owner->winId();
  if (window.windowHandle() != nullptr) {
    window.windowHandle()->setTransientParent(owner->windowHandle());
  }
}

DialogOwners::DialogOwners() {
  if (QCoreApplication::instance() != nullptr) {
    QCoreApplication::instance()->installEventFilter(this);
  }
}

void DialogOwners::AddOwner(QWidget &window) { owners_.emplace_back(&window); }

QWidget *DialogOwners::Shown() const {
  return shown_ != nullptr && shown_->isVisible() ? shown_.data() : nullptr;
}

bool DialogOwners::IsOwner(const QWidget *window) const {
  for (const QPointer<QWidget> &owner : owners_) {
    if (owner == window) {
      return true;
    }
  }
  return false;
}

bool DialogOwners::eventFilter(QObject *watched, QEvent *event) {
  // The show event comes before the window is mapped: the parent is known when the window
  // manager or compositor first sees it.
  if (event->type() != QEvent::Show || !watched->isWidgetType()) {
    return false;
  }
  auto *window = static_cast<QWidget *>(watched);
  if (!window->isWindow()) {
    return false;
  }
  if (IsOwner(window)) {
    shown_ = window;
    return false;
  }
  switch (window->windowType()) {
  case Qt::Popup: // menus and their like are placed by Qt itself
  case Qt::ToolTip:
  case Qt::SplashScreen:
  case Qt::Desktop:
    return false;
  default:
    break;
  }
  QWidget *owner = Shown();
  if (owner == nullptr || window->parentWidget() != nullptr || window->windowHandle() == nullptr) {
    return false;
  }
  owner->winId();
  window->windowHandle()->setTransientParent(owner->windowHandle());
  return false;
}

FrameKeeper::FrameKeeper(QWidget &window, const Screen &screen, FrameRules rules)
    : QObject(&window), window_(window), screen_(screen), rules_(rules) {
  window_.installEventFilter(this);
}

bool FrameKeeper::eventFilter(QObject *watched, QEvent *event) {
  if (watched != &window_) {
    return false;
  }
  switch (event->type()) {
  case QEvent::Show:
    // Before the window is mapped: the manager reads the hints when it frames it.
    SetFixedDialogHints(window_, rules_.movable);
    settled_ = false;
    corrections_ = 0;
    break;
  case QEvent::Move:
  case QEvent::Resize:
    if (window_.isVisible()) {
      Moved();
    }
    break;
  case QEvent::WindowStateChange:
    if (window_.windowState() & Qt::WindowMinimized) {
      QTimer::singleShot(0, &window_, [this] { Restore(); });
    }
    break;
  default:
    break;
  }
  return false;
}

void FrameKeeper::Moved() {
  const QRect frame = window_.frameGeometry();
  if (frame == window_.geometry()) {
    return; // no frame (yet): the window stands where it was placed by its own size
  }
  if (!hasPlace_) {
    // Left := W / 2 - Width / 2, Top := H / 2 - Height / 2, with the outer frame's size.
    const Twips twips(screen_);
    place_ = QPoint(twips.Px(screen_.Width() / 2 - twips.ToTwips(frame.width()) / 2),
                    twips.Px(screen_.Height() / 2 - twips.ToTwips(frame.height()) / 2));
    hasPlace_ = true;
  }
  if (frame.topLeft() == place_) {
    settled_ = true;
    corrections_ = 0;
    return;
  }
  if (settled_ && rules_.movable) {
    place_ = frame.topLeft(); // the user moved it: it keeps the new place
    return;
  }
  if (corrections_ >= kMaxCorrections) {
    return;
  }
  ++corrections_;
  // After the event: moving inside the manager's configure notification would only be undone.
  QTimer::singleShot(0, &window_, [this] {
    if (window_.isVisible() && window_.frameGeometry().topLeft() != place_) {
      window_.move(place_);
    }
  });
}

void FrameKeeper::Restore() {
  if (window_.isVisible() || (window_.windowState() & Qt::WindowMinimized)) {
    window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
    window_.show();
  }
}

FrameKeeper &KeepFixedDialog(QWidget &window, const Screen &screen, FrameRules rules) {
  return *new FrameKeeper(window, screen, rules);
}

QPoint PlayAreaOrigin(const Screen &screen) {
  const auto *qtScreen = dynamic_cast<const QtScreen *>(&screen);
  return qtScreen != nullptr ? qtScreen->AreaTopLeft() : QPoint(0, 0);
}

} // namespace brakmoor::qt
