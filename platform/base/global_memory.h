#pragma once
// Movable memory blocks handed across library boundaries (rectangle lists,
// colour blocks, bitmaps). The receiver of a block frees it.

#include <cstddef>
#include <memory>

#include "platform/base/export.h"

namespace quvel {

struct GlobalBlock;  // opaque
using GHandle = GlobalBlock*;

// A zero-filled block of `bytes` bytes; null when out of memory.
QUVEL_EXPORT GHandle ghAlloc(std::size_t bytes);
// Pointer to the block's bytes; counts a lock. Null for a null handle.
QUVEL_EXPORT void* ghLock(GHandle handle);
// Drops one lock; returns true while the block is still locked.
QUVEL_EXPORT bool ghUnlock(GHandle handle);
// Resizes the block, zero-filling any new part. Returns the handle (unchanged
// identity) or null when out of memory, in which case the block is untouched.
// Fails while the block is locked, as a movable block cannot move then.
QUVEL_EXPORT GHandle ghReAlloc(GHandle handle, std::size_t bytes);
// Size in bytes; 0 for a null handle.
QUVEL_EXPORT std::size_t ghSize(GHandle handle);
// Current lock count.
QUVEL_EXPORT unsigned ghLockCount(GHandle handle);
// Releases the block. Null does nothing.
QUVEL_EXPORT void ghFree(GHandle handle);

struct GHandleDeleter {
  void operator()(GlobalBlock* handle) const { ghFree(handle); }
};
// Owns a block on the C++ side of an interface.
using UniqueGHandle = std::unique_ptr<GlobalBlock, GHandleDeleter>;

// Locks a block for the lifetime of the object.
class GLockGuard {
 public:
  explicit GLockGuard(GHandle handle) : handle_(handle), data_(ghLock(handle)) {}
  ~GLockGuard() {
    if (data_ != nullptr) ghUnlock(handle_);
  }
  GLockGuard(const GLockGuard&) = delete;
  GLockGuard& operator=(const GLockGuard&) = delete;
  void* data() const { return data_; }
  template <typename T>
  T* as() const {
    return static_cast<T*>(data_);
  }

 private:
  GHandle handle_;
  void* data_;
};

}  // namespace quvel
