#pragma once
// The input of the classifier dictionary driver, shared with its seeds. The
// classifier's three files are tens of megabytes of fixed sections whose
// contents the loader copies without judging them; what it decides on is
// where the sections lie (the gold file's header), the files' sizes and the
// character table's count. The input holds exactly those, and the driver
// makes the files from it: each file is its stated size, starts with the
// bytes the input gives for it and is zero (a hole) after them.
//
// Input, little-endian:
//   0  u32  size of "brevik10gold_ce.lin"
//   4  u32  size of "ceNSB.dic"
//   8  u32  size of "ceCharTbl.dat"
//   12      16 bytes: the start of "brevik10gold_ce.lin" (u32 P, u32 Q,
//           4 unused bytes, u32 R)
//   28      the rest: the start of "ceCharTbl.dat" (i32 class count, then
//           class records)
// A shorter input leaves the missing values 0. Sizes above
// kClassifierMaxFileSize count as that size.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quvel::fuzz {

inline constexpr std::size_t kClassifierSizesOffset = 0;
inline constexpr std::size_t kClassifierGoldHeadOffset = 12;
inline constexpr std::size_t kClassifierGoldHeadSize = 16;
inline constexpr std::size_t kClassifierCharTableOffset = kClassifierGoldHeadOffset + kClassifierGoldHeadSize;
inline constexpr std::uint64_t kClassifierMaxFileSize = 256ull << 20;

struct ClassifierInput {
  std::uint64_t goldSize = 0;
  std::uint64_t subspaceSize = 0;
  std::uint64_t charTableSize = 0;
  std::vector<std::uint8_t> goldHead;
  std::vector<std::uint8_t> charTableHead;
};

ClassifierInput decodeClassifierInput(std::span<const std::uint8_t> input);
std::vector<std::uint8_t> encodeClassifierInput(const ClassifierInput& files);

}  // namespace quvel::fuzz
