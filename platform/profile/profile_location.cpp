// The profile's folder under the XDG configuration folder.

#include "platform/profile/profile_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace quvel::profile {

namespace {

// A HOME that is unset, empty or relative is passed over for the home folder in the password
// database; "/" stands in when there is no entry.
std::filesystem::path homeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  const passwd* entry = ::getpwuid(::getuid());
  if (entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
  return "/";
}

std::filesystem::path configFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // The base directory rules: a relative path is invalid and ignored.
  if (config != nullptr && config[0] == '/') return config;
  return homeFolder() / ".config";
}

}  // namespace

std::filesystem::path profileFolder() { return configFolder() / "Varnholt" / "Quorvel PRO"; }

std::filesystem::path profileFilePath() { return profileFolder() / "profile.ini"; }

bool makePrivateFolder(const std::filesystem::path& folder, std::string* error) {
  std::filesystem::path made;
  // Goes from the root down, so "/a/b" tries "/", "/a" and "/a/b" in turn. A folder that is
  // already there answers EEXIST, which is no failure here.
  for (const std::filesystem::path& part : folder) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
      if (error != nullptr) *error = made.string() + ": " + std::strerror(errno);
      return false;
    }
  }
  // EEXIST also comes back when a plain file has the name, so the result is checked once more.
  // stat follows links: a link to a folder passes.
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (error != nullptr) *error = folder.string() + ": not a folder";
    return false;
  }
  return true;
}

}  // namespace quvel::profile
