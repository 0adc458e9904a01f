/*
 * Tests the manifest that lists a set's values and file seals: its text form, its refusal of any
 * altered text, and its use on disk. The disk test seals a file, writes the manifest into the
 * folder, reads it back and finds the seal by the file's path.
 */
#include "platform/base/set_manifest.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/base/private_temp_folder.h"

namespace fs = std::filesystem;
using namespace quvel;

namespace {

// A view, not a copy: with a temporary string it is valid only until the end of the full
// expression.
std::span<const std::uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

SetManifest sample() {
  SetManifest m;
  m.setValue("format", "2");
  m.setValue("feature-version", "7");
  m.setSeal({"a.lin", 12, 0x1234abcdu, 0, {}});
  // Five bytes in blocks of two make three blocks (2, 2 and 1), hence three block values. The seal
  // above has block size 0 and none.
  m.setSeal({"big.dic", 5, 0x01020304u, 2, {1, 2, 3}});
  return m;
}

TEST(SetManifestTest, TextRoundTrips) {
  const std::string text = setManifestText(sample());
  SetManifest back;
  ASSERT_EQ(parseSetManifest(bytesOf(text), back), ManifestStatus::kOk);
  ASSERT_NE(back.value("feature-version"), nullptr);
  EXPECT_EQ(*back.value("feature-version"), "7");
  ASSERT_NE(back.seal("a.lin"), nullptr);
  EXPECT_EQ(back.seal("a.lin")->size, 12u);
  EXPECT_EQ(back.seal("a.lin")->crc, 0x1234abcdu);
  ASSERT_NE(back.seal("big.dic"), nullptr);
  EXPECT_EQ(back.seal("big.dic")->blockSize, 2u);
  EXPECT_EQ(back.seal("big.dic")->blocks, (std::vector<std::uint32_t>{1, 2, 3}));
  EXPECT_EQ(back.seal("other"), nullptr);
}

// Any change of the text, bytes after the checksum line included, makes it bad.
TEST(SetManifestTest, RefusesAnyChangedOrExtendedText) {
  const std::string text = setManifestText(sample());
  SetManifest m;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string changed = text;
    // The flip can leave well-formed text, such as a 2 turned into a 3, so syntax checks alone
    // would not be enough.
    changed[i] = static_cast<char>(changed[i] ^ 0x01);
    EXPECT_EQ(parseSetManifest(bytesOf(changed), m), ManifestStatus::kBad) << "byte " << i;
  }
  EXPECT_EQ(parseSetManifest(bytesOf(text + "x\n"), m), ManifestStatus::kBad);
  EXPECT_EQ(parseSetManifest(bytesOf(text + "\n"), m), ManifestStatus::kBad);
  // Even the loss of the last character alone makes the text bad.
  EXPECT_EQ(parseSetManifest(bytesOf(text.substr(0, text.size() - 1)), m), ManifestStatus::kBad);
  EXPECT_EQ(parseSetManifest(bytesOf(""), m), ManifestStatus::kBad);
}

TEST(SetManifestTest, SealsFilesFromDiskAndFindsThemByPath) {
  const quvel::PrivateTempFolder folder("set_manifest_test_");
  const fs::path& dir = folder.path();
  std::ofstream(dir / "x.bin", std::ios::binary) << "hello";
  SetManifest m;
  m.setValue("format", "2");
  const auto seal = sealOfFile((dir / "x.bin").string());
  ASSERT_TRUE(seal.has_value());
  EXPECT_EQ(seal->size, 5u);
  EXPECT_EQ(seal->crc, crc32Of(bytesOf("hello")));
  m.setSeal(*seal);
  ASSERT_TRUE(writeSetManifest(dir.string(), m));
  SetManifest read;
  ASSERT_EQ(readSetManifest(dir.string(), read), ManifestStatus::kOk);
  const FileSeal* found = read.sealOfPath((dir / "x.bin").string());
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(checkSeal(found, 5, crc32Of(bytesOf("hello"))), SealCheck::kMatches);
  // Same length as "hello", so only the checksum can tell the two apart.
  EXPECT_EQ(checkSeal(found, 5, crc32Of(bytesOf("hellp"))), SealCheck::kDiffers);
  // The file name matches but the folder does not, so no seal may be found.
  EXPECT_EQ(read.sealOfPath("/elsewhere/x.bin"), nullptr);
  EXPECT_EQ(readSetManifest((dir / "none").string(), read), ManifestStatus::kMissing);
}

}  // namespace
