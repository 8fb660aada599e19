#pragma once
#include <QElapsedTimer>

#include "Port.h"

// Runs the Qt event loop: a turn of a few milliseconds, or a wait that sleeps
// in the dispatcher until the next event, so waits neither freeze the window
// nor spin the processor.
class TQtEventPump : public TEventPump {
 public:
  TQtEventPump();
  void ProcessMessages() override;
  void WaitForNews(std::int64_t maxMs) override;
  std::int64_t NowMs() override;

 private:
  QElapsedTimer clock_;
};
