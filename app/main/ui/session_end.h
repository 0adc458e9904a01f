#pragma once
// The end of the program as a session's end, whatever runs at the time:
// SIGTERM, the loss of the automation bus and OcrExitApp come here. A
// dialog that is up (a message box, a question, a progress window) is
// closed as its Cancel would, so the call that opened it returns; the main
// frame's close (which asks nothing) is tried again every 100 ms until it
// closes, as it waits while an operation runs; a program still open 20 s
// after the request ends at once with a failure status.

#include <QElapsedTimer>
#include <QObject>
#include <functional>

class QTimer;

namespace quvel::app {

inline constexpr int kSessionEndRetryMs = 100;
inline constexpr int kSessionEndGiveUpMs = 20000;

class SessionEnd : public QObject {
 public:
  // `closeFrame`: the frame's close for a session's end; true once closed.
  SessionEnd(std::function<bool()> closeFrame, QObject* parent);

  // Starts the end (a second request only tries again at once).
  void Request();

 private:
  void Attempt();

  std::function<bool()> closeFrame_;
  QTimer* retry_ = nullptr;
  QElapsedTimer since_;
  bool closed_ = false;
};

// Closes every dialog window that is up as its Cancel would (a window
// that is no dialog by its close box); true when there was one.
bool closeOpenDialogs();

}  // namespace quvel::app
