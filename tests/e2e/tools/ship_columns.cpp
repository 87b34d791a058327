// Samples a strip of the X screen as fast as the server answers and follows a sprite that moves
// to the right through it: in every sample, the rightmost column that differs from the strip as
// it was at the start. Prints how many distinct columns it saw while the sprite moved and how
// many changes of column a second that makes.
//
// Usage: ship_columns <x> <y> <width> <height> <seconds>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

std::vector<std::uint8_t> Grab(xcb_connection_t *c, xcb_window_t root, int x, int y, int w, int h) {
  xcb_get_image_cookie_t cookie =
      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(x),
                    static_cast<std::int16_t>(y), static_cast<std::uint16_t>(w),
                    static_cast<std::uint16_t>(h), ~0u);
  xcb_get_image_reply_t *reply = xcb_get_image_reply(c, cookie, nullptr);
  if (reply == nullptr) {
    std::fprintf(stderr, "cannot read the screen\n");
    std::exit(2);
  }
  const std::uint8_t *data = xcb_get_image_data(reply);
  std::vector<std::uint8_t> out(data, data + xcb_get_image_data_length(reply));
  std::free(reply);
  return out;
}

// The rightmost column where some pixel differs clearly from the reference; -1 when none.
int RightmostChange(const std::vector<std::uint8_t> &now, const std::vector<std::uint8_t> &ref,
                    int w, int h) {
  for (int x = w - 1; x >= 0; --x) {
    for (int y = 0; y < h; ++y) {
      const std::size_t at = (static_cast<std::size_t>(y) * w + x) * 4;
      for (int ch = 0; ch < 3; ++ch) {
        if (std::abs(int(now[at + ch]) - int(ref[at + ch])) > 48) {
          return x;
        }
      }
    }
  }
  return -1;
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: ship_columns <x> <y> <width> <height> <seconds>\n");
    return 2;
  }
  const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
  const int w = std::atoi(argv[3]), h = std::atoi(argv[4]);
  const double seconds = std::atof(argv[5]);
  xcb_connection_t *c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    std::fprintf(stderr, "cannot reach the X server\n");
    return 2;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const std::vector<std::uint8_t> ref = Grab(c, root, x, y, w, h);
  if (ref.size() < static_cast<std::size_t>(w) * h * 4) {
    std::fprintf(stderr, "the screen is not 32 bits a pixel\n");
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  std::set<int> columns;
  int last = -1, samples = 0, changes = 0;
  double firstChange = -1, lastChange = -1;
  for (;;) {
    const double t = std::chrono::duration<double>(Clock::now() - start).count();
    if (t > seconds) {
      break;
    }
    const int column = RightmostChange(Grab(c, root, x, y, w, h), ref, w, h);
    ++samples;
    if (column >= 0 && column != last) {
      if (firstChange < 0) {
        firstChange = t;
      } else {
        ++changes; // a move from one drawn place to the next
      }
      lastChange = t;
      columns.insert(column);
    }
    last = column;
  }
  xcb_disconnect(c);
  const double moving = lastChange - firstChange;
  std::printf("samples %d in %.2f s; distinct columns %zu over %.3f s of motion; %.1f changes "
              "a second\n",
              samples, seconds, columns.size(), moving, moving > 0 ? changes / moving : 0.0);
  return 0;
}
