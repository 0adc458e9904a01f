#pragma once
// A text another program of the user leaves in shared memory and announces
// to the program (the camera-card program names a card this way).

#include <string>

namespace quvel::app {

// The longest part of a shared-memory object that is read.
inline constexpr std::size_t kSharedTextMaxBytes = 64 * 1024;

// The zero-terminated text (CP932 bytes, as left there) at the start of the
// POSIX shared-memory object "/RU3SHAREDFILE<id>", opened read-only. Only
// an object the user owns is read, and only its first 64 KiB: a text
// without its zero there is cut at the last whole character. Empty when
// the object does not exist or cannot be read.
std::string ReadSharedMemoryText(int id);

}  // namespace quvel::app
