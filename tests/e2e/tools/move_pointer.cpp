// A mouse for a wlroots compositor (sway), through its virtual-pointer protocol: attached while
// the tool runs (as a mouse plugged in), it moves by the lines read from standard input, each
// "<dx> <dy> <steps> <ms between steps>": relative steps, each one pointer frame. The compositor
// sends the client under the pointer what a real mouse gives: motion, or relative motion to a
// window that has locked the pointer.
//
// Usage: move_pointer < commands
#include "virtual-pointer-unstable-v1-client-protocol.h"
#include <wayland-client.h>

// The protocol's tables, compiled here with C linkage; the generated file marks the interfaces
// for export after the header declared them, which is the same thing for this one program.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
extern "C" {
#include "virtual-pointer-unstable-v1-protocol.c"
}
#pragma GCC diagnostic pop

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

zwlr_virtual_pointer_manager_v1 *manager = nullptr;
wl_seat *seat = nullptr;

void Global(void *, wl_registry *registry, std::uint32_t name, const char *interface,
            std::uint32_t) {
  if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    manager = static_cast<zwlr_virtual_pointer_manager_v1 *>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && seat == nullptr) {
    seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  }
}
void GlobalRemove(void *, wl_registry *, std::uint32_t) {}

} // namespace

int main(int argc, char **argv) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: %s < lines of <dx> <dy> <steps> <ms between steps>\n", argv[0]);
    return 2;
  }
  wl_display *display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no Wayland display\n");
    return 2;
  }
  wl_registry *registry = wl_display_get_registry(display);
  static const wl_registry_listener listener{Global, GlobalRemove};
  wl_registry_add_listener(registry, &listener, nullptr);
  wl_display_roundtrip(display);
  if (manager == nullptr) {
    std::fprintf(stderr, "the compositor offers no virtual pointer\n");
    return 2;
  }
  zwlr_virtual_pointer_v1 *pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
  wl_display_roundtrip(display);
  const auto start = std::chrono::steady_clock::now();
  double dx = 0;
  double dy = 0;
  int steps = 0;
  int pauseMs = 0;
  while (std::scanf("%lf %lf %d %d", &dx, &dy, &steps, &pauseMs) == 4) {
    for (int i = 0; i < steps; ++i) {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
      zwlr_virtual_pointer_v1_motion(pointer, static_cast<std::uint32_t>(ms),
                                     wl_fixed_from_double(dx), wl_fixed_from_double(dy));
      zwlr_virtual_pointer_v1_frame(pointer);
      wl_display_flush(display);
      std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    wl_display_roundtrip(display);
  }
  zwlr_virtual_pointer_v1_destroy(pointer);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
