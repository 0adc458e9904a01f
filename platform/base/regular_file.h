#pragma once
// Opening a file for reading only when it is a regular file. A named pipe
// without a writer would block an ordinary open for ever, and a device or a
// directory is no data file: every reader of outside files opens through
// this, which refuses them at once.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quvel {

// What tells one state of a file from another without reading it: the file
// (device and inode), its size, and its last modification and status
// change (nanoseconds since the epoch). A write changes the modification
// time; anything else done to the file (its times set back, a rename over
// it) changes the status-change time, which no user can set.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;

  bool operator==(const FileIdentity&) const = default;
};

enum class RegularFileError {
  kNone,
  kCannotOpen,  // missing, unreadable
  kNotRegular,  // a pipe, device, socket or directory
};

// A read-only descriptor of a regular file; closed when destroyed.
class RegularFile {
 public:
  RegularFile() = default;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;
  RegularFile(RegularFile&& o) noexcept : fd_(o.fd_), size_(o.size_), identity_(o.identity_) { o.fd_ = -1; }
  RegularFile& operator=(RegularFile&& o) noexcept;
  ~RegularFile() { close(); }

  // Opens `path` (O_RDONLY, close-on-exec, blocking reads). The open itself
  // never waits: it is made non-blocking and the file's kind is checked
  // before anything is read.
  [[nodiscard]] RegularFileError open(const std::string& path);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  int descriptor() const { return fd_; }
  // The size at open.
  std::uint64_t size() const { return size_; }
  // The file's identity at open.
  const FileIdentity& identity() const { return identity_; }
  // Hands the descriptor to the caller, who closes it.
  int release();

  // Reads from the current position until the end of the file or until
  // `maxBytes` bytes are read, into `out` (replaced). False on a read error.
  [[nodiscard]] bool readAtMost(std::size_t maxBytes, std::vector<std::uint8_t>& out);

  // Reads into `out` from the current position until it is full or the file
  // ends; the number of bytes read, or -1 on a read error. With `crc`, the
  // CRC-32 of the bytes read is continued piece by piece while each piece
  // is still in the cache.
  [[nodiscard]] std::int64_t readInto(std::span<std::uint8_t> out, std::uint32_t* crc = nullptr);

 private:
  int fd_ = -1;
  std::uint64_t size_ = 0;
  FileIdentity identity_;
};

// Reads from the descriptor `fd` into `out` until it is full or the file
// ends, reading again when a signal interrupts; the number of bytes read, or
// -1 on a read error.
[[nodiscard]] std::int64_t readFull(int fd, std::span<std::uint8_t> out);

// Opens `path` as a regular file and reads at most `maxBytes` bytes of it.
[[nodiscard]] RegularFileError readRegularFile(const std::string& path, std::size_t maxBytes,
                                               std::vector<std::uint8_t>& out);

}  // namespace quvel
