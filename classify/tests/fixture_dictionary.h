#pragma once
// Writes the classifier's three dictionary files from their layouts, for
// tests and benchmarks. The class count is fixed, so the files have their
// full size: classes not described are padding (flag word 3, code 0), and
// "ceNSB.dic" is written sparse, only the described classes' bytes.

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "classify/ce_types.h"

namespace quvel::wendrill::testing {

struct FixtureClass {
  int index = 0;                 // 0 .. 6776
  std::uint16_t code = 0;        // record bytes (high, low) and the u16 list code
  std::array<std::uint8_t, kComponentCount> mean{};  // class mean of the projected features
  std::uint16_t flags = 0;       // bit 1: not for horizontal text, bit 0: not for vertical
  std::int32_t fineConstant = 0;
  double subspaceAddend = 0;
};

// Projection as stored: 574 rows of 300 f32, 300 offsets, 300 scales.
struct FixtureProjection {
  std::vector<float> matrix;
  std::vector<float> offset;
  std::vector<float> scale;
  // The used part as the classifier keeps it: 574 rows of 150.
  std::vector<float> usedMatrix() const;
};

// Component m is feature (m * 574) / 150 plus 31, so p stays an integer.
FixtureProjection selectionProjection();

struct FixtureFiles {
  std::filesystem::path gold, subspace, charTable;
};
FixtureFiles fixtureFiles(const std::filesystem::path& folder);

// Writes all three files into `folder`.
void writeFixtureDictionary(const std::filesystem::path& folder, const FixtureProjection& projection,
                            const std::vector<FixtureClass>& classes);
// "ceCharTbl.dat" alone, with the given count word.
void writeCharTable(const std::filesystem::path& path, std::int32_t count, const std::vector<FixtureClass>& classes);

// A private temporary folder (ending in "/"), removed with its contents.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  // The folder as the prefix text the library expects.
  std::string prefix() const { return path_.string() + "/"; }

 private:
  std::filesystem::path path_;
};

}  // namespace quvel::wendrill::testing
