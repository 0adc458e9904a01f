// Whole-file reads and atomic replacement.

#include "platform/brennick/file_io.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/brennick/brennick.h"

namespace quvel::brennick::detail {

std::int16_t readWholeFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& out) {
  out.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return kBrennickCannotOpen;
  // Read one byte past the limit to tell a longer file without reading it all.
  out.resize(limit + 1);
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (in.bad()) {
    out.clear();
    return kBrennickCannotOpen;
  }
  out.resize(static_cast<std::size_t>(in.gcount()));
  if (out.size() > limit) {
    out.clear();
    return kBrennickMalformed;
  }
  return kBrennickOk;
}

PendingFile::~PendingFile() {
  if (!temporary_.empty()) std::remove(temporary_.c_str());
}

bool PendingFile::write(const std::string& target, std::span<const std::uint8_t> bytes) {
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
  const bool written = done == bytes.size() && ::fsync(fd) == 0;
  return ::close(fd) == 0 && written;
}

bool PendingFile::commit() {
  if (temporary_.empty() || std::rename(temporary_.c_str(), target_.c_str()) != 0) return false;
  temporary_.clear();
  return true;
}

bool replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  PendingFile file;
  return file.write(path, bytes) && file.commit();
}

}  // namespace quvel::brennick::detail
