#pragma once
// A private folder for a benchmark's files, removed with its contents at
// the end, and a home inside it for the code that reads or writes the
// user's configuration.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace benchfolder {

class PrivateFolder {
 public:
  // Makes a new folder in the temporary folder, named `prefix` and a unique
  // suffix; path() is empty when it could not be made.
  explicit PrivateFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~PrivateFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  bool made() const { return !path_.empty(); }

 private:
  std::filesystem::path path_;
};

// Points HOME, XDG_CONFIG_HOME and XDG_DATA_HOME at new folders of those
// names inside `folder`, for the rest of the process.
inline void makeHomeIn(const std::filesystem::path& folder) {
  for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
    ::setenv(name, (folder / name).c_str(), 1);
    std::filesystem::create_directories(folder / name);
  }
}

}  // namespace benchfolder
