#pragma once
// What the settings-store tests share: a private temporary folder that also
// serves as $XDG_CONFIG_HOME, whole-file reads and writes, and a child
// process for the cases that must end or limit a process.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/private_temp_folder.h"

namespace quvel::profile::testing {

// A temporary folder, removed with its contents; with `asConfigHome` it is
// $XDG_CONFIG_HOME while it lives.
class TempFolder {
 public:
  explicit TempFolder(bool asConfigHome = false) : asConfigHome_(asConfigHome) {
    if (asConfigHome_) ::setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1);
  }
  ~TempFolder() {
    if (asConfigHome_) ::unsetenv("XDG_CONFIG_HOME");
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return folder_.path(); }
  std::filesystem::path operator/(const std::string& name) const { return folder_.path() / name; }

 private:
  quvel::PrivateTempFolder folder_{"profile-test-"};
  bool asConfigHome_;
};

inline std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The names in `folder`, sorted.
inline std::vector<std::string> folderNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs `body` in a child process and gives its exit status, or 128 + the
// signal that ended it.
inline int runInChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace quvel::profile::testing
