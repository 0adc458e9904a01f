#include "recog_jpn/file_bytes.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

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
  while (size_ < wanted) {
    const ssize_t n = ::read(file.descriptor(), buffer_.data() + size_, wanted - size_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return kRcgCannotOpen;
    if (n == 0) break;  // the file shrank: what was read is all there is
    size_ += static_cast<std::size_t>(n);
  }
  if (seal && checkSeal(seal, size_, crc32Of(bytes())) != SealCheck::kMatches) return kRcgBadFile;
  return kRcgOk;
}

std::int16_t checkSealedFile(const std::string& path, const SetManifest* seals) {
  if (seals == nullptr || seals->sealOfPath(path) == nullptr) return kRcgOk;
  FileBytes file;
  return file.read(path, SIZE_MAX, seals);
}

}  // namespace quvel::kestrun
