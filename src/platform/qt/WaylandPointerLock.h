#pragma once

#include <QTimer>

#include <functional>

class QWindow;
struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct zwp_pointer_constraints_v1;
struct zwp_relative_pointer_manager_v1;
struct zwp_locked_pointer_v1;
struct zwp_relative_pointer_v1;

namespace brakmoor::qt {

// Where a program cannot move the pointer (Wayland), the mouse player still steers by the mouse's
// relative motion over the whole screen: the motion is read as it comes from the mouse (relative
// pointer), never stopped by a screen edge, and the pointer is locked to the game window (pointer
// constraints) where the compositor grants it, so that it stays there. Both live on an event
// queue of their own, beside Qt's.
class WaylandPointerLock {
public:
  WaylandPointerLock();
  ~WaylandPointerLock();
  WaylandPointerLock(const WaylandPointerLock &) = delete;
  WaylandPointerLock &operator=(const WaylandPointerLock &) = delete;

  // Whether the program runs on Wayland and the compositor offers both protocols.
  bool Available() const { return constraints_ != nullptr && relative_ != nullptr; }
  // Locks the pointer to the window; false where that cannot be done.
  bool Lock(QWindow &window);
  void Unlock();
  // The compositor has made the lock active (the window has the pointer).
  bool Active() const { return active_; }
  // Relative motion has come: the pointer's own motion events tell nothing more.
  bool Moving() const { return moving_; }

  // The mouse's motion in logical pixels.
  std::function<void(double dx, double dy)> onMotion;
  // The relative pointer's event: the mouse moved.
  void Moved(double dx, double dy) {
    moving_ = true;
    if (onMotion) {
      onMotion(dx, dy);
    }
  }

private:
  static void Global(void *data, wl_registry *registry, unsigned name, const char *interface,
                     unsigned version);
  static void GlobalRemove(void *, wl_registry *, unsigned) {}
  void Dispatch();

  wl_display *display_ = nullptr;
  wl_event_queue *queue_ = nullptr;
  wl_registry *registry_ = nullptr;
  zwp_pointer_constraints_v1 *constraints_ = nullptr;
  zwp_relative_pointer_manager_v1 *relative_ = nullptr;
  zwp_locked_pointer_v1 *locked_ = nullptr;
  zwp_relative_pointer_v1 *motion_ = nullptr;
  bool active_ = false;
  bool moving_ = false;
  QTimer dispatch_;
};

} // namespace brakmoor::qt
