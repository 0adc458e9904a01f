// Copying folder trees and single files (folder_copy.h).

#include "app/settings/folder_copy.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "app/core/message_boxes.h"
#include "app/core/path_names.h"
#include "platform/base/cp932.h"
#include "platform/base/pending_file.h"
#include "platform/base/regular_file.h"
#include "platform/ui/engine_ui.h"

namespace quvel::app {
namespace {

constexpr std::size_t kCopyChunkBytes = 1 << 16;
constexpr std::string_view kErrorCaption = "Error";

bool fitsPath(const std::string& path) { return path.size() < PATH_MAX; }

// Access and modification times of `st` for utimensat/futimens.
std::array<timespec, 2> timesOf(const struct stat& st) { return {st.st_atim, st.st_mtim}; }

int copyRegularFile(const std::string& source, const std::string& target, const struct stat& st) {
  RegularFile in;
  if (in.open(source) != RegularFileError::kNone) return errno != 0 ? errno : EINVAL;
  PendingFile out;
  if (!out.open(target, st.st_mode & 0777)) return out.errorNumber();
  std::vector<std::uint8_t> buffer(kCopyChunkBytes);
  std::uint64_t copied = 0;
  for (;;) {
    const ssize_t n = ::read(in.descriptor(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    if (!out.append(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(n)))) {
      return out.errorNumber();
    }
    copied += static_cast<std::uint64_t>(n);
  }
  // The source may have changed while it was read: what was planned is its
  // size at the start.
  if (copied != static_cast<std::uint64_t>(st.st_size)) return EIO;
  ::fchmod(out.descriptor(), st.st_mode & 0777);  // the umask left out of the bits
  const auto times = timesOf(st);
  ::futimens(out.descriptor(), times.data());
  if (!out.commit(copied)) return out.errorNumber() != 0 ? out.errorNumber() : EIO;
  return 0;
}

// A link with the same text under a free temporary name, renamed over the
// target.
int copySymbolicLink(const std::string& source, const std::string& target, const struct stat& st) {
  std::vector<char> text(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
  const ssize_t n = ::readlink(source.c_str(), text.data(), text.size());
  if (n < 0) return errno;
  if (static_cast<std::size_t>(n) >= text.size()) return ENAMETOOLONG;
  const std::string linkText(text.data(), static_cast<std::size_t>(n));
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temporary = target + ".tmp-link" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    if (::symlink(linkText.c_str(), temporary.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    const auto times = timesOf(st);
    ::utimensat(AT_FDCWD, temporary.c_str(), times.data(), AT_SYMLINK_NOFOLLOW);
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
      const int error = errno;
      ::unlink(temporary.c_str());
      return error;
    }
    return 0;
  }
  return EEXIST;
}

int copyEntry(const std::string& source, const std::string& target) {
  struct stat st {};
  if (::lstat(source.c_str(), &st) != 0) return errno;
  if (S_ISLNK(st.st_mode)) return copySymbolicLink(source, target, st);
  if (S_ISREG(st.st_mode)) return copyRegularFile(source, target, st);
  return S_ISDIR(st.st_mode) ? EISDIR : ENOTSUP;
}

// Moves the entry `target` out of the way into `sourceFolder`, under the
// name `name` made unique there. 0 or an errno.
int moveAside(const std::string& target, const std::string& sourceFolder, const std::string& name) {
  std::string aside = joinPath(sourceFolder, name);
  MakeUniqueFileName(aside);
  if (::rename(target.c_str(), aside.c_str()) == 0) return 0;
  if (errno != EXDEV) return errno;
  // Another file system: copied, then removed once the copy is whole.
  if (const int error = copyEntry(target, aside); error != 0) return error;
  return ::unlink(target.c_str()) == 0 ? 0 : errno;
}

// The entry names of the folder (without "." and ".."), sorted, taken
// before anything is copied: files moved aside into the folder during the
// copy are not copied back. Nullopt when the folder cannot be listed.
std::optional<std::vector<std::string>> folderEntries(const std::string& folder, int& error) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) {
    error = errno;
    return std::nullopt;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Makes the target folder of a sub-folder, or takes an existing real
// folder (never a link to one). False after a message naming the folder.
bool makeTargetFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) == 0) return true;
  int error = errno;
  struct stat st {};
  if (error == EEXIST) {
    if (::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    error = ENOTDIR;
  }
  showCopyError(folder, error);
  return false;
}

// The permission bits and times of the source folder, set on its copy once
// everything inside was written.
void copyFolderAttributes(const std::string& source, const std::string& target) {
  struct stat st {};
  if (::lstat(source.c_str(), &st) != 0) return;
  ::chmod(target.c_str(), st.st_mode & 0777);
  const auto times = timesOf(st);
  ::utimensat(AT_FDCWD, target.c_str(), times.data(), AT_SYMLINK_NOFOLLOW);
}

int copyFile(const std::string& target, const std::string& source, const std::string& name, int& counter) {
  const std::string from = joinPath(source, name);
  const std::string to = joinPath(target, name);
  ++counter;
  struct stat existing {};
  if (::lstat(to.c_str(), &existing) == 0 && !S_ISDIR(existing.st_mode)) {
    if (const int error = moveAside(to, source, name); error != 0) {
      showCopyError(to, error);
      return kCopyFileFailed;
    }
  }
  if (const int error = copyEntry(from, to); error != 0) {
    showCopyError(from, error);
    return kCopyFileFailed;
  }
  return kCopyDone;
}

}  // namespace

int copyFileReplacing(const std::string& source, const std::string& target) { return copyEntry(source, target); }

void showCopyError(const std::string& file, int error) {
  const std::string text = std::string(std::strerror(error)) + "\n" + file;
  ui::engineUi().messageBox(mainWindow(), utf8ToCp932(text, Unconvertible::Replace).value_or(""), kErrorCaption,
                            ui::MessageIcon::Error, ui::MessageButtons::Ok);
}

int CopyFolderTree(const std::string& target, const std::string& source, bool filesOnly, int& counter) {
  int error = 0;
  const auto names = folderEntries(source, error);
  if (!names && error == ENOENT) return kCopyDone;
  if (!names) {
    showCopyError(source, error);
    return kCopySourceFailed;
  }
  for (const std::string& name : *names) {
    const std::string from = joinPath(source, name);
    const std::string to = joinPath(target, name);
    if (!fitsPath(from)) return kCopySourceFailed;
    if (!fitsPath(to)) return kCopyTargetPathFailed;
    struct stat st {};
    if (::lstat(from.c_str(), &st) != 0) return kCopySourceFailed;
    if (!S_ISDIR(st.st_mode)) {
      if (const int result = copyFile(target, source, name, counter); result != kCopyDone) return result;
      continue;
    }
    if (filesOnly) continue;
    if (!makeTargetFolder(to)) return kCopyFolderFailed;
    if (const int result = CopyFolderTree(to, from, false, counter); result < 0) return result;
    copyFolderAttributes(from, to);
  }
  return kCopyDone;
}

int CopySubFolder(const std::string& sourceRoot, const std::string& targetRoot, const std::string& name,
                  int& counter) {
  const std::string source = joinPath(sourceRoot, name);
  const std::string target = joinPath(targetRoot, name);
  if (!fitsPath(source) || !fitsPath(target)) return kCopySourceFailed;
  if (!makeTargetFolder(target)) return kCopyFolderFailed;
  const int result = CopyFolderTree(target, source, false, counter);
  if (result == kCopyDone) copyFolderAttributes(source, target);
  return result;
}

}  // namespace quvel::app
