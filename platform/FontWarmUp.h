#pragma once
// Reads the system's font configuration on a thread of its own while the
// caller goes on (with the display connection, say). Reading it means parsing
// every file of the configuration, the largest single piece of a start; Qt
// reads it on the first use of a font, and finds it read already once Wait()
// has returned.
#include <thread>

class TFontWarmUp {
 public:
  TFontWarmUp();
  ~TFontWarmUp();
  TFontWarmUp(const TFontWarmUp&) = delete;
  TFontWarmUp& operator=(const TFontWarmUp&) = delete;

  // Returns once the configuration is read; call it before the first use of
  // a font, so that no two threads ever read it at once.
  void Wait();

 private:
  std::thread thread_;
};
