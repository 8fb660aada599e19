// Loaded into the program by the start tests (LD_PRELOAD). Writes a line to
// the file named by ORNAVEL_PROBE_LOG for every thread the process starts and
// for every time the font configuration is loaded:
//   <what> <main|other> <library that made the call>
// where <what> is "thread" or "fcinit", and main/other names the calling
// thread.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

void Note(const char* what, const void* caller) {
  const char* path = std::getenv("ORNAVEL_PROBE_LOG");
  if (!path) return;
  Dl_info info{};
  const char* library = dladdr(caller, &info) && info.dli_fname ? info.dli_fname : "?";
  const char* thread = gettid() == getpid() ? "main" : "other";
  char line[1024];
  const int n = std::snprintf(line, sizeof line, "%s %s %s\n", what, thread, library);
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  if (write(fd, line, n > 0 && n < static_cast<int>(sizeof line) ? n : 0) < 0) {
  }
  close(fd);
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                   void* arg) {
  using F = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const F next = Next<F>("pthread_create");
  Note("thread", __builtin_return_address(0));
  return next(thread, attr, start, arg);
}

// Qt loads the font configuration through FcInit before its first font.
int FcInit() {
  using F = int (*)();
  static const F next = Next<F>("FcInit");
  Note("fcinit", __builtin_return_address(0));
  return next ? next() : 0;
}

}  // extern "C"
