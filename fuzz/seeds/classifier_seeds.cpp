/*
 * Describes a set of dictionary files by their sizes and first bytes, and encodes that description
 * as the driver's input. The whole set has its sections laid end to end, with each file at its
 * full size. Each variant then alters a size, a section offset or the class count, so the exact
 * fit of the whole set is what makes a one-byte cut matter.
 */
#include "fuzz/seeds/classifier_seeds.h"

#include "classify/ce_dictionary.h"
#include "fuzz/classifier_input.h"
#include "platform/base/byte_order.h"

namespace quvel::fuzz {

namespace {

using namespace wendrill;

// Sections back to back behind the header: coarse at P, fine at Q,
// projection and flags at R.
constexpr std::uint64_t kCoarseAt = kGoldHeaderSize;
constexpr std::uint64_t kFineAt = kCoarseAt + kCoarseSectionSize;
constexpr std::uint64_t kProjectionAt = kFineAt + kFineSectionSize;
// The flags come last, so the file ends on their final byte.
constexpr std::uint64_t kGoldSize = kProjectionAt + kFlagsOffset + kFlagsSize;

// The offsets go in as P, Q, a zero word, then R.
Bytes goldHeader(std::uint32_t p, std::uint32_t q, std::uint32_t r) {
  Bytes out;
  ByteWriter w(out);
  w.u32(p);
  w.u32(q);
  w.u32(0);
  w.u32(r);
  return out;
}

Bytes countWord(std::int32_t count) {
  Bytes out;
  ByteWriter(out).i32(count);
  return out;
}

ClassifierInput wholeDictionary() {
  ClassifierInput files;
  files.goldSize = kGoldSize;
  files.subspaceSize = kSubspaceFileSize;
  files.charTableSize = kCharTableSize;
  files.goldHead = goldHeader(kCoarseAt, kFineAt, kProjectionAt);
  files.charTableHead = countWord(kClassCount);
  return files;
}

}  // namespace

void writeClassifierSeeds(const SeedWriter& seeds) {
  const std::string reader = "classifier_dictionary";
  const ClassifierInput whole = wholeDictionary();
  seeds.write(reader, "whole", encodeClassifierInput(whole));
  seeds.write(reader, "empty", {});
  const SeedVariants variant(seeds, reader, whole, encodeClassifierInput);
  variant.write("gold_short", [](ClassifierInput& f) { --f.goldSize; });
  variant.write("gold_header_only", [](ClassifierInput& f) { f.goldSize = kGoldHeaderSize; });
  variant.write("subspace_short", [](ClassifierInput& f) { --f.subspaceSize; });
  variant.write("subspace_missing_eigenvectors", [](ClassifierInput& f) { f.subspaceSize = kSubspaceEigenOffset; });
  variant.write("char_table_short", [](ClassifierInput& f) { --f.charTableSize; });
  variant.write("char_table_miscounted", [](ClassifierInput& f) { f.charTableHead = countWord(kClassCount - 1); });
  variant.write("coarse_past_end", [](ClassifierInput& f) { f.goldHead = goldHeader(kGoldSize, kFineAt, kProjectionAt); });
  // The largest 32-bit offset: adding a section size n in 32 bits would wrap round to n - 1, which
  // looks in range.
  variant.write("fine_past_end", [](ClassifierInput& f) { f.goldHead = goldHeader(kCoarseAt, 0xFFFFFFFF, kProjectionAt); });
  variant.write("flags_past_end", [](ClassifierInput& f) {
    // R + kFlagsOffset comes to exactly kGoldSize, so the flags would start where the file ends.
    f.goldHead = goldHeader(kCoarseAt, kFineAt, static_cast<std::uint32_t>(kGoldSize - kFlagsOffset));
  });
  // Every section starts at 0, on top of the header, yet none runs past the end of the file.
  variant.write("sections_overlap", [](ClassifierInput& f) { f.goldHead = goldHeader(0, 0, 0); });
}

}  // namespace quvel::fuzz
