// Small wrappers over files and memory blocks (file_wrappers.h).

#include "app/core/file_wrappers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <cerrno>

#include "app/core/message_boxes.h"
#include "app/core/message_format.h"
#include "platform/base/cp932.h"

namespace quvel::app {
namespace {

constexpr std::string_view kCannotTrash = "%sをゴミ箱に移動できませんでした。";  // UTF-8

// Repeats a partial transfer until `count` bytes moved or the file ends.
template <typename Transfer>
std::uint16_t transferAll(std::size_t count, Transfer transfer) {
  // 0xFFFF is the failure mark, so such counts are refused before any byte moves. The largest
  // accepted count, 65534, also fits the 16-bit result.
  if (count >= kFileTransferFailed) return kFileTransferFailed;
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = transfer(done, count - done);
    // A signal interrupted the call before it moved anything, so the same remainder is tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    // Bytes moved by earlier rounds are not reported, though the descriptor's position may already
    // have advanced past them.
    if (n < 0) return kFileTransferFailed;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::uint16_t>(done);
}

}  // namespace

// On success the block stays locked, and the caller has to unlock and free it through the handle.
void* AllocLockedMemory(GHandle& handle, std::uint16_t bytes) {
  handle = ghAlloc(bytes);
  void* data = ghLock(handle);
  if (data == nullptr) {
    ghFree(handle);
    handle = nullptr;
  }
  return data;
}

std::uint16_t FileRead(int fd, void* buffer, std::size_t count) {
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  return transferAll(count, [&](std::size_t done, std::size_t left) { return ::read(fd, bytes + done, left); });
}

std::uint16_t FileWrite(int fd, const void* buffer, std::size_t count) {
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  return transferAll(count, [&](std::size_t done, std::size_t left) { return ::write(fd, bytes + done, left); });
}

int FileClose(int fd) { return ::close(fd) == 0 ? 0 : 1; }

std::uint32_t FileSeek(int fd, std::int32_t distance, int origin) {
  // Any origin other than the current position or the end counts from the beginning.
  const int whence = origin == kFileCurrent ? SEEK_CUR : origin == kFileEnd ? SEEK_END : SEEK_SET;
  const off_t position = ::lseek(fd, distance, whence);
  // Positions past 4 GiB lose their upper bits: 0x100000010 is returned as 0x10.
  return position < 0 ? kFileSeekFailed : static_cast<std::uint32_t>(position);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

int IsDirectoryPath(const std::string& path) {
  struct stat st {};
  // Error numbers are positive, so they cannot be confused with the -1 for a folder or the 0 for
  // other files.
  if (::stat(path.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? -1 : 0;
}

int MoveToRecycleBin(const std::string& path) {
  // An empty path is never offered to the trash and goes straight to the message.
  if (!path.empty() && QFile::moveToTrash(QString::fromStdString(path))) return 0;
  // The format and the path are both converted to CP932 before they are joined, so the message is
  // in one encoding.
  const std::string format = utf8ToCp932(kCannotTrash, Unconvertible::Replace).value_or("");
  const std::string shownPath = utf8ToCp932(path, Unconvertible::Replace).value_or("");
  showMessageBox(nullptr, formatMessage(format, {shownPath}), kMbOk | kMbIconWarning);
  return -1;
}

}  // namespace quvel::app
