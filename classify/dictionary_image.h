#pragma once
// The classifier's three dictionary files as values, and their writer.
//
// A dictionary image holds every stored field of every class; the writer
// lays them out in the files' fixed sections. Both the test fixtures and the
// dictionary builder write through it, so the layouts exist once.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "classify/ce_types.h"

namespace quvel::wendrill {

// Flag word of a slot that holds no class: left out for either direction.
inline constexpr std::uint16_t kPaddingFlags = 3;

// One class's record in "ceNSB.dic".
struct SubspaceClassImage {
  std::array<double, kComponentCount> mean{};
  std::vector<std::int8_t> eigenvectors = std::vector<std::int8_t>(std::size_t(kEigenCount) * kComponentCount);
  std::array<double, kEigenCount> termWeight{};
  std::array<double, kEigenCount> expectedProjection{};
  double divisor = 1.0;
  double addend = 0.0;
};

struct ClassImage {
  std::uint16_t code = 0;                // record bytes (high, low) and the u16 list code
  std::uint16_t flags = kPaddingFlags;   // bit 1: not for horizontal text, bit 0: not for vertical
  // Coarse features 0..29 as stored (value + 128), and the weight bytes in
  // file order: per pair k the weight of feature 2k + 1, then of 2k.
  std::array<std::uint8_t, 2 * kCoarseWords> coarse{};
  std::array<std::uint8_t, 2 * kCoarseWords> coarseWeight{};
  std::array<std::int16_t, kComponentCount> fineMean{};
  std::array<std::int16_t, kComponentCount> fineWeight{};
  std::int32_t fineConstant = 0;
  // Null leaves the class's bytes of "ceNSB.dic" zero (the file is sparse).
  std::unique_ptr<SubspaceClassImage> subspace;
};

// Projection as stored: 574 rows of 300 f32, 300 offsets, 300 scales.
struct ProjectionImage {
  std::vector<float> matrix = std::vector<float>(std::size_t(kFeatureCount) * 300);
  std::vector<float> offset = std::vector<float>(300);
  std::vector<float> scale = std::vector<float>(300, 1.0f);
};

struct DictionaryImage {
  ProjectionImage projection;
  std::vector<ClassImage> classes = std::vector<ClassImage>(kClassCount);
};

// Writes "brevik10gold_ce.lin", "ceNSB.dic" and "ceCharTbl.dat" into
// `folder`. Each file is written under a temporary name in the folder and
// renamed over the old one, so a reader (the classifier maps "ceNSB.dic")
// never sees half a file. Throws std::runtime_error on a write failure or
// an image whose sizes do not match the layouts.
void writeDictionaryImage(const std::filesystem::path& folder, const DictionaryImage& image);

// "ceCharTbl.dat" alone, with the given count word, written in place.
void writeCharTableImage(const std::filesystem::path& path, std::int32_t count, const DictionaryImage& image);

}  // namespace quvel::wendrill
