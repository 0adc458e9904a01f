/*
 * Writes a small text file by way of a temporary neighbour that is renamed over the target once
 * its data is complete. Until the rename, an existing file under the target name stays as it was.
 */
#include "tools/dictbuild/file_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quvel::dictbuild {

bool writeFileAtomically(const std::filesystem::path& path, std::string_view text, std::string* error) {
  // The temporary file shares the target's folder because rename can't cross file systems. A bare
  // name such as "report.txt" has no parent and uses ".".
  const std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
  std::string temp = (folder / (path.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(temp.data());
  auto fail = [&](const std::string& why) {
    if (error) *error = path.string() + ": " + why;
    return false;
  };
  if (fd < 0) return fail(std::strerror(errno));
  std::size_t done = 0;
  while (done < text.size()) {
    // write may take only part of the data, so the loop continues from `done`; an interrupted call
    // is simply repeated.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Kept before close and unlink, which can overwrite errno.
      const std::string why = std::strerror(errno);
      ::close(fd);
      ::unlink(temp.c_str());
      return fail(why);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    ::unlink(temp.c_str());
    return fail(std::strerror(errno));
  }
  // mkstemp makes the file private; a report is an ordinary file.
  ::chmod(temp.c_str(), 0644);
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(temp.c_str());
    return fail(why);
  }
  return true;
}

}  // namespace quvel::dictbuild
