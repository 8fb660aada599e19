// Times programs from their start to the moment the X server maps their first
// top-level window, and on to the moment its first frame is on the screen, for
// comparing the main window's start-up with a bare Qt window on the same
// display (an Xvfb without a window manager, say).
//
//   startup_time RUNS PROGRAM [PROGRAM...]
//
// The programs are run in turn, RUNS times each after one warm-up run, every
// run in a fresh process with the caller's environment; a program is ended
// with SIGTERM once its first frame is drawn. The first frame counts as drawn
// when the pixels at the centre of the window first differ from what the
// screen showed there before the program started (the window's background is
// left undrawn until the program paints it). Prints each program's median,
// least and greatest time for both moments and its medians against the first
// program's.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct TConnection {
  xcb_connection_t* c = nullptr;
  xcb_window_t root = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  // The whole screen as it was before the first program ran; every run
  // starts on that same screen, the previous program's window gone.
  std::vector<uint8_t> empty;

  TConnection() {
    int screenNumber = 0;
    c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
      std::fprintf(stderr, "startup_time: cannot open the display (is DISPLAY set?)\n");
      std::exit(2);
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&it);
    root = it.data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    width = it.data->width_in_pixels;
    height = it.data->height_in_pixels;
    empty = Pixels({0, 0, width, height});
  }
  ~TConnection() { xcb_disconnect(c); }

  // The pixels of the root window's area `r` as the screen shows them now.
  std::vector<uint8_t> Pixels(const xcb_rectangle_t& r) {
    const xcb_get_image_cookie_t cookie =
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, r.x, r.y, r.width, r.height, ~0u);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(c, cookie, nullptr);
    if (!reply) return {};
    const uint8_t* data = xcb_get_image_data(reply);
    std::vector<uint8_t> pixels(data, data + xcb_get_image_data_length(reply));
    std::free(reply);
    return pixels;
  }

  // The part `r` of the screen before the first program ran.
  std::vector<uint8_t> EmptyScreen(const xcb_rectangle_t& r) const {
    if (empty.empty() || r.x + r.width > width || r.y + r.height > height) return {};
    const std::size_t pixel = empty.size() / (std::size_t{width} * height);
    std::vector<uint8_t> part;
    for (int row = r.y; row < r.y + r.height; ++row) {
      const auto first = empty.begin() + (std::size_t(row) * width + r.x) * pixel;
      part.insert(part.end(), first, first + r.width * pixel);
    }
    return part;
  }
};

// A small area at the centre of the window whose geometry is `g`, clipped
// to the screen.
xcb_rectangle_t CentreOf(const xcb_rectangle_t& g) {
  constexpr int Side = 8;
  return {static_cast<int16_t>(std::max(0, g.x + g.width / 2 - Side / 2)),
          static_cast<int16_t>(std::max(0, g.y + g.height / 2 - Side / 2)), Side, Side};
}

struct TTimes {
  double mapped = -1;
  double painted = -1;
};

// The next event, or nullptr once `pid` has ended (`ended` is set then) or
// `deadline` has passed.
xcb_generic_event_t* NextEvent(TConnection& x, pid_t pid, Clock::time_point deadline,
                               bool& ended) {
  for (;;) {
    if (xcb_generic_event_t* e = xcb_poll_for_event(x.c)) return e;
    if (xcb_connection_has_error(x.c) || Clock::now() > deadline) return nullptr;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      return nullptr;
    }
    pollfd fd{xcb_get_file_descriptor(x.c), POLLIN, 0};
    poll(&fd, 1, 50);
  }
}

// Milliseconds from the fork to the first map of a child of the root window
// and to its first frame, or negative values when the program ended first or
// got no further within 30 seconds.
TTimes TimeOneStart(TConnection& x, const char* program) {
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    std::exit(2);
  }
  if (pid == 0) {
    execl(program, program, static_cast<char*>(nullptr));
    std::perror(program);
    _exit(127);
  }
  const auto since = [&] {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  };
  TTimes times;
  const Clock::time_point deadline = start + std::chrono::seconds(30);
  bool ended = false;
  // The geometry of the program's top-level windows (Qt makes hidden helper
  // windows too), kept up to date until the first of them is mapped.
  std::map<xcb_window_t, xcb_rectangle_t> geometries;
  xcb_rectangle_t geometry{};
  while (times.mapped < 0) {
    xcb_generic_event_t* e = NextEvent(x, pid, deadline, ended);
    if (!e) break;
    const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(e, &std::free);
    switch (e->response_type & 0x7f) {
      case XCB_CREATE_NOTIFY: {
        const auto* create = reinterpret_cast<xcb_create_notify_event_t*>(e);
        if (create->parent == x.root)
          geometries[create->window] = {create->x, create->y, create->width, create->height};
        break;
      }
      case XCB_CONFIGURE_NOTIFY: {
        const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(e);
        if (configure->event == x.root)
          geometries[configure->window] = {configure->x, configure->y, configure->width,
                                           configure->height};
        break;
      }
      case XCB_MAP_NOTIFY: {
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
        if (map->event == x.root) {
          times.mapped = since();
          geometry = geometries[map->window];
        }
        break;
      }
    }
  }
  if (times.mapped >= 0) {
    const xcb_rectangle_t centre = CentreOf(geometry);
    const std::vector<uint8_t> before = x.EmptyScreen(centre);
    while (!before.empty() && Clock::now() < deadline && waitpid(pid, nullptr, WNOHANG) == 0) {
      const std::vector<uint8_t> now = x.Pixels(centre);
      if (!now.empty() && now != before) {
        times.painted = since();
        break;
      }
    }
  }
  if (!ended) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  return times;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || std::atoi(argv[1]) < 1) {
    std::fprintf(stderr, "usage: %s RUNS PROGRAM [PROGRAM...]\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const std::vector<const char*> programs(argv + 2, argv + argc);
  TConnection x;
  std::vector<std::vector<double>> mapped(programs.size());
  std::vector<std::vector<double>> painted(programs.size());
  for (const char* p : programs) TimeOneStart(x, p);  // warm the caches
  for (int r = 0; r < runs; ++r) {
    for (std::size_t i = 0; i < programs.size(); ++i) {
      const TTimes t = TimeOneStart(x, programs[i]);
      if (t.mapped < 0 || t.painted < 0) {
        std::fprintf(stderr, "startup_time: %s %s\n", programs[i],
                     t.mapped < 0 ? "mapped no window" : "drew no frame");
        return 1;
      }
      mapped[i].push_back(t.mapped);
      painted[i].push_back(t.painted);
    }
  }
  const auto report = [&](const char* moment, const std::vector<std::vector<double>>& times) {
    const double base = Median(times[0]);
    for (std::size_t i = 0; i < programs.size(); ++i) {
      const auto [lo, hi] = std::minmax_element(times[i].begin(), times[i].end());
      std::printf("%-8s %-36s median %7.1f ms  min %7.1f  max %7.1f  x%.2f\n", moment,
                  programs[i], Median(times[i]), *lo, *hi, Median(times[i]) / base);
    }
  };
  report("mapped", mapped);
  report("painted", painted);
  return 0;
}
