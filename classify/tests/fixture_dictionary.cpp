/*
 * Builds synthetic classifier dictionaries and writes them to disk. Described classes and a
 * projection are first gathered in one in-memory DictionaryImage, which the image writers then
 * turn into files. The coarse, fine and subspace values of a class all derive from the same mean,
 * so the stages agree on where that class lies. A folder object owns the temporary location and
 * deletes it on destruction.
 */
#include "classify/tests/fixture_dictionary.h"

#include <cstdlib>
#include <stdexcept>

#include "classify/ce_dictionary.h"
#include "classify/dictionary_image.h"

namespace quvel::wendrill::testing {

namespace {

constexpr std::uint8_t kCoarseWeightByte = 32;
// Subspace term of the fixtures: the first eigenvector is component 0.
constexpr std::int8_t kEigenUnit = 127;
constexpr double kEigenWeight = 1e-4;

DictionaryImage fixtureImage(const FixtureProjection& projection, const std::vector<FixtureClass>& classes) {
  DictionaryImage image;
  image.projection.matrix = projection.matrix;
  image.projection.offset = projection.offset;
  image.projection.scale = projection.scale;
  for (const FixtureClass& c : classes) {
    // at() throws for an index outside the image, negative ones included, since the cast makes
    // them huge. A repeated index overwrites the earlier class.
    ClassImage& out = image.classes.at(static_cast<std::size_t>(c.index));
    out.code = c.code;
    out.flags = c.flags;
    // Means must stay at or below 127 here: 127 is stored as 255, while 128 would wrap to 0.
    for (int j = 0; j < 2 * kCoarseWords; ++j) {
      // Stored as value + 128.
      out.coarse[j] = static_cast<std::uint8_t>(c.mean[j] + 128);
      out.coarseWeight[j] = kCoarseWeightByte;
    }
    for (int m = 0; m < kComponentCount; ++m) {
      out.fineMean[m] = static_cast<std::int16_t>(4 * c.mean[m]);
      out.fineWeight[m] = 1;
    }
    out.fineConstant = c.fineConstant;
    auto s = std::make_unique<SubspaceClassImage>();
    for (int m = 0; m < kComponentCount; ++m) s->mean[m] = c.mean[m];
    s->eigenvectors[0] = kEigenUnit;
    s->termWeight[0] = kEigenWeight;
    // Projection of the class mean itself, so a sample equal to the mean does not deviate along
    // this eigenvector; a mean[0] of 127 gives 127 * 127 = 16129.
    s->expectedProjection[0] = double(kEigenUnit) * c.mean[0];
    s->divisor = 1.0;
    s->addend = c.subspaceAddend;
    out.subspace = std::move(s);
  }
  return image;
}

}  // namespace

std::vector<float> FixtureProjection::usedMatrix() const {
  std::vector<float> used(std::size_t(kFeatureCount) * kComponentCount);
  for (int i = 0; i < kFeatureCount; ++i)
    for (int m = 0; m < kComponentCount; ++m) used[std::size_t(i) * kComponentCount + m] = matrix[std::size_t(i) * kMatrixColumns + m];
  return used;
}

FixtureProjection selectionProjection() {
  FixtureProjection p;
  p.matrix.assign(std::size_t(kFeatureCount) * kMatrixColumns, 0.0f);
  p.offset.assign(kMatrixColumns, 0.0f);
  p.scale.assign(kMatrixColumns, 1.0f);
  for (int m = 0; m < kComponentCount; ++m) {
    // Multiplying before dividing spreads the components over the feature range: m = 3 takes row
    // 1722 / 150 = 11, m = 149 takes row 570.
    p.matrix[std::size_t(m * kFeatureCount / kComponentCount) * kMatrixColumns + m] = 1.0f;
    // p = trunc((f - 32) * 4 / 4 + 63) = f + 31
    p.offset[m] = -32.0f;
    p.scale[m] = 4.0f;
  }
  return p;
}

FixtureFiles fixtureFiles(const std::filesystem::path& folder) {
  return {folder / kGoldFileName, folder / kSubspaceFileName, folder / kCharTableFileName};
}

void writeCharTable(const std::filesystem::path& path, std::int32_t count, const std::vector<FixtureClass>& classes) {
  writeCharTableImage(path, count, fixtureImage(selectionProjection(), classes));
}

void writeFixtureDictionary(const std::filesystem::path& folder, const FixtureProjection& projection,
                            const std::vector<FixtureClass>& classes) {
  writeDictionaryImage(folder, fixtureImage(projection, classes));
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wendrill-XXXXXX").string();
  // mkdtemp replaces the X characters inside pattern itself, so the string holds the real name
  // afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // With an error_code a failed removal is ignored instead of throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace quvel::wendrill::testing
