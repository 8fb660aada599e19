#pragma once
#include <QElapsedTimer>

#include "Port.h"

// Runs the Qt event loop for a few milliseconds per turn, so waits neither
// freeze the window nor spin the processor.
class TQtEventPump : public TEventPump {
 public:
  TQtEventPump();
  void ProcessMessages() override;
  std::int64_t NowMs() override;

 private:
  QElapsedTimer clock_;
};
