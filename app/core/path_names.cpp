// Names inside paths (path_names.h).

#include "app/core/path_names.h"

#include <sys/stat.h>
#include <sys/vfs.h>

#include <array>
#include <cstdio>

namespace quvel::app {
namespace {

// Offset of the extension's dot in the file name starting at `name`, or npos.
std::size_t extensionDot(std::string_view path, std::size_t name) {
  // Both searches run from the end, so a dot inside a folder name can turn up. In "/a.b/c" the
  // last dot is at 2 and the name starts at 5, so the file has no extension.
  const std::size_t dot = path.rfind('.');
  return (dot == std::string_view::npos || dot < name) ? std::string_view::npos : dot;
}

bool fileExists(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a link whose target is gone still counts as a taken name.
  // Every lstat failure, not just a missing file, reads as free.
  return ::lstat(path.c_str(), &st) == 0;
}

// The process-wide counter of MakeSerialFileName.
int& serialCounter() {
  // Starts at 0 and has no lock; all callers share the one sequence.
  static int counter = 0;
  return counter;
}

// `path` with its title (name without extension) replaced by `title`.
std::string withTitle(std::string_view path, std::string_view title) {
  const std::size_t name = FindFileNamePart(path);
  const std::size_t dot = extensionDot(path, name);
  std::string out(path.substr(0, name));
  out += title;
  // A name without a dot gets the new title and nothing after it.
  if (dot != std::string_view::npos) out += path.substr(dot);
  return out;
}

// Magic numbers (statfs f_type) of network file systems.
constexpr std::array<unsigned long, 9> kNetworkFileSystems = {
    0x6969,      // NFS
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x73757245,  // Coda
    0x5346414F,  // AFS
    0x00C36400,  // Ceph
    0x01021997,  // 9P
    0x0BD00BD0,  // Lustre
};

}  // namespace

std::size_t FindFileNamePart(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? 0 : separator + 1;
}

void RemoveTrailingBackslash(std::string& path) {
  // One separator is cut per call, and a final "\" stays.
  if (path.size() > 1 && path.back() == '/') path.pop_back();
}

std::string joinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // An empty folder leaves the name relative instead of moving it to the root. An empty name gives
  // the folder with its trailing "/".
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

void ReplaceFileExtension(std::string& path, std::string_view extension) {
  const std::size_t name = FindFileNamePart(path);
  const std::size_t dot = extensionDot(path, name);
  if (dot != std::string::npos) path.resize(dot);
  // An empty extension still adds the dot, so "a.txt" becomes "a.".
  if (extension.empty() || extension.front() != '.') path += '.';
  path += extension;
}

void GetFileTitleNoExt(std::string& path) {
  std::string name = path.substr(FindFileNamePart(path));
  const std::size_t dot = name.rfind('.');
  // Unlike GetPathPart with kPathTitle, which gives an empty title for ".profile", this keeps such
  // a name whole.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  path = name;
}

void MakeUniqueFileName(std::string& path) {
  if (!fileExists(path)) return;
  // Taken once, before the loop, so the tries run "a(2).txt", "a(3).txt" and never "a(2)(3).txt".
  const std::string title = GetPathPart(path, kPathTitle);
  // If every number up to 99999 is taken, the path stays unchanged and still names an existing
  // file.
  for (int n = 2; n < 100000; ++n) {
    std::string candidate = withTitle(path, title + "(" + std::to_string(n) + ")");
    if (!fileExists(candidate)) {
      path = std::move(candidate);
      return;
    }
  }
}

void MakeSerialFileName(std::string& path, bool restart) {
  if (restart) serialCounter() = 0;
  // Counts up before use, so the first name after a restart ends in "_1".
  const int n = ++serialCounter();
  path = withTitle(path, GetPathPart(path, kPathTitle) + "_" + std::to_string(n));
}

void InsertFileNumber(std::string& path, std::string_view extension, std::uint16_t number) {
  const std::size_t name = FindFileNamePart(path);
  // Searching from the name's start skips dots in the folders. This is the first dot, not the last
  // one that extensionDot finds.
  const std::size_t dot = path.find('.', name);
  if (dot != std::string::npos) path.resize(dot);
  char digits[8];
  // The largest number, 65535, needs five digits, the dot and the terminating zero: 7 of the 8
  // bytes.
  std::snprintf(digits, sizeof digits, "%05u.", static_cast<unsigned>(number));
  path += digits;
  path += extension;
}

std::string GetPathPart(std::string_view path, int part) {
  const std::size_t name = FindFileNamePart(path);
  std::size_t dot = extensionDot(path, name);
  // Without an extension the dot moves to the path's end, so the title runs to the end and the
  // extension part comes out empty.
  if (dot == std::string_view::npos) dot = path.size();
  switch (part) {
    case kPathDrive:
      return {};
    case kPathDriveFolder:
      return std::string(path.substr(0, name));
    case kPathTitle:
      return std::string(path.substr(name, dot - name));
    case kPathExtension:
      return std::string(path.substr(dot));
    case kPathTitleExtension:
      return std::string(path.substr(name));
    case kPathDriveFolderTitle:
      return std::string(path.substr(0, dot));
    default:
      return {};
  }
}

bool IsRemotePath(std::string_view path) {
  if (path.size() >= 2 && (path.substr(0, 2) == "//" || path.substr(0, 2) == "\\\\")) return true;
  // The nearest folder that exists says where a path yet to be made lies.
  std::string probe(path.empty() ? "." : path);
  struct statfs fs {};
  while (::statfs(probe.c_str(), &fs) != 0) {
    const std::size_t cut = probe.find_last_of('/');
    // The walk up stops here: neither "/" nor "." has a parent left to try, so a failure on them
    // counts as remote.
    if (probe == "/" || probe == ".") return true;
    // "/mnt/x/new.tif" goes to "/mnt/x", "/mnt" and then "/"; a relative "a/b" goes to "a" and
    // then ".".
    probe = cut == std::string::npos ? "." : (cut == 0 ? "/" : probe.substr(0, cut));
  }
  for (unsigned long type : kNetworkFileSystems) {
    if (static_cast<unsigned long>(fs.f_type) == type) return true;
  }
  return false;
}

}  // namespace quvel::app
