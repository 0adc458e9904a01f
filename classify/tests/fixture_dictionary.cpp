#include "classify/tests/fixture_dictionary.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "classify/ce_dictionary.h"
#include "platform/base/byte_order.h"

namespace quvel::wendrill::testing {

namespace {

constexpr std::uint16_t kPaddingFlags = 3;
constexpr std::uint8_t kCoarseWeightByte = 32;
// Subspace term of the fixtures: the first eigenvector is component 0.
constexpr std::int8_t kEigenUnit = 127;
constexpr double kEigenWeight = 1e-4;

void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<const FixtureClass*> byIndex(const std::vector<FixtureClass>& classes) {
  std::vector<const FixtureClass*> at(kClassCount, nullptr);
  for (const auto& c : classes) at.at(static_cast<std::size_t>(c.index)) = &c;
  return at;
}

void writeGold(const std::filesystem::path& path, const FixtureProjection& projection, const std::vector<FixtureClass>& classes) {
  const auto at = byIndex(classes);
  const std::uint32_t p = kGoldHeaderSize;
  const std::uint32_t q = p + kCoarseSectionSize;
  const std::uint32_t r = q + kFineSectionSize;
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  w.u32(p);
  w.u32(q);
  w.u32(0);
  w.u32(r);
  for (const FixtureClass* c : at)
    for (int k = 0; k < kCoarseWords; ++k) {
      // High byte feature 2k, low byte 2k + 1, each stored as value + 128.
      if (c) w.u16(static_cast<std::uint16_t>((c->mean[2 * k] + 128) << 8 | (c->mean[2 * k + 1] + 128)));
      else w.u16(0);
    }
  for (const FixtureClass* c : at)
    for (int k = 0; k < kCoarseWords; ++k) {
      w.u8(c ? kCoarseWeightByte : 0);
      w.u8(c ? kCoarseWeightByte : 0);
    }
  for (const FixtureClass* c : at)
    for (int m = 0; m < kComponentCount; ++m) w.i16(c ? static_cast<std::int16_t>(4 * c->mean[m]) : 0);
  for (const FixtureClass* c : at)
    for (int m = 0; m < kComponentCount; ++m) w.i16(c ? 1 : 0);
  for (const FixtureClass* c : at) w.i32(c ? c->fineConstant : 0);
  for (float v : projection.matrix) w.f32(v);
  for (float v : projection.offset) w.f32(v);
  for (float v : projection.scale) w.f32(v);
  for (const FixtureClass* c : at) w.u16(c ? c->flags : kPaddingFlags);
  writeFile(path, out);
}

void putAt(int fd, std::uint64_t offset, const std::vector<std::uint8_t>& bytes) {
  if (::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) != static_cast<ssize_t>(bytes.size()))
    throw std::runtime_error("pwrite failed");
}

void writeSubspace(const std::filesystem::path& path, const std::vector<FixtureClass>& classes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot create " + path.string());
  if (::ftruncate(fd, static_cast<off_t>(kSubspaceFileSize)) != 0) throw std::runtime_error("ftruncate failed");
  for (const auto& c : classes) {
    const std::uint64_t i = static_cast<std::uint64_t>(c.index);
    std::vector<std::uint8_t> b;
    ByteWriter w(b);
    for (int m = 0; m < kComponentCount; ++m) w.f64(c.mean[m]);
    putAt(fd, i * kComponentCount * 8, b);

    b.clear();
    for (int e = 0; e < kEigenCount; ++e)
      for (int m = 0; m < kComponentCount; ++m) w.i8(e == 0 && m == 0 ? kEigenUnit : 0);
    putAt(fd, kSubspaceEigenOffset + i * kEigenCount * kComponentCount, b);

    b.clear();
    for (int e = 0; e < kEigenCount; ++e) w.f64(e == 0 ? kEigenWeight : 0.0);
    putAt(fd, kSubspaceWeightOffset + i * kEigenCount * 8, b);

    b.clear();
    for (int e = 0; e < kEigenCount; ++e) w.f64(e == 0 ? double(kEigenUnit) * c.mean[0] : 0.0);
    putAt(fd, kSubspaceExpectedOffset + i * kEigenCount * 8, b);

    b.clear();
    w.f64(1.0);
    putAt(fd, kSubspaceDivisorOffset + i * 8, b);
    b.clear();
    w.f64(c.subspaceAddend);
    putAt(fd, kSubspaceAddendOffset + i * 8, b);
  }
  ::close(fd);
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
  const auto at = byIndex(classes);
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  w.i32(count);
  for (const FixtureClass* c : at) {
    const std::uint16_t code = c ? c->code : 0;
    w.u8(static_cast<std::uint8_t>(code >> 8));
    w.u8(static_cast<std::uint8_t>(code));
    w.u8(0);
    w.u16(code);
  }
  writeFile(path, out);
}

void writeFixtureDictionary(const std::filesystem::path& folder, const FixtureProjection& projection,
                            const std::vector<FixtureClass>& classes) {
  const FixtureFiles f = fixtureFiles(folder);
  writeGold(f.gold, projection, classes);
  writeSubspace(f.subspace, classes);
  writeCharTable(f.charTable, kClassCount, classes);
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wendrill-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace quvel::wendrill::testing
