// The working-folder tree (work_folders.h).

#include "app/settings/work_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/core/file_wrappers.h"
#include "app/core/folder_slots.h"
#include "app/core/path_names.h"
#include "app/core/program_folders.h"

namespace quvel::app {
namespace {

constexpr mode_t kPrivateFolderMode = 0700;

// An existing folder of this user loses every right of the group and of
// others; one that belongs to somebody else is left as it is.
void makePrivate(const std::string& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || st.st_uid != ::geteuid()) return;
  if ((st.st_mode & 0777) != kPrivateFolderMode) ::chmod(folder.c_str(), kPrivateFolderMode);
}

// The per-user cache folder of the program: $XDG_CACHE_HOME/quvel, or
// ~/.cache/quvel; empty when neither variable gives an absolute folder.
std::string cacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache != nullptr && cache[0] == '/') return joinPath(cache, "quvel");
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return joinPath(joinPath(home, ".cache"), "quvel");
  return {};
}

}  // namespace

std::string_view workFolderName(bool automation) { return automation ? "Temp2" : "Temp"; }

bool makeWorkFolderTree(const std::string& folder) {
  if (folder.empty() || folder.size() >= kMaxPathBytes) return false;
  if (::mkdir(folder.c_str(), kPrivateFolderMode) != 0) {
    if (errno != EEXIST || IsDirectoryPath(folder) != -1) return false;
    makePrivate(folder);
  }
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return false;
  for (std::string_view sub : kWorkSubFolders) {
    ::mkdir(joinPath(folder, sub).c_str(), kPrivateFolderMode);  // a failure is ignored
  }
  return true;
}

bool CreateWorkFolders(bool automation, std::string& folder) {
  std::string appData;
  if (GetAppDataFolder(appData)) {
    folder = joinPath(appData, workFolderName(automation));
    if (makeWorkFolderTree(folder)) return true;
  }
  const std::string_view fallback = automation ? "VhoTemp2" : "VhoTemp";
  std::string program;
  if (GetProgramFolder(program)) {
    folder = joinPath(program, fallback);
    if (makeWorkFolderTree(folder)) return true;
  }
  // An installed program folder is not ours to write: the user's cache.
  const std::string cache = cacheFolder();
  if (cache.empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(cache, error);
  folder = joinPath(cache, fallback);
  return makeWorkFolderTree(folder);
}

}  // namespace quvel::app
