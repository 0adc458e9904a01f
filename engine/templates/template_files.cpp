// Whole-file reads and atomic writes of template files.

#include "engine/templates/template_files.h"

#include <sys/stat.h>

#include "records/engine_results.h"
#include "platform/base/pending_file.h"
#include "platform/base/regular_file.h"

namespace dorvane {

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

}  // namespace dorvane
