// Times programs from their start to the moment the X server maps their first
// top-level window, for comparing the main window's start-up with a bare Qt
// window on the same display (an Xvfb, say).
//
//   startup_time RUNS PROGRAM [PROGRAM...]
//
// The programs are run in turn, RUNS times each after one warm-up run, every
// run in a fresh process with the caller's environment; a program is ended
// with SIGTERM once its window is mapped. Prints each program's median, least
// and greatest time and its median against the first program's.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct TConnection {
  xcb_connection_t* c = nullptr;
  xcb_window_t root = 0;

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
    xcb_flush(c);
  }
  ~TConnection() { xcb_disconnect(c); }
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

// Milliseconds from the fork to the first map of a child of the root window,
// or a negative value when the program ended first or mapped nothing within
// 30 seconds.
double TimeOneStart(TConnection& x, const char* program) {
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
  double ms = -1;
  const Clock::time_point deadline = start + std::chrono::seconds(30);
  bool ended = false;
  while (xcb_generic_event_t* e = NextEvent(x, pid, deadline, ended)) {
    const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(e, &std::free);
    if ((e->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
    const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
    if (map->event != x.root) continue;
    ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    break;
  }
  if (!ended) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  return ms;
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
  std::vector<std::vector<double>> times(programs.size());
  for (const char* p : programs) TimeOneStart(x, p);  // warm the caches
  for (int r = 0; r < runs; ++r) {
    for (std::size_t i = 0; i < programs.size(); ++i) {
      const double ms = TimeOneStart(x, programs[i]);
      if (ms < 0) {
        std::fprintf(stderr, "startup_time: %s mapped no window\n", programs[i]);
        return 1;
      }
      times[i].push_back(ms);
    }
  }
  const double base = Median(times[0]);
  for (std::size_t i = 0; i < programs.size(); ++i) {
    const auto [lo, hi] = std::minmax_element(times[i].begin(), times[i].end());
    std::printf("%-40s median %7.1f ms  min %7.1f  max %7.1f  x%.2f\n", programs[i],
                Median(times[i]), *lo, *hi, Median(times[i]) / base);
  }
  return 0;
}
