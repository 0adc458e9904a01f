#include "recog_jpn/file_bytes.h"

#include <algorithm>

#include "platform/base/regular_file.h"
#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {

std::int16_t FileBytes::read(const std::string& path, std::size_t limit, const SetManifest* seals) {
  buffer_.reset();
  size_ = 0;
  RegularFile file;
  if (file.open(path) != RegularFileError::kNone) return kRcgCannotOpen;
  const FileSeal* seal = seals ? seals->sealOfPath(path) : nullptr;
  // A sealed file of another size is not the one the builder wrote.
  if (seal && seal->size != file.size()) return kRcgBadFile;
  const std::size_t wanted = seal ? static_cast<std::size_t>(file.size())
                                  : std::min(static_cast<std::size_t>(file.size()), limit);
  if (!buffer_.allocate(wanted)) return kRcgNoMemoryLoading;
  std::uint32_t crc = 0;
  // A file that shrank reads short: what was read is all there is.
  const std::int64_t got = file.readInto({buffer_.data(), wanted}, seal ? &crc : nullptr);
  if (got < 0) return kRcgCannotOpen;
  size_ = static_cast<std::size_t>(got);
  if (seal && checkSeal(seal, size_, crc) != SealCheck::kMatches) return kRcgBadFile;
  return kRcgOk;
}

std::int16_t checkSealedFile(const std::string& path, const SetManifest* seals) {
  if (seals == nullptr || seals->sealOfPath(path) == nullptr) return kRcgOk;
  FileBytes file;
  return file.read(path, SIZE_MAX, seals);
}

}  // namespace quvel::kestrun
