/*
 * Finds the compositor's pointer-constraints and relative-pointer globals and, while a lock is
 * held, passes mouse motion on to Moved. The constructor binds both through a registry on a
 * private queue, and the objects Lock makes from them inherit that queue. Their events wait there
 * until the timer, which runs from Lock to Unlock, has Dispatch hand them to the listeners.
 */
#include "platform/qt/WaylandPointerLock.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include "pointer-constraints-unstable-v1-client-protocol.h"
#include "relative-pointer-unstable-v1-client-protocol.h"
#include <wayland-client.h>

#include <cstring>

namespace brakmoor::qt {

namespace {

// How often the lock's events are handed out while it is held: Qt's connection reads them.
constexpr int kDispatchMs = 4;

// Null on other platforms, which leaves the constructor with nothing bound and Available false.
QPlatformNativeInterface *Native() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"))
             ? QGuiApplication::platformNativeInterface()
             : nullptr;
}

// data is the active_ flag that Lock registers with the listener.
void Locked(void *data, zwp_locked_pointer_v1 *) { *static_cast<bool *>(data) = true; }
void Unlocked(void *data, zwp_locked_pointer_v1 *) { *static_cast<bool *>(data) = false; }
const zwp_locked_pointer_v1_listener kLockListener{Locked, Unlocked};

void RelativeMotion(void *data, zwp_relative_pointer_v1 *, std::uint32_t, std::uint32_t,
                    wl_fixed_t dx, wl_fixed_t dy, wl_fixed_t, wl_fixed_t) {
  // Wayland's fixed-point numbers carry 8 fraction bits: 384 becomes 1.5.
  static_cast<WaylandPointerLock *>(data)->Moved(wl_fixed_to_double(dx), wl_fixed_to_double(dy));
}
const zwp_relative_pointer_v1_listener kMotionListener{RelativeMotion};

} // namespace

WaylandPointerLock::WaylandPointerLock() {
  QPlatformNativeInterface *native = Native();
  if (native == nullptr) {
    return;
  }
  display_ = static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display"));
  if (display_ == nullptr) {
    return;
  }
  // A queue of its own, so that finding the globals never runs Qt's handlers.
  queue_ = wl_display_create_queue(display_);
  // The registry takes its queue from the wrapper at creation, so none of its events can land on
  // the default queue first.
  auto *wrapper = static_cast<wl_display *>(wl_proxy_create_wrapper(display_));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapper), queue_);
  registry_ = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  static const wl_registry_listener listener{Global, GlobalRemove};
  wl_registry_add_listener(registry_, &listener, this);
  // Blocks until the compositor has answered; Global has run for the announced globals by then, so
  // Available is settled when the constructor returns.
  wl_display_roundtrip_queue(display_, queue_);
  dispatch_.setInterval(kDispatchMs);
  dispatch_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&dispatch_, &QTimer::timeout, [this] { Dispatch(); });
}

// Objects go before the queue they are attached to, and the lock and motion objects before their
// managers. The display belongs to Qt and stays open.
WaylandPointerLock::~WaylandPointerLock() {
  Unlock();
  if (relative_ != nullptr) {
    zwp_relative_pointer_manager_v1_destroy(relative_);
  }
  if (constraints_ != nullptr) {
    zwp_pointer_constraints_v1_destroy(constraints_);
  }
  if (registry_ != nullptr) {
    wl_registry_destroy(registry_);
  }
  if (queue_ != nullptr) {
    wl_display_flush(display_);
    wl_event_queue_destroy(queue_);
  }
}

void WaylandPointerLock::Global(void *data, wl_registry *registry, unsigned name,
                                const char *interface, unsigned) {
  auto *self = static_cast<WaylandPointerLock *>(data);
  if (std::strcmp(interface, zwp_pointer_constraints_v1_interface.name) == 0) {
    self->constraints_ = static_cast<zwp_pointer_constraints_v1 *>(
        wl_registry_bind(registry, name, &zwp_pointer_constraints_v1_interface, 1));
  } else if (std::strcmp(interface, zwp_relative_pointer_manager_v1_interface.name) == 0) {
    self->relative_ = static_cast<zwp_relative_pointer_manager_v1 *>(
        wl_registry_bind(registry, name, &zwp_relative_pointer_manager_v1_interface, 1));
  }
}

bool WaylandPointerLock::Lock(QWindow &window) {
  // A second call keeps the existing lock, whatever window it names: the protocol forbids two
  // constraints on one surface and seat.
  if (!Available() || locked_ != nullptr) {
    return locked_ != nullptr;
  }
  QPlatformNativeInterface *native = Native();
  auto *surface = static_cast<wl_surface *>(native->nativeResourceForWindow("surface", &window));
  auto *pointer = static_cast<wl_pointer *>(native->nativeResourceForIntegration("wl_pointer"));
  if (surface == nullptr || pointer == nullptr) {
    return false;
  }
  // The null region means the whole surface. A persistent lock can become active again after the
  // compositor has suspended it, so the object stays until Unlock.
  locked_ = zwp_pointer_constraints_v1_lock_pointer(constraints_, surface, pointer, nullptr,
                                                    ZWP_POINTER_CONSTRAINTS_V1_LIFETIME_PERSISTENT);
  zwp_locked_pointer_v1_add_listener(locked_, &kLockListener, &active_);
  motion_ = zwp_relative_pointer_manager_v1_get_relative_pointer(relative_, pointer);
  zwp_relative_pointer_v1_add_listener(motion_, &kMotionListener, this);
  // Requests are only buffered until flushed. Returning true means the lock was asked for; Active
  // tells when it holds.
  wl_display_flush(display_);
  dispatch_.start();
  return true;
}

void WaylandPointerLock::Unlock() {
  dispatch_.stop();
  // Cleared by hand, as a destroyed lock object delivers no unlocked event. Nulling the pointers
  // lets Lock start afresh and makes a repeated Unlock harmless.
  active_ = false;
  if (motion_ != nullptr) {
    zwp_relative_pointer_v1_destroy(motion_);
    motion_ = nullptr;
  }
  if (locked_ != nullptr) {
    zwp_locked_pointer_v1_destroy(locked_);
    locked_ = nullptr;
  }
  if (display_ != nullptr) {
    wl_display_flush(display_);
  }
}

void WaylandPointerLock::Dispatch() {
  if (display_ != nullptr && queue_ != nullptr) {
    // Runs only events already read from the connection, so it never blocks the event loop.
    wl_display_dispatch_queue_pending(display_, queue_);
  }
}

} // namespace brakmoor::qt
