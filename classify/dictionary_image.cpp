/*
 * Serialises an in-memory dictionary into three files: a dense one built whole in memory, a sparse
 * one written at per-class offsets, and a small table of character codes. writeDictionaryImage
 * checks the image's sizes first, then writes all three as pending files and commits them last.
 * Failures are reported by exceptions.
 */
#include "classify/dictionary_image.h"

#include <stdexcept>
#include <string>

#include "classify/ce_dictionary.h"
#include "platform/base/byte_order.h"
#include "platform/base/pending_file.h"

namespace quvel::wendrill {

namespace {

// The writers loop over whatever the vectors hold, so a wrong count would shift everything written
// after it. A class may lack a subspace record, but one that is present needs its full eigenvector
// block.
void checkImage(const DictionaryImage& image) {
  const auto& p = image.projection;
  if (image.classes.size() != std::size_t(kClassCount) || p.matrix.size() != std::size_t(kFeatureCount) * kMatrixColumns ||
      p.offset.size() != std::size_t(kMatrixColumns) || p.scale.size() != std::size_t(kMatrixColumns))
    throw std::runtime_error("dictionary image of the wrong size");
  for (const ClassImage& c : image.classes)
    if (c.subspace && c.subspace->eigenvectors.size() != std::size_t(kEigenCount) * kComponentCount)
      throw std::runtime_error("subspace class image of the wrong size");
}

std::uint64_t goldFileSize() { return kGoldFileSize; }

// The header holds three section offsets, each adding the size of the part before it, with a zero
// word ahead of the last. The data then lies field by field across the classes, so these loops
// can't be merged into one pass per class. A coarse pair 5, 9 becomes 5 * 256 + 9 = 1289.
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
void writeSubspaceFile(PendingFile& file, const DictionaryImage& image) {
  auto putAt = [&](std::uint64_t offset, const std::vector<std::uint8_t>& bytes) {
    if (!file.writeAt(offset, bytes)) throw std::runtime_error("cannot write " + file.target());
  };
  // Sizing first gives the file its full length even when the last classes have no record.
  if (!file.resize(kSubspaceFileSize)) throw std::runtime_error("cannot size " + file.target());
  std::vector<std::uint8_t> b;
  ByteWriter w(b);
  for (std::size_t i = 0; i < image.classes.size(); ++i) {
    const SubspaceClassImage* s = image.classes[i].subspace.get();
    if (!s) continue;
    // w appends to b, so b is emptied before each field; otherwise putAt would write the previous
    // field again at the new offset.
    b.clear();
    for (double v : s->mean) w.f64(v);
    putAt(i * kComponentCount * 8, b);
    b.clear();
    for (std::int8_t v : s->eigenvectors) w.i8(v);
    putAt(kSubspaceEigenOffset + i * kEigenCount * kComponentCount, b);
    b.clear();
    for (double v : s->termWeight) w.f64(v);
    putAt(kSubspaceWeightOffset + i * kEigenCount * 8, b);
    b.clear();
    for (double v : s->expectedProjection) w.f64(v);
    putAt(kSubspaceExpectedOffset + i * kEigenCount * 8, b);
    b.clear();
    w.f64(s->divisor);
    putAt(kSubspaceDivisorOffset + i * 8, b);
    b.clear();
    w.f64(s->addend);
    putAt(kSubspaceAddendOffset + i * 8, b);
  }
}

// Each class gives a five-byte record: the code's high byte, its low byte, a zero, then the code
// again as 16 bits. Code 0x4E2D starts with 4E 2D 00. count is written as passed and does not
// limit the records.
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
  // Catches a disagreement between the expected file size and the fields actually written, before
  // any file is touched.
  if (goldData.size() != goldFileSize()) throw std::runtime_error("gold dictionary layout mismatch");
  PendingFile gold, table;
  if (!gold.write((folder / kGoldFileName).string(), goldData)) throw std::runtime_error("cannot write " + (folder / kGoldFileName).string());
  // "ceNSB.dic" is written sparse, class by class at its offsets.
  PendingFile subspace;
  if (!subspace.open((folder / kSubspaceFileName).string()))
    throw std::runtime_error("cannot create a file beside " + (folder / kSubspaceFileName).string());
  writeSubspaceFile(subspace, image);
  if (!table.write((folder / kCharTableFileName).string(), charTableBytes(kClassCount, image)))
    throw std::runtime_error("cannot write " + (folder / kCharTableFileName).string());
  // Everything is written before anything is published.
  if (!subspace.commit(kSubspaceFileSize) || !gold.commit() || !table.commit())
    throw std::runtime_error("cannot replace the dictionaries in " + folder.string());
}

// Replaces the character table alone, with a leading count chosen by the caller.
void writeCharTableImage(const std::filesystem::path& path, std::int32_t count, const DictionaryImage& image) {
  if (!replaceFile(path.string(), charTableBytes(count, image))) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace quvel::wendrill
