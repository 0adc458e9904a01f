// Fuzz driver of the fine dictionary parser (parseFineDictionary). The input
// is a whole "brevik10purple.lin", and is read again as its class index
// (checkFineDictionaryIndex, for the shape and dictionary seal its header
// names), and as the means' levels file (checkFineMeanLevels, against
// means of zeros of the shape its header names). An accepted dictionary
// must keep what the fine classification relies on: arrays of the sizes its
// dimensions give, and a class index whose runs lie inside the class array
// and hold one code; accepted levels rows of the stride, levels within the
// limit and zero tails.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/alloc/alloc_array.h"
#include "platform/base/byte_order.h"
#include "recog_jpn/fine_dictionary.h"
#include "recog_jpn/fine_dictionary_index.h"
#include "recog_jpn/fine_mean_levels_file.h"
#include "recog_jpn/kestrun.h"

namespace {

using namespace quvel::kestrun;
using quvel::fuzz::fuzzCheck;

// Class runs inside the classes, each of one code.
void checkCodeIndex(std::span<const FineClass> classes, std::span<const ClassCodeEntry> index) {
  fuzzCheck(index.size() == 65536, "class index size");
  for (std::size_t code = 0; code < index.size(); ++code) {
    const ClassCodeEntry& e = index[code];
    if (e.count == 0) continue;
    fuzzCheck(e.first < classes.size() && e.count <= classes.size() - e.first, "class run outside the classes");
    fuzzCheck(classes[e.first].code == code && classes[e.first + e.count - 1].code == code,
              "class run of another code");
  }
}

// The class index, used in place, holds arrays of the sizes its shape gives.
void checkIndexBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kFineDictionaryIndexHeaderBytes) return;
  // Bytes that lie on a record boundary, as a mapping does.
  quvel::alloc::AllocArray<std::uint8_t> aligned;
  if (!aligned.allocate(bytes.size())) return;
  std::copy(bytes.begin(), bytes.end(), aligned.begin());
  const std::uint8_t* h = aligned.data();
  const FineIndexShape shape{quvel::readLe32(h + 12), static_cast<std::int16_t>(quvel::readLe16(h + 16)),
                             static_cast<std::int16_t>(quvel::readLe16(h + 18)),
                             static_cast<std::int16_t>(quvel::readLe16(h + 20))};
  const quvel::FileSeal seal{"brevik10purple.lin", quvel::readLe64(h + 24), quvel::readLe32(h + 32), 0, {}};
  std::span<const FineClass> classes;
  std::span<const float> means;
  std::span<const ClassCodeEntry> index;
  if (!checkFineDictionaryIndex(aligned.span(), shape, seal, classes, means, index)) {
    fuzzCheck(classes.empty() && means.empty() && index.empty(), "refused class index kept");
    return;
  }
  fuzzCheck(classes.size() == shape.classCount && means.size() == classes.size() * std::size_t(shape.n),
            "class index sizes");
  checkCodeIndex(classes, index);
}

// The levels file, used in place, against means of zeros of its header's
// shape: accepted levels are what the bound kernels rely on.
void checkLevelsBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kFineMeanLevelsHeaderBytes) return;
  quvel::alloc::AllocArray<std::uint8_t> aligned;
  if (!aligned.allocate(bytes.size())) return;
  std::copy(bytes.begin(), bytes.end(), aligned.begin());
  const std::uint8_t* h = aligned.data();
  const std::size_t classCount = quvel::readLe32(h + 12);
  const std::size_t n = quvel::readLe16(h + 16);
  // Means for no more classes than the bytes could hold rows of.
  if (n == 0 || classCount == 0 || classCount > bytes.size() / 32) return;
  const std::vector<float> means(classCount * n, 0.0f);
  const quvel::FileSeal seal{"brevik10purple.lin", quvel::readLe64(h + 56), quvel::readLe32(h + 64), 0, {}};
  FineMeanLevels levels;
  if (!checkFineMeanLevels(aligned.span(), means, n, classCount, seal, levels)) {
    fuzzCheck(!levels.usable(), "refused levels kept");
    return;
  }
  fuzzCheck(levels.stride >= n && levels.stride <= kMaxFineMeanLevelStride &&
                levels.levels.size() == classCount * levels.stride && levels.madeFrom(means, classCount),
            "levels sizes");
  for (std::size_t c = 0; c < classCount; ++c)
    for (std::size_t k = 0; k < levels.stride; ++k) {
      const std::int16_t v = levels.row(c)[k];
      fuzzCheck(v >= -kFineMeanLevelLimit && v <= kFineMeanLevelLimit && (k < n || v == 0), "levels out of range");
    }
}

void checkAccepted(const FineDictionary& f) {
  const std::size_t n = static_cast<std::size_t>(f.n);
  fuzzCheck(f.m + f.d <= kRawFineFeatureLength, "projection reads past the raw feature");
  fuzzCheck(f.projection.size() == n * static_cast<std::size_t>(f.d), "projection size");
  fuzzCheck(f.means.size() == f.classCount() * n, "mean array size");
  fuzzCheck(f.reachedClasses.size() == f.classCount(), "class mark array size");
  checkCodeIndex(f.classes, f.classCodeIndex);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::array<std::uint8_t, 65536> width;
  static std::array<std::uint8_t, 65536> height;
  FineDictionary fine;
  const std::int16_t status = parseFineDictionary(std::span(data, size), fine, SizeRateTables{width, height});
  if (status == kRcgOk) {
    checkAccepted(fine);
  } else {
    fuzzCheck(fine.classes.empty() && fine.projection.empty() && fine.work0.empty(), "refused dictionary kept tables");
  }
  checkIndexBytes(std::span(data, size));
  checkLevelsBytes(std::span(data, size));
  return 0;
}
