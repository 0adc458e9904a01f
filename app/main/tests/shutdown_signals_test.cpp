// SIGTERM as the program's shut-down request: a signal while the loop runs
// reaches the given call; one after the loop has ended leaves the clean-up
// to finish.

#include "app/main/shutdown_signals.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <csignal>

namespace quvel::app {
namespace {

// Runs `body` in a child process and returns its wait status.
template <class Body>
int inChild(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST(ShutdownSignals, ASignalInTheLoopCallsTheShutDownAndOneAfterItIsIgnored) {
  const int status = inChild([] {
    int argc = 1;
    char name[] = "shutdown_signals_test";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    int calls = 0;
    {
      ShutdownSignals shutdown([&] {
        ++calls;
        application.quit();
      });
      if (!shutdown.installed()) return 2;
      QTimer::singleShot(0, [] { ::raise(SIGTERM); });
      QTimer::singleShot(5000, &application, [&] { application.exit(3); });
      if (application.exec() != 0) return 3;
    }
    // The clean-up after the loop: a repeated request must not end it.
    ::raise(SIGTERM);
    ::raise(SIGINT);
    return calls == 1 ? 0 : 4;
  });
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace quvel::app
