#include "platform/base/pending_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace quvel {

PendingFile::~PendingFile() {
  if (!temporary_.empty()) std::remove(temporary_.c_str());
}

bool PendingFile::write(const std::string& target, std::string_view text, mode_t mode) {
  return write(target, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), mode);
}

bool PendingFile::write(const std::string& target, std::span<const std::uint8_t> bytes, mode_t mode) {
  if (!temporary_.empty()) {
    std::remove(temporary_.c_str());
    temporary_.clear();
  }
  const std::filesystem::path path(target);
  std::filesystem::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  std::string name = (dir / (path.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(name.data());
  if (fd < 0) return false;
  target_ = target;
  temporary_ = name;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // mkstemp creates the file private to its owner; give it the mode asked for.
  const bool written = done == bytes.size() && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  return ::close(fd) == 0 && written;
}

bool PendingFile::commit() {
  if (temporary_.empty() || std::rename(temporary_.c_str(), target_.c_str()) != 0) return false;
  temporary_.clear();
  return true;
}

bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes, mode_t mode) {
  PendingFile file;
  return file.write(path, bytes, mode) && file.commit();
}

}  // namespace quvel
