// SIGTERM and SIGINT through a self-pipe into the event loop.

#include "app/main/shutdown_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace quvel::app {
namespace {

// The pipe's ends; the handler may only write to it (async-signal-safe).
int signalPipe[2] = {-1, -1};

void onSignal(int) {
  const int savedErrno = errno;
  const char byte = 1;
  // A full pipe already holds a wake-up: the byte may be lost.
  (void)!::write(signalPipe[1], &byte, 1);
  errno = savedErrno;
}

}  // namespace

ShutdownSignals::ShutdownSignals(std::function<void()> onSignalCall) : onSignal_(std::move(onSignalCall)) {
  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] { drain(); });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  installed_ = ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

ShutdownSignals::~ShutdownSignals() {
  // The program is ending: a further signal (a caller repeating its request
  // until the process is gone) must not cut the clean-up after the loop
  // short, so the rest of the run ignores them.
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGINT, &action, nullptr);
  delete notifier_;
  for (int& end : signalPipe) {
    if (end >= 0) ::close(end);
    end = -1;
  }
}

void ShutdownSignals::drain() {
  char bytes[16];
  bool any = false;
  while (::read(signalPipe[0], bytes, sizeof bytes) > 0) any = true;
  if (any && onSignal_) onSignal_();
}

}  // namespace quvel::app
