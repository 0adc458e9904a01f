#include "classify/dictionary_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "classify/ce_dictionary.h"
#include "platform/base/byte_order.h"
#include "platform/base/pending_file.h"

namespace quvel::wendrill {

namespace {

// "ceNSB.dic" is written sparse, class by class at its offsets, which
// PendingFile (whole contents from memory) cannot do: the same staging,
// with positioned writes into a sized temporary file.
class SparseStagedFile {
 public:
  explicit SparseStagedFile(const std::filesystem::path& path) : path_(path) {
    std::string pattern = path.string() + ".tmp-XXXXXX";
    fd_ = ::mkstemp(pattern.data());
    if (fd_ < 0) throw std::runtime_error("cannot create a file beside " + path.string());
    temp_ = pattern;
    ::fchmod(fd_, 0644);
  }
  ~SparseStagedFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
  }
  SparseStagedFile(const SparseStagedFile&) = delete;
  SparseStagedFile& operator=(const SparseStagedFile&) = delete;

  void resize(std::uint64_t size) {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) throw std::runtime_error("cannot size " + path_.string());
  }
  void putAt(std::uint64_t offset, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
      if (n <= 0) throw std::runtime_error("cannot write " + path_.string());
      done += static_cast<std::size_t>(n);
    }
  }
  void publish(std::uint64_t expectedSize) {
    struct stat st {};
    if (::fsync(fd_) != 0 || ::fstat(fd_, &st) != 0 || static_cast<std::uint64_t>(st.st_size) != expectedSize)
      throw std::runtime_error("short write of " + path_.string());
    ::close(fd_);
    fd_ = -1;
    if (std::rename(temp_.c_str(), path_.c_str()) != 0) throw std::runtime_error("cannot rename to " + path_.string());
    temp_.clear();
  }

 private:
  std::filesystem::path path_;
  std::string temp_;
  int fd_ = -1;
};

void checkImage(const DictionaryImage& image) {
  const auto& p = image.projection;
  if (image.classes.size() != std::size_t(kClassCount) || p.matrix.size() != std::size_t(kFeatureCount) * kMatrixColumns ||
      p.offset.size() != std::size_t(kMatrixColumns) || p.scale.size() != std::size_t(kMatrixColumns))
    throw std::runtime_error("dictionary image of the wrong size");
  for (const ClassImage& c : image.classes)
    if (c.subspace && c.subspace->eigenvectors.size() != std::size_t(kEigenCount) * kComponentCount)
      throw std::runtime_error("subspace class image of the wrong size");
}

std::uint64_t goldFileSize() { return kGoldHeaderSize + kCoarseSectionSize + kFineSectionSize + kFlagsOffset + kFlagsSize; }

std::vector<std::uint8_t> goldBytes(const DictionaryImage& image) {
  const std::uint32_t p = kGoldHeaderSize;
  const std::uint32_t q = p + kCoarseSectionSize;
  const std::uint32_t r = q + kFineSectionSize;
  std::vector<std::uint8_t> out;
  out.reserve(goldFileSize());
  ByteWriter w(out);
  w.u32(p);
  w.u32(q);
  w.u32(0);
  w.u32(r);
  // High byte feature 2k, low byte 2k + 1.
  for (const ClassImage& c : image.classes)
    for (int k = 0; k < kCoarseWords; ++k) w.u16(static_cast<std::uint16_t>(c.coarse[2 * k] << 8 | c.coarse[2 * k + 1]));
  for (const ClassImage& c : image.classes)
    for (std::uint8_t b : c.coarseWeight) w.u8(b);
  for (const ClassImage& c : image.classes)
    for (std::int16_t v : c.fineMean) w.i16(v);
  for (const ClassImage& c : image.classes)
    for (std::int16_t v : c.fineWeight) w.i16(v);
  for (const ClassImage& c : image.classes) w.i32(c.fineConstant);
  for (float v : image.projection.matrix) w.f32(v);
  for (float v : image.projection.offset) w.f32(v);
  for (float v : image.projection.scale) w.f32(v);
  for (const ClassImage& c : image.classes) w.u16(c.flags);
  return out;
}

// Only the classes with a subspace record are written; the rest stay holes
// of zeros, which keeps the fixtures' 120 MB files cheap.
void writeSubspaceFile(SparseStagedFile& file, const DictionaryImage& image) {
  file.resize(kSubspaceFileSize);
  std::vector<std::uint8_t> b;
  ByteWriter w(b);
  for (std::size_t i = 0; i < image.classes.size(); ++i) {
    const SubspaceClassImage* s = image.classes[i].subspace.get();
    if (!s) continue;
    b.clear();
    for (double v : s->mean) w.f64(v);
    file.putAt(i * kComponentCount * 8, b);
    b.clear();
    for (std::int8_t v : s->eigenvectors) w.i8(v);
    file.putAt(kSubspaceEigenOffset + i * kEigenCount * kComponentCount, b);
    b.clear();
    for (double v : s->termWeight) w.f64(v);
    file.putAt(kSubspaceWeightOffset + i * kEigenCount * 8, b);
    b.clear();
    for (double v : s->expectedProjection) w.f64(v);
    file.putAt(kSubspaceExpectedOffset + i * kEigenCount * 8, b);
    b.clear();
    w.f64(s->divisor);
    file.putAt(kSubspaceDivisorOffset + i * 8, b);
    b.clear();
    w.f64(s->addend);
    file.putAt(kSubspaceAddendOffset + i * 8, b);
  }
}

std::vector<std::uint8_t> charTableBytes(std::int32_t count, const DictionaryImage& image) {
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  w.i32(count);
  for (const ClassImage& c : image.classes) {
    w.u8(static_cast<std::uint8_t>(c.code >> 8));
    w.u8(static_cast<std::uint8_t>(c.code));
    w.u8(0);
    w.u16(c.code);
  }
  return out;
}

}  // namespace

void writeDictionaryImage(const std::filesystem::path& folder, const DictionaryImage& image) {
  checkImage(image);
  const std::vector<std::uint8_t> goldData = goldBytes(image);
  if (goldData.size() != goldFileSize()) throw std::runtime_error("gold dictionary layout mismatch");
  PendingFile gold, table;
  if (!gold.write((folder / kGoldFileName).string(), goldData)) throw std::runtime_error("cannot write " + (folder / kGoldFileName).string());
  SparseStagedFile subspace(folder / kSubspaceFileName);
  writeSubspaceFile(subspace, image);
  if (!table.write((folder / kCharTableFileName).string(), charTableBytes(kClassCount, image)))
    throw std::runtime_error("cannot write " + (folder / kCharTableFileName).string());
  // Everything is written before anything is published.
  subspace.publish(kSubspaceFileSize);
  if (!gold.commit() || !table.commit()) throw std::runtime_error("cannot replace the dictionaries in " + folder.string());
}

void writeCharTableImage(const std::filesystem::path& path, std::int32_t count, const DictionaryImage& image) {
  if (!replaceFile(path.string(), charTableBytes(count, image))) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace quvel::wendrill
