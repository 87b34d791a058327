#include "platform/qt/PadNavigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace brakmoor::qt {

namespace {
using Button = Gamepad::Button;

// Sends a key's press and release; true when the press was taken.
bool SendKey(QWidget *target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  const bool taken = press.isAccepted();
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
  return taken;
}

bool InMenu(const QWidget *widget) {
  return qobject_cast<const QMenu *>(widget) != nullptr ||
         qobject_cast<const QMenuBar *>(widget) != nullptr;
}

// The next (or previous) control of the window in the focus chain that takes Tab focus.
void MoveFocus(QWidget *from, bool forward) {
  QWidget *window = from->window();
  QWidget *w = from;
  do {
    w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    if (w->window() == window && w->isVisibleTo(window) && w->isEnabled() &&
        (w->focusPolicy() & Qt::TabFocus) != 0) {
      w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  } while (w != from);
}

void OpenFirstMenu(QWidget *window) {
  auto *main = qobject_cast<QMainWindow *>(window);
  if (main == nullptr || main->menuWidget() == nullptr) {
    return;
  }
  auto *bar = qobject_cast<QMenuBar *>(main->menuWidget());
  if (bar == nullptr || bar->actions().isEmpty()) {
    return;
  }
  bar->setActiveAction(bar->actions().first());
}
} // namespace

// An open menu first, then a modal box, then whatever has the focus, then the active window.
QWidget *PadNavigator::Target() {
  if (QWidget *popup = QApplication::activePopupWidget()) {
    return popup;
  }
  if (QWidget *modal = QApplication::activeModalWidget()) {
    QWidget *focus = QApplication::focusWidget();
    return focus != nullptr && focus->window() == modal ? focus : modal;
  }
  if (QWidget *focus = QApplication::focusWidget()) {
    return focus;
  }
  return QApplication::activeWindow();
}

void PadNavigator::Press(Button button) {
  QWidget *target = Target();
  // A disabled window (the title under a dialog) takes no input, as from the keyboard.
  if (target == nullptr || !target->isEnabled() || !target->window()->isEnabled()) {
    return;
  }
  const bool menu = InMenu(target);
  switch (button) {
  case Button::DpadUp:
  case Button::DpadDown:
    if (menu) {
      SendKey(target, button == Button::DpadUp ? Qt::Key_Up : Qt::Key_Down);
    } else {
      MoveFocus(target, button == Button::DpadDown);
    }
    return;
  case Button::DpadLeft:
    SendKey(target, Qt::Key_Left);
    return;
  case Button::DpadRight:
    SendKey(target, Qt::Key_Right);
    return;
  case Button::A:
    SendKey(target, !menu && qobject_cast<QAbstractButton *>(target) != nullptr ? Qt::Key_Space
                                                                                : Qt::Key_Return);
    return;
  case Button::B:
  case Button::Back: {
    if (SendKey(target, Qt::Key_Escape) || menu) {
      return;
    }
    QWidget *window = target->window();
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Dialog || type == Qt::Tool) {
      window->close();
    }
    return;
  }
  case Button::Start:
    if (!menu) {
      OpenFirstMenu(target->window());
    }
    return;
  case Button::X:
  case Button::Y:
    return;
  }
}

} // namespace brakmoor::qt
