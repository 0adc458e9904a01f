#include "langmodel/model_files.h"

#include <sys/stat.h>

#include "platform/base/set_manifest.h"

namespace quvel::langmodel {

namespace {

// Larger files are not what the builder writes.
constexpr off_t kMaxModelBytes = off_t(1) << 31;

bool identityOf(const struct stat& st, ModelFile::Identity& out) {
  out.device = st.st_dev;
  out.inode = st.st_ino;
  out.size = st.st_size;
  out.modified = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

// Refuses a file that the folder's version file seals with other bytes.
bool sealHolds(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error) {
  SetManifest manifest;
  if (readSetManifest(folderPart(path), manifest) != ManifestStatus::kOk) return true;
  if (checkSeal(manifest.sealOfPath(path), bytes.size(), crc32Of(bytes)) != SealCheck::kDiffers) return true;
  if (error) *error = path + ": not the file the data set's version file seals";
  return false;
}

}  // namespace

bool ModelFile::identify(const std::string& path, Identity& out) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && identityOf(st, out);
}

// The identity is taken before the mapping: if the file is replaced in
// between, the stored identity is the older file's and the next check
// reopens the models, which is only a wasted open.
bool ModelFile::open(const std::string& path, std::string* error) {
  Identity seen;
  const bool identified = identify(path, seen);
  if (identified && (seen.size <= 0 || seen.size > kMaxModelBytes)) {
    if (error) *error = path + (seen.size <= 0 ? ": empty" : ": too large");
    return false;
  }
  switch (mapping_.map(path)) {
    case MappedFileError::kNone:
      break;
    case MappedFileError::kCannotOpen:
      if (error) *error = path + ": cannot be opened";
      return false;
    case MappedFileError::kNotRegular:
      if (error) *error = path + ": not a regular file";
      return false;
    case MappedFileError::kCannotMap:
      if (error) *error = path + ": cannot be mapped";
      return false;
  }
  if (!identified || mapping_.size() == 0 || mapping_.fileSize() > std::uint64_t(kMaxModelBytes)) {
    mapping_.reset();
    if (error) *error = path + ": changed while it was opened";
    return false;
  }
  identity_ = seen;
  return true;
}

std::unique_ptr<CorrectorModels> openCorrectorModels(const std::string& lexiconPath, const std::string& ngramPath,
                                                     std::string* error) {
  auto m = std::make_unique<CorrectorModels>();
  m->lexiconPath = lexiconPath;
  m->ngramPath = ngramPath;
  std::string why;
  if (!m->ngramFile.open(ngramPath, error) || !sealHolds(ngramPath, m->ngramFile.bytes(), error)) return nullptr;
  if (!m->ngram.parse(m->ngramFile.bytes(), &why)) {
    if (error) *error = ngramPath + ": damaged (" + why + ")";
    return nullptr;
  }
  if (!m->lexiconFile.open(lexiconPath, error) || !sealHolds(lexiconPath, m->lexiconFile.bytes(), error))
    return nullptr;
  if (!m->lexicon.parse(m->lexiconFile.bytes(), &why)) {
    if (error) *error = lexiconPath + ": damaged (" + why + ")";
    return nullptr;
  }
  m->blobWords = BlobWordIndex(m->lexicon);
  return m;
}

bool sameCorrectorModels(const CorrectorModels& models, const std::string& lexiconPath, const std::string& ngramPath) {
  ModelFile::Identity lexicon, ngram;
  return models.lexiconPath == lexiconPath && models.ngramPath == ngramPath &&
         ModelFile::identify(lexiconPath, lexicon) && ModelFile::identify(ngramPath, ngram) &&
         lexicon == models.lexiconFile.identity() && ngram == models.ngramFile.identity();
}

}  // namespace quvel::langmodel
