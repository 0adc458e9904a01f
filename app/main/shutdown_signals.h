#pragma once
// SIGTERM and SIGINT turned into the program's normal shut-down: the
// handler writes one byte into a pipe of its own, and the event loop, woken
// by it, calls the function given (which closes the main window as a
// session's end does). One object per process, made after the
// QCoreApplication.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace quvel::app {

class ShutdownSignals : public QObject {
 public:
  // Installs the handlers; `onSignal` runs in the event loop for each
  // signal that arrives.
  explicit ShutdownSignals(std::function<void()> onSignal);
  // Ignores the signals from here on (the process is ending) and closes the
  // pipe.
  ~ShutdownSignals() override;
  ShutdownSignals(const ShutdownSignals&) = delete;
  ShutdownSignals& operator=(const ShutdownSignals&) = delete;
  // False when the pipe or a handler could not be set up.
  bool installed() const { return installed_; }

 private:
  void drain();

  std::function<void()> onSignal_;
  QSocketNotifier* notifier_ = nullptr;
  bool installed_ = false;
};

}  // namespace quvel::app
