/*
 * Keeps resizable memory blocks behind stable handles. The handle points to a small record and the
 * bytes are a separate allocation, so resizing can move the bytes while the handle stays the same.
 * Pointers from ghLock hold while the lock count is above zero, because ghReAlloc refuses a locked
 * block.
 */
#include "platform/base/global_memory.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace quvel {

struct GlobalBlock {
  unsigned char* bytes = nullptr;
  std::size_t size = 0;
  unsigned locks = 0;
};

GHandle ghAlloc(std::size_t bytes) {
  auto* handle = new (std::nothrow) GlobalBlock;
  if (handle == nullptr) return nullptr;
  // At least one byte is requested, so a null result means out of memory even for an empty block;
  // size still records 0.
  handle->bytes = static_cast<unsigned char*>(std::calloc(bytes == 0 ? 1 : bytes, 1));
  if (handle->bytes == nullptr) {
    delete handle;
    return nullptr;
  }
  handle->size = bytes;
  return handle;
}

void* ghLock(GHandle handle) {
  if (handle == nullptr) return nullptr;
  ++handle->locks;
  return handle->bytes;
}

bool ghUnlock(GHandle handle) {
  if (handle == nullptr || handle->locks == 0) return false;
  // Going from 2 locks to 1 returns true, from 1 to 0 false.
  return --handle->locks > 0;
}

GHandle ghReAlloc(GHandle handle, std::size_t bytes) {
  if (handle == nullptr || handle->locks != 0) return nullptr;
  auto* moved = static_cast<unsigned char*>(std::realloc(handle->bytes, bytes == 0 ? 1 : bytes));
  if (moved == nullptr) return nullptr;
  // realloc leaves new bytes undefined: growing from 4 to 10 clears bytes 4 to 9.
  if (bytes > handle->size) std::memset(moved + handle->size, 0, bytes - handle->size);
  handle->bytes = moved;
  handle->size = bytes;
  return handle;
}

std::size_t ghSize(GHandle handle) { return handle == nullptr ? 0 : handle->size; }

unsigned ghLockCount(GHandle handle) { return handle == nullptr ? 0 : handle->locks; }

void ghFree(GHandle handle) {
  if (handle == nullptr) return;
  std::free(handle->bytes);
  delete handle;
}

}  // namespace quvel
