// Whole-file reads and atomic writes of template files.

#include "engine/templates/template_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

#include "engine/templates/template_context.h"

#include "records/engine_results.h"
#include "platform/base/pending_file.h"
#include "platform/base/regular_file.h"

namespace dorvane {

// Reads template files whole, replaces them through a pending file that is committed only once
// complete, and renames without overwriting. StagingFolder serves larger changes: the constructor
// makes a fresh folder, the caller fills it through path(), and moveTo renames it into place. A
// folder that was not moved is deleted by the destructor.
int readTemplateFile(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out) {
  out.clear();
  quvel::RegularFile file;
  if (file.open(path) != quvel::RegularFileError::kNone) return kEngineFileOpen;
  if (file.size() > maxBytes) return kEngineFileRead;
  // One byte more than allowed shows a file that grew after the open.
  if (!file.readAtMost(maxBytes + 1, out) || out.size() > maxBytes) {
    out.clear();
    return kEngineFileRead;
  }
  return kEngineOk;
}

bool templatePathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

int replaceTemplateFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  quvel::PendingFile file;
  if (!file.open(path)) return kEngineFileOpen;
  if (!file.append(bytes) || !file.commit(bytes.size())) return kEngineFileWrite;
  return kEngineOk;
}

bool renameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Just these two errors lead to the fallback; others, such as EEXIST, are final.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link fails on an existing name.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  // If the old name cannot be removed, the new link is taken back so that the file does not stay
  // under two names.
  if (::unlink(from.c_str()) != 0) {
    (void)::unlink(to.c_str());
    return false;
  }
  return true;
}

StagingFolder::StagingFolder(const std::string& parent, const char* prefix) {
  std::random_device random;
  // Only a name already taken is worth another draw; after other errors path_ stays empty and
  // made() is false.
  for (int attempt = 0; attempt < 16 && path_.empty(); ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%08x", prefix, static_cast<unsigned>(random()));
    const std::string path = templateFolderFile(parent.c_str(), name);
    if (::mkdir(path.c_str(), 0777) == 0) path_ = path;
    else if (errno != EEXIST) break;
  }
}

StagingFolder::~StagingFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

bool StagingFolder::moveTo(const std::string& destination) {
  if (!renameNoReplace(path_, destination)) return false;
  // An empty path_ tells the destructor to remove nothing.
  path_.clear();
  return true;
}

}  // namespace dorvane
