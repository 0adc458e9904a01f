// The program's fixed folders and the emptying of a folder tree
// (program_folders.h).

#include "app/core/program_folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QStandardPaths>
#include <optional>

#include "app/core/folder_slots.h"
#include "app/core/path_names.h"
#include "app/core/profile_access.h"
#include "app/core/string_table.h"
#include "app/core/version_strings.h"
#include "platform/base/cp932.h"
#include "platform/base/data_folder.h"

namespace quvel::app {
namespace {

constexpr std::string_view kAllUsersDataFolder = "/var/lib";
// What stands for "the program's drive" where no better base exists.
constexpr std::string_view kRootFolder = "/";
constexpr std::string_view kFolderPathSection = "FolderPath";
constexpr std::string_view kUserDataFolderKey = "UserDataFolder";

bool fits(const std::string& path) { return !path.empty() && path.size() < kMaxPathBytes; }

bool isFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes one folder level when missing. True when it is there afterwards.
bool ensureFolder(const std::string& path) {
  if (!fits(path)) return false;
  if (::mkdir(path.c_str(), 0777) == 0) return true;
  return isFolder(path);
}

std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

std::string specialFolderLocation(int csidl) {
  switch (csidl) {
    case kCsidlPersonal: {
      std::string documents = utf8(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
      return documents.empty() ? utf8(QDir::homePath()) : documents;
    }
    case kCsidlAppData:
      return utf8(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    case kCsidlCommonAppData:
      return std::string(kAllUsersDataFolder);
    default:
      return {};
  }
}

// The folder name of the user data: "%s User Data" of the internal name,
// or of the application title when that is empty.
std::string userDataFolderName() {
  std::string product(kInternalName);
  if (product.empty()) product = cp932ToUtf8(loadString(kIdsAppShortTitle).value_or("")).value_or("");
  return product + " User Data";
}

}  // namespace

bool GetProgramFolder(std::string& path) {
  const std::filesystem::path folder = dataFolder(reinterpret_cast<const void*>(&GetProgramFolder));
  if (folder.empty()) return false;
  const std::string result = joinPath(folder.string(), "");
  if (!fits(result)) return false;
  path = result;
  return true;
}

bool GetSpecialFolderPath(std::string& path, int csidl, bool create) {
  std::string folder = specialFolderLocation(csidl);
  if (!fits(folder)) return false;
  if (create) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
  }
  if (!isFolder(folder)) return false;
  path = folder;
  return true;
}

bool defaultUserDataFolder(const std::string& base, std::string& path) {
  const std::string name = userDataFolderName();
  std::string candidate = joinPath(base, name);
  if (!isFolder(candidate)) {
    const std::string maker = joinPath(base, "varnholt");
    candidate = joinPath(maker, name);
    if (!ensureFolder(maker) || !ensureFolder(candidate)) return false;
  }
  if (!fits(candidate)) return false;
  path = candidate;
  return true;
}

namespace {

// The profile's user data folder, UTF-8; nullopt when it holds none.
std::optional<std::string> storedUserDataFolder() {
  const std::optional<std::string> value = readProfileString(kFolderPathSection, kUserDataFolderKey);
  if (!value) return std::nullopt;
  return cp932ToUtf8(*value, Unconvertible::Replace).value_or("");
}

bool storeUserDataFolder(const std::string& folder) {
  const std::optional<std::string> value = utf8ToCp932(folder);
  // A folder the profile's text cannot spell is found again at every start.
  if (!value) return true;
  return writeProfileString(kFolderPathSection, kUserDataFolderKey, *value);
}

}  // namespace

bool GetUserDataFolder(std::string& path) {
  const std::optional<std::string> stored = storedUserDataFolder();
  if (stored && !stored->empty() && fits(*stored) && isFolder(*stored)) {
    path = *stored;
    return true;
  }
  std::string base;
  if (!GetSpecialFolderPath(base, kCsidlPersonal, true)) base = kRootFolder;
  std::string folder;
  if (!defaultUserDataFolder(base, folder)) return false;
  // A value that named a folder no longer there is replaced; an absent one
  // stays absent.
  if (stored && !storeUserDataFolder(folder)) return false;
  path = folder;
  return true;
}

bool GetAppDataFolder(std::string& path) {
  std::string folder;
  if (!GetUserDataFolder(folder)) return false;
  folder = joinPath(folder, "_AppData_");
  if (!ensureFolder(folder)) return false;
  if (!kProductVersion.empty()) {
    folder = joinPath(folder, kProductVersion);
    if (!ensureFolder(folder)) return false;
  }
  path = folder;
  return true;
}

bool GetCompanyAppDataFolder(std::string& path) {
  std::string base;
  if (!GetSpecialFolderPath(base, kCsidlAppData, false)) base = kRootFolder;
  const std::string folder = joinPath(base, "Varnholt");
  if (!ensureFolder(folder)) return false;
  path = folder;
  return true;
}

bool commonProductFolderIn(const std::string& base, std::string& path) {
  const std::string maker = joinPath(base, "Varnholt");
  const std::string folder = joinPath(maker, "QuorvelPRO");
  if (!ensureFolder(maker) || !ensureFolder(folder)) return false;
  path = folder;
  return true;
}

bool GetCommonProductFolder(std::string& path) {
  std::string base;
  if (!GetSpecialFolderPath(base, kCsidlCommonAppData, true)) base = kRootFolder;
  return commonProductFolderIn(base, path);
}

namespace {

// Empties the folder open as `dirFd` (which this call closes). True when
// everything inside went.
bool emptyFolderAt(int dirFd) {
  DIR* dir = ::fdopendir(dirFd);
  if (dir == nullptr) {
    ::close(dirFd);
    return false;
  }
  bool ok = true;
  std::vector<std::string> subfolders;
  std::vector<std::string> others;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
      ok = false;
      continue;
    }
    // A link, to a folder or not, is an entry of its own: removed, never
    // followed.
    (S_ISDIR(st.st_mode) ? subfolders : others).emplace_back(name);
  }
  for (const std::string& name : others) {
    if (::unlinkat(dirFd, name.c_str(), 0) != 0) ok = false;
  }
  for (const std::string& name : subfolders) {
    const int subFd = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (subFd < 0) {
      ok = false;
      continue;
    }
    struct stat subStat {};
    const bool statted = ::fstat(subFd, &subStat) == 0;
    // A folder the owner cannot write loses that protection first, as a
    // read-only file does.
    if (statted && (subStat.st_mode & S_IRWXU) != S_IRWXU) ::fchmod(subFd, subStat.st_mode | S_IRWXU);
    if (!emptyFolderAt(subFd)) {
      ok = false;
      continue;
    }
    struct stat current {};
    if (statted && ::stat(".", &current) == 0 && current.st_dev == subStat.st_dev && current.st_ino == subStat.st_ino) {
      if (::fchdir(dirFd) != 0) ok = false;  // the parent, by its handle: the path given may be relative
    }
    if (::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0) ok = false;
  }
  ::closedir(dir);
  return ok;
}

}  // namespace

bool DeleteFolderTree(std::string_view folder) {
  const std::string path(folder);
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  return emptyFolderAt(fd);
}

}  // namespace quvel::app
