#include "langmodel/model_files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/set_manifest.h"

namespace quvel::langmodel {

namespace {

// Larger files are not what the builder writes.
constexpr off_t kMaxModelBytes = off_t(1) << 31;

bool identityOf(const struct stat& st, MappedFile::Identity& out) {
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

MappedFile::~MappedFile() {
  if (data_ != nullptr) ::munmap(const_cast<std::uint8_t*>(data_), size_);
}

bool MappedFile::identify(const std::string& path, Identity& out) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && identityOf(st, out);
}

bool MappedFile::open(const std::string& path, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!ok && error) *error = path + ": not a regular file";
  if (ok && (st.st_size <= 0 || st.st_size > kMaxModelBytes)) {
    ok = false;
    if (error) *error = path + (st.st_size <= 0 ? ": empty" : ": too large");
  }
  if (ok) {
    void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) {
      ok = false;
      if (error) *error = path + ": cannot be mapped: " + std::strerror(errno);
    } else {
      data_ = static_cast<const std::uint8_t*>(p);
      size_ = static_cast<std::size_t>(st.st_size);
      identityOf(st, identity_);
    }
  }
  ::close(fd);
  return ok;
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
  return m;
}

bool sameCorrectorModels(const CorrectorModels& models, const std::string& lexiconPath, const std::string& ngramPath) {
  MappedFile::Identity lexicon, ngram;
  return models.lexiconPath == lexiconPath && models.ngramPath == ngramPath &&
         MappedFile::identify(lexiconPath, lexicon) && MappedFile::identify(ngramPath, ngram) &&
         lexicon == models.lexiconFile.identity() && ngram == models.ngramFile.identity();
}

}  // namespace quvel::langmodel
