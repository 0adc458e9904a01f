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

// The tags of the models' content checks among the seal verdicts
// (seal_verdicts.h).
constexpr std::uint32_t kNgramModelCheck = 0x4d'47'4e'4b;   // "KNGM"
constexpr std::uint32_t kWordLexiconCheck = 0x4c'44'48'54;  // "THDL"

// Maps the model at `path` and reads it with `parse`. A file that the
// folder's version file seals with other bytes is refused. A sealed file
// found to match, and its content found sound, is remembered in the user's
// cache (seal_verdicts.h): the next open of the same file reads neither
// its bytes for the seal nor its records for the content check.
template <typename Parse>
bool openModel(ModelFile& file, const std::string& path, std::uint32_t check, Parse parse, std::string* error) {
  if (!file.open(path, error)) return false;
  SetManifest manifest;
  const FileSeal* seal = nullptr;
  if (readSetManifest(folderPart(path), manifest) == ManifestStatus::kOk) {
    seal = manifest.sealOfPath(path);
    if (seal != nullptr) loadSealVerdicts(manifest);
  }
  if (checkSealOnce(manifest, seal, file.fileIdentity(), file.bytes()) == SealCheck::kDiffers) {
    if (error) *error = path + ": not the file the data set's version file seals";
    return false;
  }
  const ContentCheck content = seal != nullptr && contentKnownSound(manifest, *seal, file.fileIdentity(), check)
                                   ? ContentCheck::kKnownSound
                                   : ContentCheck::kMake;
  std::string why;
  if (!parse(file.bytes(), &why, content)) {
    if (error) *error = path + ": damaged (" + why + ")";
    return false;
  }
  if (seal != nullptr) {
    rememberContentSound(manifest, *seal, file.fileIdentity(), check);
    (void)saveSealVerdicts(manifest);
  }
  return true;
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
  const auto parseNgram = [&m](std::span<const std::uint8_t> bytes, std::string* why, ContentCheck content) {
    return m->ngram.parse(bytes, why, content);
  };
  const auto parseLexicon = [&m](std::span<const std::uint8_t> bytes, std::string* why, ContentCheck content) {
    return m->lexicon.parse(bytes, why, content);
  };
  if (!openModel(m->ngramFile, ngramPath, kNgramModelCheck, parseNgram, error) ||
      !openModel(m->lexiconFile, lexiconPath, kWordLexiconCheck, parseLexicon, error))
    return nullptr;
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
