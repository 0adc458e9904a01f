/*
 * Writes compound files into a temporary folder and checks what comes back, through the public
 * calls alone. Good files are made with writeFile or replaceStreams and then opened afresh with a
 * CompoundReader, so the bytes compared come from disk. Refused files are made byte by byte, and
 * their contents are compared again after the failed call, because a false result alone would not
 * show that the file was left as it was.
 */
#include "platform/compound/compound_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/base/private_temp_folder.h"

namespace quvel::compound {
namespace {

namespace fs = std::filesystem;

// dir_ is initialised from folder_, so folder_ must stay declared before it. Each test gets its
// own fixture object and with it a new folder.
class CompoundFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.ok()); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  static std::vector<std::uint8_t> fileBytes(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void writeBytes(const std::string& p, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  }
  quvel::PrivateTempFolder folder_{"compound-"};
  fs::path dir_ = folder_.path();
};

// The sum wraps at 256: pattern(3, 250) gives 250, 1, 8. Different seeds give different first
// bytes, so streams that were mixed up would show.
std::vector<std::uint8_t> pattern(std::size_t n, std::uint8_t seed) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(seed + i * 7);
  return v;
}

TEST_F(CompoundFileTest, WrittenStreamsReadBackWithTheirBytesEmptyOnesIncluded) {
  // A small stream lives in the short-sector area, a large one in full
  // sectors: both must come back byte for byte, as must an empty one.
  const std::string p = path("a.upt");
  // The first stream has 2 + 3 * 536 = 1610 bytes, below the format's usual 4096-byte limit for
  // short sectors; 70000 is well above it.
  const StreamMap streams = {{"quv100 Image", pattern(2 + 3 * 536, 1)},
                             {"quv100 RcgInfo", {}},
                             {"big", pattern(70000, 9)}};
  ASSERT_TRUE(writeFile(p, streams));
  EXPECT_EQ(examine(p), FileKind::Compound);
  CompoundReader r;
  ASSERT_TRUE(r.open(p));
  EXPECT_EQ(r.streamNames().size(), 3u);
  for (const auto& [name, bytes] : streams) {
    auto back = r.readStream(name, 1 << 20);
    ASSERT_TRUE(back) << name;
    EXPECT_EQ(*back, bytes) << name;
  }
  // One byte less than the stream's 70000, so this probes the edge of the cap.
  EXPECT_FALSE(r.readStream("big", 69999)) << "a stream over the cap is refused";
  EXPECT_FALSE(r.readStream("missing", 1 << 20));
  EXPECT_FALSE(r.hasStream("missing"));
}

TEST_F(CompoundFileTest, ReplacingAStreamKeepsTheOthers) {
  const std::string p = path("b.upt");
  ASSERT_TRUE(writeFile(p, {{"keep", pattern(5000, 3)}, {"swap", pattern(10, 4)}}));
  ASSERT_TRUE(replaceStreams(p, {{"swap", pattern(600, 5)}, {"new", {1, 2}}}));
  CompoundReader r;
  ASSERT_TRUE(r.open(p));
  EXPECT_EQ(*r.readStream("keep", 1 << 20), pattern(5000, 3));
  EXPECT_EQ(*r.readStream("swap", 1 << 20), pattern(600, 5));
  EXPECT_EQ(*r.readStream("new", 1 << 20), (std::vector<std::uint8_t>{1, 2}));
}

TEST_F(CompoundFileTest, FilesThatAreNotSoundCompoundFilesAreRefusedAndLeftAlone) {
  EXPECT_EQ(examine(path("none")), FileKind::Missing);
  EXPECT_EQ(examine(dir_.string()), FileKind::Unreadable);

  const std::string flat = path("flat");
  // Three bytes are fewer than the eight of the signature, so a short file must count as not
  // compound rather than unreadable.
  writeBytes(flat, {'u', 's', 'r'});
  EXPECT_EQ(examine(flat), FileKind::NotCompound);
  CompoundReader r;
  EXPECT_FALSE(r.open(flat));
  EXPECT_FALSE(replaceStreams(flat, {{"x", {1}}}));
  EXPECT_EQ(fileBytes(flat), (std::vector<std::uint8_t>{'u', 's', 'r'}));

  // The signature followed by rubbish: examined as compound, not opened.
  const std::string damaged = path("damaged");
  std::vector<std::uint8_t> bytes = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  bytes.resize(1024, 0xFF);
  writeBytes(damaged, bytes);
  EXPECT_EQ(examine(damaged), FileKind::Compound);
  EXPECT_FALSE(r.open(damaged));
  EXPECT_FALSE(replaceStreams(damaged, {{"x", {1}}}));
  EXPECT_EQ(fileBytes(damaged), bytes);
}

TEST_F(CompoundFileTest, AFolderThatTakesNoFileLeavesNothingBehind) {
  EXPECT_FALSE(writeFile(path("no-such-folder/a.upt"), {{"s", {1}}}));
  EXPECT_FALSE(fs::exists(path("no-such-folder")));
}

}  // namespace
}  // namespace quvel::compound
