#include "recog_jpn/file_bytes.h"

#include "recog_jpn/kestrun.h"

namespace quvel::kestrun {

std::int16_t FileBytes::read(const std::string& path, std::size_t limit, const SetManifest* seals) {
  const FileSeal* seal = seals ? seals->sealOfPath(path) : nullptr;
  // The seal check reads every byte: enter them all at once unless it is
  // not needed (the check below still looks at the file as mapped). The
  // recogniser goes through most of its files on every page.
  const MappedPages pages =
      seal && sealKnownToMatchNow(*seals, *seal, path) ? MappedPages::kOnUseWhole : MappedPages::kAtOnce;
  switch (file_.map(path, seal ? SIZE_MAX : limit, pages)) {
    case MappedFileError::kNone:
      break;
    case MappedFileError::kCannotMap:
      return kRcgNoMemoryLoading;
    case MappedFileError::kCannotOpen:
    case MappedFileError::kNotRegular:
      return kRcgCannotOpen;
  }
  if (!seal) return kRcgOk;
  // A sealed file of another size or content is not the one the builder
  // wrote.
  const bool matches = seal->size == file_.fileSize() &&
                       checkSealOnce(*seals, seal, file_.identity(), file_.bytes()) == SealCheck::kMatches;
  if (matches) return kRcgOk;
  file_.reset();
  return kRcgBadFile;
}

std::int16_t checkSealedFile(const std::string& path, const SetManifest* seals) {
  const FileSeal* seal = seals ? seals->sealOfPath(path) : nullptr;
  if (seal == nullptr) return kRcgOk;
  // A file known to match is not mapped at all.
  if (sealKnownToMatchNow(*seals, *seal, path)) return kRcgOk;
  FileBytes file;
  return file.read(path, SIZE_MAX, seals);
}

}  // namespace quvel::kestrun
