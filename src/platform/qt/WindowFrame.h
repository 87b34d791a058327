#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <vector>

class QWidget;

namespace brakmoor {
class Screen;
}

namespace brakmoor::qt {

// What the frame of a fixed dialog lets the user do besides its own buttons.
struct FrameRules {
  bool movable = true; // false: the window cannot be moved
};

// Keeps a fixed dialog as its description gives it when a window manager draws its frame:
// - before each showing it tells the manager (through the Motif hints every common manager reads)
//   to draw a border and a title bar only: no window menu, no minimise, maximise or close button,
//   no resizing, and no moving unless the window is movable;
// - it centres the window by its outer frame, which is known only once the manager has framed it
//   (before that the window is centred by its own size), and keeps that place from one showing to
//   the next; a movable window keeps the place the user gives it instead;
// - an immovable window that a manager moves anyway (one that ignores the hints) goes back;
// - a window that a manager minimises anyway is shown again at once: it has no task-bar entry to
//   come back from, and the title waits for it.
// Without a window manager, or on a platform without X11, only the placing by the window's own
// size applies and nothing else happens.
class FrameKeeper : public QObject {
public:
  FrameKeeper(QWidget &window, const Screen &screen, FrameRules rules);

  // The place (top left of the outer frame) the window keeps, in pixels; valid once the window
  // has been shown in a frame.
  bool HasPlace() const { return hasPlace_; }
  QPoint Place() const { return place_; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void Moved();
  void Restore();

  QWidget &window_;
  const Screen &screen_;
  FrameRules rules_;
  bool hasPlace_ = false;
  bool settled_ = false; // the frame of this showing is known and the window stands at its place
  int corrections_ = 0;  // moves back in a row; a manager that keeps refusing them wins
  QPoint place_;
};

// Installs a FrameKeeper on the window (owned by the window).
FrameKeeper &KeepFixedDialog(QWidget &window, const Screen &screen, FrameRules rules = {});

// Writes the Motif hints of a fixed dialog on the window's X11 window (created if need be).
// Does nothing when the application does not run on X11.
void SetFixedDialogHints(QWidget &window, bool movable);

// Keeps every other window of the program transient for the full-screen window shown at that
// moment (the title or the game): on X the window manager reads WM_TRANSIENT_FOR, on Wayland the
// compositor gets the toplevel's parent, and tiling managers and compositors then show the window
// above the full-screen one instead of behind it or not at all. It watches every window's showing
// through an application event filter, so no dialog, banner or message box needs a call of its
// own; a window with a parent widget is left to Qt, which makes it transient for that parent.
class DialogOwners : public QObject {
public:
  DialogOwners();
  // A full-screen window that dialogs open over.
  void AddOwner(QWidget &window);
  // The owner shown last and still visible; nullptr when none is.
  QWidget *Shown() const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  bool IsOwner(const QWidget *window) const;

  std::vector<QPointer<QWidget>> owners_;
  QPointer<QWidget> shown_;
};

// Makes the window transient for another: the window manager keeps it above that window only, not
// above every window of the desktop.
void SetTransientFor(QWidget &window, QWidget *owner);

} // namespace brakmoor::qt
