// The levels file of the fine dictionary: its writer and its checks.

#include "recog_jpn/fine_mean_levels_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/base/byte_order.h"
#include "recog_jpn/fine_dictionary_index.h"

namespace quvel::kestrun {

namespace {

constexpr char kMagic[8] = {'P', 'r', 'p', 'L', 'e', 'v', 'I', 'x'};
constexpr std::size_t kVersionAt = 8;
constexpr std::size_t kClassCountAt = 12;
constexpr std::size_t kLengthAt = 16;
constexpr std::size_t kStrideAt = 18;
constexpr std::size_t kLowAt = 24;
constexpr std::size_t kHighAt = 32;
constexpr std::size_t kCentreAt = 40;
constexpr std::size_t kStepAt = 48;
constexpr std::size_t kDictionarySizeAt = 56;
constexpr std::size_t kDictionaryCrcAt = 64;
// Classes whose levels are made again at every open and compared: they
// tie the file to the means it is used with.
constexpr std::size_t kSampledClasses = 32;

// The stored levels are the in-memory ones on a little-endian host.
constexpr bool kInPlace = std::endian::native == std::endian::little;

// The bits pass through a 64-bit integer, so a value comes back exactly as it was written.
// checkFineMeanLevels relies on that: it compares centre and step for equality.
double readDouble(const std::uint8_t* p) { return std::bit_cast<double>(readLe64(p)); }
void writeDouble(std::uint8_t* p, double v) { writeLe64(p, std::bit_cast<std::uint64_t>(v)); }

// The rounding must stay the one buildFineMeanLevels uses, or rows would be read at the wrong
// places. For n = 456, (456 + 15) / 16 is 29 and the stride 464; a multiple of 16 stays as it is.
std::size_t strideOf(std::size_t n) { return (n + kFineMeanLevelBlock - 1) / kFineMeanLevelBlock * kFineMeanLevelBlock; }

// Every level within the limit and every row's tail past the length 0.
bool levelsSound(const FineMeanLevels& levels) {
  std::uint32_t outside = 0;
  for (const std::int16_t v : levels.levels)
    outside |= static_cast<std::uint32_t>(v < -kFineMeanLevelLimit || v > kFineMeanLevelLimit);
  if (outside != 0) return false;
  // The distance bounds sum the gaps over the whole stride, not the length, and the projection's
  // tail is 0. A tail level of 3 would thus add (3 - 1)^2 = 4 to the class's sum and could pass
  // over a class that belongs in the list.
  for (std::size_t c = 0; c < levels.classCount; ++c) {
    const std::int16_t* row = levels.row(c);
    for (std::size_t k = levels.length; k < levels.stride; ++k)
      if (row[k] != 0) return false;
  }
  return true;
}

// The levels of a spread of classes, the last among them, are those their
// means give.
bool sampleMatches(const FineMeanLevels& levels, std::span<const float> means) {
  // For 100 classes the step is 3 and classes 0, 3, ... 99 are sampled. Below 32 classes the
  // quotient is 0; raising it to 1 samples every class and keeps the loop moving.
  const std::size_t every = std::max<std::size_t>(1, levels.classCount / kSampledClasses);
  std::int16_t made[kMaxFineMeanLevelStride];
  auto matches = [&](std::size_t c) {
    // Reads the length, stride, centre and step out of `levels`, so these must be set before the
    // sample is taken. It also zeroes the tail, so comparing the full stride checks the tails of
    // the sampled rows even when levelsSound is skipped.
    meanLevels(levels, means.data() + c * levels.length, made);
    return std::memcmp(made, levels.row(c), levels.stride * sizeof(std::int16_t)) == 0;
  };
  for (std::size_t c = 0; c < levels.classCount; c += every)
    if (!matches(c)) return false;
  // The loop reaches the last class only when the step happens to land on it. The class count must
  // not be 0 here, or the subtraction would wrap; the caller has refused that.
  return matches(levels.classCount - 1);
}

}  // namespace

bool fineMeanLevelsUsableInPlace() { return kInPlace; }

std::string fineMeanLevelsPath(const std::string& dictionaryPath) {
  return pathBesideDictionary(dictionaryPath, kFineMeanLevelsName);
}

std::vector<std::uint8_t> fineMeanLevelsBytes(const FineMeanLevels& levels, std::uint64_t dictionarySize,
                                              std::uint32_t dictionaryCrc) {
  // The header states only the counts, and the reader works out the file size from them, so levels
  // of another size would give a file that is refused.
  if (!levels.usable() || levels.levels.size() != levels.classCount * levels.stride) return {};
  // The vector starts zeroed, which supplies the header's zero fields at 20 and from 68 on.
  std::vector<std::uint8_t> out(kFineMeanLevelsHeaderBytes + levels.levels.size() * 2);
  std::uint8_t* h = out.data();
  std::memcpy(h, kMagic, sizeof kMagic);
  writeLe32(h + kVersionAt, kFineMeanLevelsVersion);
  writeLe32(h + kClassCountAt, static_cast<std::uint32_t>(levels.classCount));
  writeLe16(h + kLengthAt, static_cast<std::uint16_t>(levels.length));
  writeLe16(h + kStrideAt, static_cast<std::uint16_t>(levels.stride));
  writeDouble(h + kLowAt, levels.low);
  writeDouble(h + kHighAt, levels.high);
  writeDouble(h + kCentreAt, levels.centre);
  writeDouble(h + kStepAt, levels.step);
  writeLe64(h + kDictionarySizeAt, dictionarySize);
  writeLe32(h + kDictionaryCrcAt, dictionaryCrc);
  std::uint8_t* p = h + kFineMeanLevelsHeaderBytes;
  for (const std::int16_t v : levels.levels) {
    // The cast keeps the two's complement bits: -3 becomes 0xFFFD, stored as FD FF.
    writeLe16(p, static_cast<std::uint16_t>(v));
    p += 2;
  }
  return out;
}

bool checkFineMeanLevels(std::span<const std::uint8_t> bytes, std::span<const float> means, std::size_t n,
                         std::size_t classCount, const FileSeal& dictionarySeal, FineMeanLevels& out,
                         ContentCheck content) {
  out = FineMeanLevels{};
  // The limit on n also bounds the stride, as 464 is itself a multiple of 16, so a row fits the
  // fixed buffer of sampleMatches. Dividing the number of means by n avoids a product that could
  // overflow.
  if (!kInPlace || bytes.size() < kFineMeanLevelsHeaderBytes || n == 0 || n > kMaxFineMeanLevelStride ||
      classCount == 0 || means.size() / n < classCount)
    return false;
  const std::uint8_t* h = bytes.data();
  if (std::memcmp(h, kMagic, sizeof kMagic) != 0 || readLe32(h + kVersionAt) != kFineMeanLevelsVersion) return false;
  const std::size_t stride = strideOf(n);
  if (readLe32(h + kClassCountAt) != classCount || readLe16(h + kLengthAt) != n || readLe16(h + kStrideAt) != stride)
    return false;
  if (readLe64(h + kDictionarySizeAt) != dictionarySeal.size || readLe32(h + kDictionaryCrcAt) != dictionarySeal.crc)
    return false;
  // Within bounds of the size, a class count of 32 bits times a stride of
  // at most 464 cannot overflow.
  if (bytes.size() != kFineMeanLevelsHeaderBytes + classCount * stride * 2) return false;
  FineMeanLevels levels;
  levels.low = readDouble(h + kLowAt);
  levels.high = readDouble(h + kHighAt);
  if (!std::isfinite(levels.low) || !std::isfinite(levels.high) || !(levels.low <= levels.high)) return false;
  const FineMeanGrid grid = fineMeanGrid(levels.low, levels.high);
  levels.centre = readDouble(h + kCentreAt);
  levels.step = readDouble(h + kStepAt);
  // Exact comparison holds because the builder got both values from the same function and the same
  // range. A range of -1 to 1 gives centre 0 and step 2 / 2044. A NaN in either field compares
  // unequal and is refused as well.
  if (levels.centre != grid.centre || levels.step != grid.step) return false;
  // The mapping starts on a page: the levels, at 128, are aligned.
  if (reinterpret_cast<std::uintptr_t>(h) % alignof(std::int16_t) != 0) return false;
  levels.length = n;
  levels.stride = stride;
  levels.classCount = classCount;
  levels.levels = {reinterpret_cast<const std::int16_t*>(h + kFineMeanLevelsHeaderBytes), classCount * stride};
  // madeFrom() compares this address, so the levels serve only this very array of means, not an
  // equal copy of it.
  levels.source = means.data();
  if (content == ContentCheck::kMake && !levelsSound(levels)) return false;
  if (!sampleMatches(levels, means)) return false;
  out = std::move(levels);
  return true;
}

}  // namespace quvel::kestrun
