/*
 * Adds the files a step has just written to the folder's version file, leaving the sealing itself
 * to the recogniser's code, and turns its status into a message.
 */
#include "tools/dictbuild/set_seals.h"

#include <cstdio>

#include "platform/base/set_manifest.h"
#include "recog_jpn/dictionary_version.h"
#include "recog_jpn/kestrun.h"

namespace quvel::dictbuild {

bool sealWrittenFiles(const std::filesystem::path& folder, const std::vector<std::string>& names,
                      std::string* error) {
  std::error_code ec;
  // The error_code overload keeps a failed lookup from throwing; it then counts as no version
  // file.
  if (!std::filesystem::exists(folder / kSetManifestFileName, ec)) {
    std::fprintf(stderr, "dictbuild: %s has no %s: the files written are not sealed\n", folder.string().c_str(),
                 kSetManifestFileName);
    return true;
  }
  const std::int16_t status = kestrun::sealDictionaryFiles(folder.string(), names);
  if (status == kRcgOk) return true;
  // `error` may be null; the result alone tells of failure.
  if (error) {
    *error = (folder / kSetManifestFileName).string() +
             (status == kRcgBadFile ? ": not a sound version file" : ": cannot seal the files written");
  }
  return false;
}

}  // namespace quvel::dictbuild
