#pragma once
// The single-instance check at start-up: the first start of a user keeps
// the lock and takes the requests of later starts; a later start hands its
// files to the running program and ends. A later start without files (or
// whose files could not be handed over) says that the program runs, unless
// it was started for automation, and raises the running program's window.

#include <string>
#include <vector>

namespace quvel::app {

class InstanceRequestHandler;
class SingleInstance;

enum class InstanceCheck {
  kOnlyInstance,  // the lock is held (or none can be had): start
  kFilesHandedOver,  // another instance runs and took every file: end
  kOtherRuns,        // another instance runs: told and raised; end
};

// How long a later start waits for the running program, in milliseconds:
// for a connection (which the running program may still be setting up)
// and for each answer.
inline constexpr int kInstanceWaitMs = 1500;

// Checks through `instance`; the first start listens for `handler`
// (borrowed for the lock's life). `files`: the absolute paths a later start
// hands over. `automated`: no message.
InstanceCheck CheckPrevInstance(SingleInstance& instance, InstanceRequestHandler& handler,
                                const std::vector<std::string>& files, bool automated);

// The message of a later start (CP932): the application title followed by
// " は既に起動しています。".
std::string alreadyRunningText();

}  // namespace quvel::app
