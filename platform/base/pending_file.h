#pragma once
// Atomic replacement of a file: the new contents are written under a unique
// temporary name in the target's folder and moved over the target only when
// committed, so a crash or a failed write never leaves half a file behind.
// Every writer of the system that replaces a file goes through PendingFile.

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quvel {

// Permission bits of a new file before the process umask is applied: an
// ordinary data file, readable and writable as the umask allows.
inline constexpr mode_t kNewFileMode = 0666;

class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile();  // removes an uncommitted temporary file
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Creates an empty temporary file beside `target`, named
  // "<target's name>.tmp-XXXXXXXX" and created exclusively, with permission
  // bits `mode` less the process umask (applied by the kernel, so no process
  // setting is touched). An earlier uncommitted file is discarded first.
  // False when the folder does not take the file; errorNumber() says why.
  [[nodiscard]] bool open(const std::string& target, mode_t mode = kNewFileMode);

  // Appends bytes at the end of what was appended so far.
  [[nodiscard]] bool append(std::span<const std::uint8_t> bytes);
  [[nodiscard]] bool append(std::string_view text);
  // Writes bytes at `offset`, for files written out of order.
  [[nodiscard]] bool writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  // Sets the file's size; bytes never written read as zeros (and take no
  // space on file systems with holes).
  [[nodiscard]] bool resize(std::uint64_t size);
  // A failed append, writeAt or resize discards the temporary file at once:
  // the PendingFile is then closed and commit() fails.

  // open() and append() of the whole contents in one call.
  [[nodiscard]] bool write(const std::string& target, std::span<const std::uint8_t> bytes,
                           mode_t mode = kNewFileMode);
  [[nodiscard]] bool write(const std::string& target, std::string_view text, mode_t mode = kNewFileMode);

  // The temporary file's descriptor (opened for reading and writing), for
  // code that writes through one (libtiff, fdopen). The PendingFile keeps
  // it: hand a duplicate (duplicateDescriptor) to code that closes what it
  // is given. -1 when no file is open.
  int descriptor() const { return fd_; }
  // A duplicate of descriptor(), close-on-exec, for the caller to own and
  // close; -1 on failure.
  int duplicateDescriptor() const;

  // Flushes the file to the disk, checks its size when `expectedSize` is
  // given, moves it over the target and flushes the folder's entry (where
  // the file system allows). On any failure the temporary file is removed
  // and the target is left as it was. True when the target was replaced.
  [[nodiscard]] bool commit();
  [[nodiscard]] bool commit(std::uint64_t expectedSize);
  // The same, moving the file over `otherTarget` instead, which must lie in
  // the target's folder (the file is renamed, never copied). The target
  // given to open() is left as it was.
  [[nodiscard]] bool commitAs(const std::string& otherTarget);

  // Removes the temporary file; the target is left as it was.
  void discard();

  bool isOpen() const { return fd_ >= 0; }
  const std::string& target() const { return target_; }
  const std::string& temporaryPath() const { return temporary_; }
  // The errno of the first failure since open() (EIO for a size that does
  // not match the plan), 0 when none.
  int errorNumber() const { return error_; }

 private:
  bool fail(int error);
  bool finish(bool checkSize, std::uint64_t expectedSize);
  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  int error_ = 0;
};

// Replaces `path` by `bytes` (or `text`) through a PendingFile. True when
// done; otherwise false with "<path>: <reason>" in `error` when given.
bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error = nullptr);
bool replaceFile(const std::string& path, std::string_view text, std::string* error = nullptr);

}  // namespace quvel
