#pragma once
// The classifier's dictionaries in memory, and the process-wide state that
// the exports work on.
//
// Files (all little-endian, C = 6777 classes, fixed section offsets):
//
// "brevik10gold_ce.lin"
//   0 u32 P, 4 u32 Q, 8 unused, 12 u32 R
//   P            per class 15 u16 coarse feature pairs (high byte feature 2k,
//                low byte 2k + 1, each stored as value + 128)
//   P + 203310   per class and pair two weight bytes (feature 2k + 1, then 2k)
//   Q            per class 150 i16 means of the projected features (quarters)
//   Q + 2033100  per class 150 i16 weights of the fine distance
//   Q + 4066200  per class one i32 added to the fine distance
//   R            f32 projection matrix, 574 rows of 300 (first 150 used)
//   R + 688800   300 f32 offsets, R + 690000 300 f32 scales (first 150 used)
//   R + 691200   per class u16 flags: bit 1 not for horizontal text, bit 0
//                not for vertical text
//
// "ceNSB.dic"
//   0            per class 150 f64 means
//   8132400      per class 100 eigenvectors of 150 i8
//   109787400    per class 100 f64 term weights
//   115209000    per class 100 f64 expected projections
//   120630600    per class f64 divisor
//   120684816    per class f64 addend
//
// "ceCharTbl.dat"
//   0 i32 6777, then per class 3 bytes (code high, code low, unused) and the
//   u16 code of the character-kind filter and the fine list.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "classify/alloc_array.h"
#include "classify/ce_types.h"
#include "classify/char_features.h"
#include "platform/base/mapped_file.h"

namespace quvel::wendrill {

inline constexpr char kGoldFileName[] = "brevik10gold_ce.lin";
inline constexpr char kSubspaceFileName[] = "ceNSB.dic";
inline constexpr char kCharTableFileName[] = "ceCharTbl.dat";

// Sections of "brevik10gold_ce.lin", relative to P, Q and R.
inline constexpr std::uint64_t kGoldHeaderSize = 16;
inline constexpr std::uint64_t kCoarsePairsSize = 2ull * kCoarseWords * kClassCount;         // 203310
inline constexpr std::uint64_t kCoarseSectionSize = 2 * kCoarsePairsSize;
inline constexpr std::uint64_t kFineMeanSize = 2ull * kComponentCount * kClassCount;         // 2033100
inline constexpr std::uint64_t kFineWeightOffset = kFineMeanSize;
inline constexpr std::uint64_t kFineConstantOffset = 2 * kFineMeanSize;                      // 4066200
inline constexpr std::uint64_t kFineSectionSize = kFineConstantOffset + 4ull * kClassCount;
inline constexpr int kMatrixColumns = 300;
inline constexpr std::uint64_t kMatrixSize = 4ull * kFeatureCount * kMatrixColumns;          // 688800
inline constexpr std::uint64_t kProjectionOffsetOffset = kMatrixSize;
inline constexpr std::uint64_t kProjectionScaleOffset = kMatrixSize + 4 * kMatrixColumns;    // 690000
inline constexpr std::uint64_t kFlagsOffset = kMatrixSize + 8 * kMatrixColumns;              // 691200
inline constexpr std::uint64_t kFlagsSize = 2ull * kClassCount;
inline constexpr std::uint64_t kGoldFileSize =
    kGoldHeaderSize + kCoarseSectionSize + kFineSectionSize + kFlagsOffset + kFlagsSize;

// Sections of "ceNSB.dic".
inline constexpr std::uint64_t kSubspaceEigenOffset = 8ull * kComponentCount * kClassCount;  // 8132400
inline constexpr std::uint64_t kSubspaceEigenSize = 1ull * kEigenCount * kComponentCount * kClassCount;
inline constexpr std::uint64_t kSubspaceWeightOffset = kSubspaceEigenOffset + kSubspaceEigenSize;    // 109787400
inline constexpr std::uint64_t kSubspaceExpectedOffset = kSubspaceWeightOffset + 8ull * kEigenCount * kClassCount;  // 115209000
inline constexpr std::uint64_t kSubspaceDivisorOffset = kSubspaceExpectedOffset + 8ull * kEigenCount * kClassCount; // 120630600
inline constexpr std::uint64_t kSubspaceAddendOffset = kSubspaceDivisorOffset + 8ull * kClassCount;                 // 120684816
inline constexpr std::uint64_t kSubspaceFileSize = kSubspaceAddendOffset + 8ull * kClassCount;                      // 120739032

// "ceCharTbl.dat".
inline constexpr std::uint64_t kCharRecordSize = 5;
inline constexpr std::uint64_t kCharTableSize = 4 + kCharRecordSize * kClassCount;  // 33889

// Folder prefix: 515 characters and the terminator.
inline constexpr int kFolderCapacity = 516;

// Bins of the coarse search's distance histograms.
inline constexpr int kHistogramBins = 4000;

// One class in the ranked lists.
struct RankedClass {
  std::int32_t cls;
  std::int64_t distance;
};

// Work buffers of one classification.
struct ClassifyWork {
  CharGrid grid;
  CharFeatureWork feature;
  std::uint8_t projected[kComponentCount];
  std::uint32_t query[kCoarseWords];
  std::uint32_t coarseSum[kClassCount];
  bool considered[kClassCount];
  int histogram[kHistogramBins];
  std::int32_t candidates[kMaxCandidates];
  RankedClass fineList[kMaxCandidates];
  RankedClass subspaceList[kRankListSize];
  RankedClass combinedList[kRankListSize];
};

// The tag of the check that ceNSB.dic's doubles are all finite among the
// seal verdicts (platform/base/seal_verdicts.h).
inline constexpr std::uint32_t kSubspaceValuesCheck = 0x4e'46'45'43;  // "CEFN"

struct CeDictionary {
  bool open = false;
  AllocArray<std::uint32_t> coarse;            // C x 15 packed prototype words
  // "brevik10gold_ce.lin", mapped whole; the fine means, weights and
  // constants and the flags lie in the mapping.
  MappedFile goldMapping;
  std::span<const std::int16_t> fineMean;      // C x 150, quarter units
  std::span<const std::int16_t> fineWeight;    // C x 150
  std::span<const std::int32_t> fineConstant;  // C
  // "ceNSB.dic", mapped whole; the doubles and the eigenvectors below lie in
  // the mapping.
  MappedFile subspaceMapping;
  std::span<const double> subspaceMean;        // C x 150
  const std::int8_t* eigenvectors = nullptr;   // C x 100 x 150 i8
  // Block seals of "ceNSB.dic" from the set's version file (none when the
  // file is unsealed) and what is known of each block: kBlockUnchecked,
  // kBlockSound or kBlockDiffers. The eigenvectors are checked block by
  // block when a classification first reads them.
  std::uint32_t subspaceBlockSize = 0;
  std::vector<std::uint32_t> subspaceBlockCrc;
  std::vector<std::uint8_t> subspaceBlockState;
  std::span<const double> termWeight;          // C x 100
  std::span<const double> expectedProjection;  // C x 100
  std::span<const double> divisor;             // C
  std::span<const double> addend;              // C
  std::span<const std::uint16_t> flags;        // C
  AllocArray<std::uint16_t> recordCode;        // C: first two record bytes as high, low
  AllocArray<std::uint16_t> listCode;          // C
  AllocArray<float> projection;                // 574 x 150: component m of feature i at [i * 150 + m]
  AllocArray<float> projectionOffset;          // 150
  AllocArray<float> projectionScale;           // 150
  AllocArray<ClassifyWork> work;               // one
};

// The process-wide dictionary and folder prefix of the exports.
CeDictionary& ceDictionary();
char* ceFolder();

// Packs one coarse pair: stored bytes h (feature 2k), l (feature 2k + 1),
// weight bytes w0 (feature 2k + 1), w1 (feature 2k).
std::uint32_t packCoarsePair(std::uint8_t h, std::uint8_t l, std::uint8_t w0, std::uint8_t w1);

// packCoarsePair from two tables of the 256 byte values, made once for a
// dictionary's many words.
class CoarsePacker {
 public:
  CoarsePacker();
  std::uint32_t pack(std::uint8_t h, std::uint8_t l, std::uint8_t w0, std::uint8_t w1) const {
    return std::uint32_t{level_[l]} | std::uint32_t{weight_[w0]} << 6 | std::uint32_t{level_[h]} << 10 |
           std::uint32_t{weight_[w1]} << 16;
  }

 private:
  std::array<std::uint8_t, 256> level_{};   // 32 + the coarse level
  std::array<std::uint8_t, 256> weight_{};  // the weight on its 1..15 scale
};

// Loads the three files from `folder` (a plain prefix) into `dic`, which
// must be empty. Each file must have exactly its layout's size, the gold
// file's section offsets must be those of the layout, and every stored
// floating-point number must be finite. When the folder holds the set's
// version file (platform/base/set_manifest.h), a file it seals must match
// its seal: the gold file and the character table by their whole bytes,
// "ceNSB.dic" (mapped, 120 MB) by its size at open and by the block seals
// of a class's values when a classification first reads them
// (checkSubspaceClass).
// Returns kCeOk, kCeCannotOpen, kCeBadFile or kCeOutOfMemory; on failure
// `dic` may hold part of the tables (the caller releases them) and
// `failedFile` (when given) is the path of the file at fault.
std::int16_t loadCeDictionary(const std::string& folder, CeDictionary& dic, std::string* failedFile = nullptr);

// Checks the blocks of "ceNSB.dic" that hold class `cls`'s values against
// their seals (each block once). kCeOk, or kCeBadFile when a block differs.
std::int16_t checkSubspaceClass(CeDictionary& dic, int cls);

inline constexpr std::uint8_t kBlockUnchecked = 0;
inline constexpr std::uint8_t kBlockSound = 1;
inline constexpr std::uint8_t kBlockDiffers = 2;

}  // namespace quvel::wendrill
