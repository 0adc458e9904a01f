#pragma once
// Small wrappers over files and memory blocks, with the results their
// callers test: 16-bit transfer counts, folder tests, the trash.
//
// A file handle is a POSIX file descriptor.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/global_memory.h"

namespace quvel::app {

inline constexpr std::uint16_t kFileTransferFailed = 0xFFFF;
inline constexpr std::uint32_t kFileSeekFailed = 0xFFFFFFFF;

enum FileOrigin : int { kFileBegin = 0, kFileCurrent = 1, kFileEnd = 2 };

// A zero-filled block of `bytes` bytes, locked: its bytes, the block in
// `handle`. Null (and a null handle) when it cannot be had.
void* AllocLockedMemory(GHandle& handle, std::uint16_t bytes);

// Reads or writes up to `count` bytes (less than 0xFFFF): the bytes
// transferred, kFileTransferFailed on failure.
std::uint16_t FileRead(int fd, void* buffer, std::size_t count);
std::uint16_t FileWrite(int fd, const void* buffer, std::size_t count);
// 0 when closed, 1 on failure.
int FileClose(int fd);
// Moves the position by `distance` from `origin` (FileOrigin): the new
// position's low 32 bits, kFileSeekFailed on failure.
std::uint32_t FileSeek(int fd, std::int32_t distance, int origin);

// True when the path's status can be read.
bool FileExists(const std::string& path);
// -1 for a folder, 0 for anything else that exists, else the errno of the
// status query.
int IsDirectoryPath(const std::string& path);

// Moves the file or folder to the user's trash: 0. On failure shows
// "<path>をゴミ箱に移動できませんでした。" and returns -1.
int MoveToRecycleBin(const std::string& path);

}  // namespace quvel::app
