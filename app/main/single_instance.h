#pragma once
// One running program per user, and the way a later start hands its files
// to it.
//
// The running program holds the lock file "hQUVPrevInstance.lock" and
// listens on the local socket "hQUVPrevInstance.socket", both in the private
// folder "quvel" (0700, the user's own) of the user's runtime folder
// ($XDG_RUNTIME_DIR). A lock left by a program that died is taken over; the
// lock and the socket are released when the holder is destroyed.
//
// A later start connects and sends requests, each one frame:
//   offset 0  u8      kind (1 a shell request text, 2 raise the window)
//   offset 1  u32 LE  length of the text in bytes (at most 64 KiB)
//   offset 5  bytes   the text (UTF-8 or CP932)
// and the running program answers each frame with one byte: 1 taken, 0
// refused. A refused frame closes the connection. Requests are acted on
// after the answer, one at a time, from the event loop.
//
// Connections of another user are refused before anything is read (the
// peer's credentials of the socket).

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quvel::app {

inline constexpr std::string_view kInstanceFolderName = "quvel";
inline constexpr std::string_view kInstanceLockName = "hQUVPrevInstance.lock";
inline constexpr std::string_view kInstanceSocketName = "hQUVPrevInstance.socket";
inline constexpr std::size_t kMaxInstanceRequestBytes = 64 * 1024;
// Bytes before a frame's text.
inline constexpr std::size_t kInstanceFrameHeaderBytes = 5;

enum class InstanceRequestKind : std::uint8_t {
  kCommand = 1,   // a shell request such as [open("/path")]
  kActivate = 2,  // show and raise the main window (no text)
};

struct InstanceRequest {
  InstanceRequestKind kind = InstanceRequestKind::kCommand;
  std::string text;
};

// The frame of `request` (the layout above).
std::string instanceFrame(const InstanceRequest& request);

// A request's text as the program takes it, in `utf8`: UTF-8 as it is,
// else CP932 converted. False for bytes that are neither, or that hold a NUL
// or another control byte but tab.
bool instanceRequestText(std::string_view bytes, std::string& utf8);

// What readInstanceFrames found at the start of the bytes received.
struct InstanceFrames {
  std::vector<InstanceRequest> requests;  // the whole frames taken, in order
  std::size_t consumed = 0;               // their bytes
  bool refused = false;  // the frame after them is refused: an unknown kind,
                         // a length over 64 KiB, or text refused by
                         // instanceRequestText
};

// Reads the whole frames at the start of `bytes` (a partial frame waits for
// more bytes), stopping at the first refused one.
InstanceFrames readInstanceFrames(std::string_view bytes);

// What the running program does with the requests it takes.
class InstanceRequestHandler {
 public:
  virtual ~InstanceRequestHandler() = default;
  // A shell request (UTF-8 text).
  virtual void onShellRequest(const std::string& text) = 0;
  virtual void onActivate() = 0;
};

// The private folder of the user's runtime folder (UTF-8), made 0700 when
// missing; empty when it cannot be made, is no folder of the user's own, or
// there is no runtime folder.
std::string instanceFolder();

class SingleInstance {
 public:
  enum class Lock {
    kAcquired,     // this is the only instance
    kOtherRuns,    // another live instance holds the lock
    kUnavailable,  // no folder or lock can be had: run without one
  };

  // `folder`: where the lock and the socket lie (instanceFolder() in the
  // program). `allowedPeer`: the user whose connections are taken.
  explicit SingleInstance(std::string folder, uid_t allowedPeer);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Takes the lock (or the lock of a dead holder).
  Lock acquire();
  // Starts taking requests for `handler` (borrowed) in the application's
  // event loop. False without the lock or an application, or when the
  // socket cannot listen.
  bool listen(InstanceRequestHandler& handler);
  // Stops listening, removes the socket and releases the lock.
  void release();
  bool held() const;
  const std::string& folder() const;
  std::string socketPath() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A later start: connects to the instance whose socket lies in `folder` and
// sends `requests` in order, waiting up to `timeoutMs` for the connection
// and for each answer. The number of requests taken; -1 when no connection
// could be made.
int sendInstanceRequests(const std::string& folder, const std::vector<InstanceRequest>& requests, int timeoutMs);

}  // namespace quvel::app
