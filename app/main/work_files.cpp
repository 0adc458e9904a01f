// Emptying the working folder (work_files.h).

#include "app/main/work_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>
#include <vector>

namespace quvel::app {
namespace {

// The folder levels whose files are deleted: the working folder is level 1.
constexpr int kDeepestLevel = 3;

// A directory stream, closed when destroyed (it owns its descriptor).
class FolderStream {
 public:
  explicit FolderStream(int fd) : dir_(fd >= 0 ? ::fdopendir(fd) : nullptr) {
    if (dir_ == nullptr && fd >= 0) ::close(fd);
  }
  ~FolderStream() {
    if (dir_ != nullptr) ::closedir(dir_);
  }
  FolderStream(const FolderStream&) = delete;
  FolderStream& operator=(const FolderStream&) = delete;
  DIR* get() const { return dir_; }
  int fd() const { return ::dirfd(dir_); }

 private:
  DIR* dir_;
};

struct Entry {
  std::string name;
  bool folder = false;  // a real folder, not a link to one
};

// The entries of the folder, "." and ".." left out. A link is never a
// folder here, whatever it points to.
std::vector<Entry> listEntries(const FolderStream& folder) {
  std::vector<Entry> entries;
  while (const dirent* e = ::readdir(folder.get())) {
    const std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    bool isFolder = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN) {
      struct stat st{};
      isFolder = ::fstatat(folder.fd(), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
    }
    entries.push_back({std::string(name), isFolder});
  }
  return entries;
}

int emptyLevel(int fd, int level, const std::function<void()>& afterEach) {
  const FolderStream folder(fd);
  if (folder.get() == nullptr) return 0;
  int deleted = 0;
  for (const Entry& entry : listEntries(folder)) {
    if (entry.folder) {
      if (level >= kDeepestLevel) continue;
      // O_NOFOLLOW: a folder swapped for a link meanwhile is not entered.
      const int inner = ::openat(folder.fd(), entry.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (inner >= 0) deleted += emptyLevel(inner, level + 1, afterEach);
      continue;
    }
    if (::unlinkat(folder.fd(), entry.name.c_str(), 0) != 0) continue;
    ++deleted;
    if (afterEach) afterEach();
  }
  return deleted;
}

}  // namespace

std::string workFolderToEmpty(const std::string& folder) {
  std::string path = std::filesystem::path(folder).lexically_normal().string();
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

int emptyWorkFolder(const std::string& folder, const std::function<void()>& afterEach) {
  const std::string path = workFolderToEmpty(folder);
  if (path.empty()) return 0;
  // The working folder itself may be a link to where the user keeps it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  return emptyLevel(fd, 1, afterEach);
}

}  // namespace quvel::app
