// PrivateTempFolder: a temporary folder of our own (private_temp_folder.h).

#include "platform/base/private_temp_folder.h"

#include <stdlib.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace quvel {
namespace {

std::filesystem::path systemTempFolder() {
  // An unset, empty or relative TMPDIR gives /tmp, so the result never depends on the working
  // directory.
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && dir[0] == '/' ? std::filesystem::path(dir) : std::filesystem::path("/tmp");
}

}  // namespace

PrivateTempFolder::PrivateTempFolder(const std::string& prefix) {
  const std::string pattern = (systemTempFolder() / (prefix + "XXXXXX")).string();
  // mkdtemp overwrites the six X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) != nullptr) path_ = name.data();
}

PrivateTempFolder::~PrivateTempFolder() {
  if (path_.empty()) return;
  // With an error_code, a failed removal is not thrown out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace quvel
