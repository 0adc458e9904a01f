#include "platform/base/pending_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

namespace quvel {

namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kSuffixLength = 8;
// The longest file name most Linux file systems take (NAME_MAX).
constexpr std::size_t kMaxNameBytes = 255;
// Names are random: a clash means another writer chose the same eight
// characters, so a few attempts are plenty.
constexpr int kNameAttempts = 64;

// Eight random letters and digits for a temporary name.
std::string randomSuffix() {
  static constexpr std::string_view kChars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::uint8_t bytes[kSuffixLength];
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // Without the kernel's generator the clock and the thread still differ
    // between calls; O_EXCL keeps the name unique whatever comes out.
    std::uint64_t v = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                      std::hash<std::thread::id>{}(std::this_thread::get_id()) * 0x9E3779B97F4A7C15ull ^
                      static_cast<std::uint64_t>(::getpid()) << 40;
    for (std::uint8_t& b : bytes) {
      v = v * 6364136223846793005ull + 1442695040888963407ull;
      b = static_cast<std::uint8_t>(v >> 56);
    }
  }
  std::string out;
  for (std::uint8_t b : bytes) out += kChars[b % kChars.size()];
  return out;
}

// Flushes a folder's entries, so that a rename in it reaches the disk.
// Some file systems refuse to sync a folder: that is no failure.
void syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

std::filesystem::path folderOf(const std::string& target) {
  const std::filesystem::path folder = std::filesystem::path(target).parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

}  // namespace

PendingFile::~PendingFile() { discard(); }

void PendingFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

bool PendingFile::fail(int error) {
  if (error_ == 0) error_ = error != 0 ? error : EIO;
  discard();
  return false;
}

bool PendingFile::open(const std::string& target, mode_t mode) {
  discard();
  error_ = 0;
  target_ = target;
  std::string name = std::filesystem::path(target).filename().string();
  if (name.empty()) return fail(EISDIR);
  // A temporary name must stay within the length the folder takes.
  const std::size_t room = kMaxNameBytes - kTemporaryMark.size() - kSuffixLength;
  if (name.size() > room) name.resize(room);
  const std::filesystem::path folder = folderOf(target);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string candidate = (folder / (name + std::string(kTemporaryMark) + randomSuffix())).string();
    // O_EXCL: never a file that someone else made; the mode goes through
    // the umask in the kernel.
    const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      fd_ = fd;
      temporary_ = candidate;
      return true;
    }
    if (errno != EEXIST) return fail(errno);
  }
  return fail(EEXIST);
}

bool PendingFile::append(std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return fail(EBADF);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? errno : EIO);
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool PendingFile::append(std::string_view text) {
  return append(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool PendingFile::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  if (fd_ < 0) return fail(EBADF);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? errno : EIO);
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool PendingFile::resize(std::uint64_t size) {
  if (fd_ < 0) return fail(EBADF);
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return fail(errno);
  return true;
}

bool PendingFile::write(const std::string& target, std::span<const std::uint8_t> bytes, mode_t mode) {
  return open(target, mode) && append(bytes);
}

bool PendingFile::write(const std::string& target, std::string_view text, mode_t mode) {
  return open(target, mode) && append(text);
}

int PendingFile::duplicateDescriptor() const { return fd_ < 0 ? -1 : ::fcntl(fd_, F_DUPFD_CLOEXEC, 0); }

bool PendingFile::commit() { return finish(false, 0); }

bool PendingFile::commit(std::uint64_t expectedSize) { return finish(true, expectedSize); }

bool PendingFile::commitAs(const std::string& otherTarget) {
  if (fd_ < 0) return fail(EBADF);
  if (folderOf(otherTarget) != folderOf(target_)) return fail(EXDEV);
  target_ = otherTarget;
  return finish(false, 0);
}

bool PendingFile::finish(bool checkSize, std::uint64_t expectedSize) {
  if (fd_ < 0) return fail(EBADF);
  if (::fsync(fd_) != 0) return fail(errno);
  if (checkSize) {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return fail(errno);
    if (static_cast<std::uint64_t>(st.st_size) != expectedSize) return fail(EIO);
  }
  // close() releases the descriptor even when it reports an error.
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return fail(errno);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) return fail(errno);
  temporary_.clear();
  syncFolder(folderOf(target_));
  return true;
}

namespace {

bool replaceWith(PendingFile& file, const std::string& path, bool written, std::string* error) {
  if (written && file.commit()) return true;
  if (error) *error = path + ": " + std::strerror(file.errorNumber());
  return false;
}

}  // namespace

bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error) {
  PendingFile file;
  return replaceWith(file, path, file.write(path, bytes), error);
}

bool replaceFile(const std::string& path, std::string_view text, std::string* error) {
  PendingFile file;
  return replaceWith(file, path, file.write(path, text), error);
}

}  // namespace quvel
