#pragma once
// A private folder for a benchmark's files, removed with its contents at
// the end, and a home inside it for the code that reads or writes the
// user's configuration.

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/base/private_temp_folder.h"

namespace benchfolder {

// The platform's private temporary folder, named `prefix`, a dash and a
// unique suffix; path() is empty when it could not be made.
class PrivateFolder : public quvel::PrivateTempFolder {
 public:
  explicit PrivateFolder(const std::string& prefix) : PrivateTempFolder(prefix + "-") {}
  bool made() const { return ok(); }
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
