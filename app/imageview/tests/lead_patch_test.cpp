// CLeadPatch: the TIFF orientation reset over crafted directory chains, and
// loading and saving through the imaging control.

#include <gtest/gtest.h>

#include <tiffio.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/imageview/lead_patch.h"
#include "platform/imagectl/tests/legacy_image_files.h"

namespace quvel::app {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Entry {
  std::uint16_t tag;
  std::uint16_t type;
  std::uint32_t count;
  std::uint32_t value;
};

// A directory at `at` of `bytes` (grown as needed) with its entries and
// the offset of the next one.
void putDirectory(Bytes& bytes, std::size_t at, const std::vector<Entry>& entries, std::uint32_t next) {
  bytes.resize(std::max(bytes.size(), at + 2 + entries.size() * 12 + 4));
  imagectl::test::putLe16(bytes, at, static_cast<unsigned>(entries.size()));
  std::size_t e = at + 2;
  for (const Entry& entry : entries) {
    imagectl::test::putLe16(bytes, e, entry.tag);
    imagectl::test::putLe16(bytes, e + 2, entry.type);
    imagectl::test::putLe32(bytes, e + 4, entry.count);
    imagectl::test::putLe32(bytes, e + 8, entry.value);
    e += 12;
  }
  imagectl::test::putLe32(bytes, e, next);
}

Bytes tiffHeader(std::uint32_t firstDirectory) {
  Bytes b = {'I', 'I', 42, 0, 0, 0, 0, 0};
  imagectl::test::putLe32(b, 4, firstDirectory);
  return b;
}

constexpr Entry kWidth{256, 3, 1, 40};
constexpr Entry kOrientation6{274, 3, 1, 6};

TEST(ResetTiffOrientation, FollowsTheChainWithinTheBytesAndChangesOnlyAShortEntry) {
  Bytes shortOrientation = tiffHeader(8);
  putDirectory(shortOrientation, 8, {kWidth, kOrientation6}, 0);
  Bytes inSecondDirectory = tiffHeader(8);
  putDirectory(inSecondDirectory, 8, {kWidth}, 40);
  putDirectory(inSecondDirectory, 40, {kOrientation6}, 0);
  Bytes bigEndian = shortOrientation;
  bigEndian[0] = bigEndian[1] = 'M';
  Bytes longOrientation = tiffHeader(8);
  putDirectory(longOrientation, 8, {{274, 4, 1, 6}}, 0);
  Bytes twoValues = tiffHeader(8);
  putDirectory(twoValues, 8, {{274, 3, 2, 6}}, 0);
  Bytes emptyDirectory = tiffHeader(8);
  putDirectory(emptyDirectory, 8, {}, 0);
  Bytes noOrientation = tiffHeader(8);
  putDirectory(noOrientation, 8, {kWidth}, 0);
  Bytes selfLoop = tiffHeader(8);
  putDirectory(selfLoop, 8, {kWidth}, 8);
  Bytes twoLoop = tiffHeader(8);
  putDirectory(twoLoop, 8, {kWidth}, 40);
  putDirectory(twoLoop, 40, {kWidth}, 8);
  // The orientation entry lies past the first 1024 bytes.
  Bytes farEntry = tiffHeader(1018);
  putDirectory(farEntry, 1018, {kWidth, kOrientation6}, 0);
  Bytes directoryPastTheEnd = tiffHeader(5000);
  Bytes nextPastTheEnd = tiffHeader(8);
  putDirectory(nextPastTheEnd, 8, {kWidth}, 0xFFFFFFF0u);

  const struct {
    const char* name;
    Bytes bytes;
    std::size_t length;  // 0: all of them
    int result;
    std::size_t valueAt;  // where the value 1 is written, 0: nothing changes
  } cases[] = {
      {"7 bytes", shortOrientation, 7, kTiffOrientationTooShort, 0},
      {"big-endian", bigEndian, 0, kTiffOrientationUnexpected, 0},
      {"SHORT orientation 6", shortOrientation, 0, kTiffOrientationChanged, 8 + 2 + 12 + 8},
      {"in the second directory", inSecondDirectory, 0, kTiffOrientationChanged, 40 + 2 + 8},
      {"LONG orientation", longOrientation, 0, kTiffOrientationUnexpected, 0},
      {"two values", twoValues, 0, kTiffOrientationUnexpected, 0},
      {"empty directory", emptyDirectory, 0, kTiffOrientationUnexpected, 0},
      {"no orientation", noOrientation, 0, kTiffOrientationNone, 0},
      {"directory pointing at itself", selfLoop, 0, kTiffOrientationNone, 0},
      {"two directories in a loop", twoLoop, 0, kTiffOrientationNone, 0},
      {"entry past 1024 bytes", farEntry, 1024, kTiffOrientationTooShort, 0},
      {"directory past the end", directoryPastTheEnd, 0, kTiffOrientationTooShort, 0},
      {"next directory past the end", nextPastTheEnd, 0, kTiffOrientationTooShort, 0},
  };
  for (const auto& c : cases) {
    Bytes bytes = c.bytes;
    const std::size_t length = c.length != 0 ? c.length : bytes.size();
    EXPECT_EQ(CLeadPatch::ResetTiffOrientation(bytes.data(), length), c.result) << c.name;
    Bytes expected = c.bytes;
    if (c.valueAt != 0) imagectl::test::putLe32(expected, c.valueAt, 1);
    EXPECT_EQ(bytes, expected) << c.name;
  }
}

class LeadPatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of its own: ctest runs the cases of this suite side by side.
    std::string pattern = (std::filesystem::path(testing::TempDir()) / "lead-patch-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::string write(const std::string& name, const Bytes& bytes) {
    const std::string path = (folder_ / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  std::filesystem::path folder_;
};

TEST_F(LeadPatch, LoadsFilesThroughTheControlAndFailsOnWhatIsNoFile) {
  CLeadPatch lead;
  const std::string pcx = write("old.pcx", imagectl::test::legacyPcx(40, 24));
  EXPECT_EQ(lead.LoadImageFile(pcx, 0, 1, 1, true), kLeadFailed) << "no control yet";
  ASSERT_EQ(lead.CreateOrExit(false), kLeadCreated);
  EXPECT_EQ(lead.LoadImageFile(pcx, 0, 1, 1, true), 0);
  EXPECT_EQ(lead.control()->bitsPerPixel(), 1);
  EXPECT_EQ(lead.LoadImageFile((folder_ / "missing.pcx").string(), 0, 1, 1, true), kLeadFailed);
  EXPECT_EQ(lead.LoadImageFile(folder_.string(), 0, 1, 1, true), kLeadFailed) << "a folder";
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\"/>";
  EXPECT_EQ(lead.LoadImageFile(write("drawing.gif", Bytes(svg.begin(), svg.end())), 0, 1, 1, true),
            imagectl::kCtlFormatRefused)
      << "the control's own code";
  const Bytes gif = imagectl::test::legacyGif(40, 24);
  EXPECT_EQ(lead.LoadImageMemory(gif, 0, 1, 1), 0);
  EXPECT_EQ(lead.LoadImageMemory(gif, 0, 2, 1), imagectl::kCtlNoPage);
}

TEST_F(LeadPatch, SavesTiffWithItsOrientationResetToTopLeft) {
  // A TIFF whose orientation tag says "turned" (6): the control keeps the
  // tag, and the saved copy says top-left again. The rows are noise, so
  // the copy's directory lies far past its first kilobyte.
  const std::string turned = (folder_ / "turned.tif").string();
  constexpr std::uint32_t kTurnedWidth = 200;
  constexpr std::uint32_t kTurnedHeight = 100;
  {
    TIFF* tiff = TIFFOpen(turned.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kTurnedWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kTurnedHeight);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_RIGHTTOP);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kTurnedHeight);
    std::vector<std::uint8_t> row(kTurnedWidth);
    std::uint32_t noise = 12345;
    for (std::uint32_t y = 0; y < kTurnedHeight; ++y) {
      for (std::uint8_t& v : row) v = static_cast<std::uint8_t>((noise = noise * 1103515245u + 12345u) >> 24);
      ASSERT_EQ(TIFFWriteScanline(tiff, row.data(), y, 0), 1);
    }
    TIFFClose(tiff);
  }
  CLeadPatch lead;
  ASSERT_EQ(lead.CreateOrExit(false), kLeadCreated);
  ASSERT_EQ(lead.LoadImageFile(turned, 0, 1, 1, true), 0);
  const std::string saved = (folder_ / "saved.tif").string();
  ASSERT_EQ(lead.SaveImageFile(saved, imagectl::kCtlFormatTiffLzw, lead.control()->bitsPerPixel(), 1, 0), 0);
  EXPECT_GT(std::filesystem::file_size(saved), 4096u);
  TIFF* tiff = TIFFOpen(saved.c_str(), "r");
  ASSERT_NE(tiff, nullptr);
  EXPECT_GT(TIFFCurrentDirOffset(tiff), 1024u) << "the directory after the strips";
  std::uint16_t orientation = 0;
  std::uint16_t compression = 0;
  EXPECT_EQ(TIFFGetField(tiff, TIFFTAG_ORIENTATION, &orientation), 1) << "the control wrote the tag";
  TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
  TIFFClose(tiff);
  EXPECT_EQ(orientation, ORIENTATION_TOPLEFT);
  EXPECT_EQ(compression, COMPRESSION_LZW);

  EXPECT_EQ(lead.SaveImageFile((folder_ / "no-folder" / "x.tif").string(), imagectl::kCtlFormatTiffLzw, 0, 1, 0),
            imagectl::kCtlWriteError);
  // A colour picture of 64 colours, reduced to 16 before it is written as
  // GIF.
  Bytes tga(18, 0);
  tga[2] = 2;  // true colour
  imagectl::test::putLe16(tga, 12, 64);
  imagectl::test::putLe16(tga, 14, 16);
  tga[16] = 24;
  for (int i = 0; i < 64 * 16; ++i) {
    const int x = i % 64;
    tga.insert(tga.end(), {std::uint8_t(x * 4), std::uint8_t(255 - x * 4), std::uint8_t((x % 4) * 60)});
  }
  ASSERT_EQ(lead.LoadImageMemory(tga, 0, 1, 1), 0);
  EXPECT_EQ(lead.control()->bitsPerPixel(), 24);
  const std::string gif = (folder_ / "saved.gif").string();
  ASSERT_EQ(lead.SaveImageFile(gif, imagectl::kCtlFormatGif, 4, 1, 0), 0);
  EXPECT_EQ(lead.control()->bitsPerPixel(), 4) << "reduced before the GIF was written";
  ASSERT_EQ(lead.LoadImageFile(gif, 0, 1, 1, true), 0);
  EXPECT_EQ(lead.control()->bitsPerPixel(), 4);
}

}  // namespace
}  // namespace quvel::app
