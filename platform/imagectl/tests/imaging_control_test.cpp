// The imaging control over small files of the old formats: described,
// loaded as the same picture, handed out as picture records, written as
// TIFF and GIF; sizes over the image layer's limits and formats off the
// allow-list refused before decoding.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/imagectl/imaging_control.h"
#include "platform/imagectl/magick_session.h"
#include "platform/imagectl/tests/legacy_image_files.h"
#include "platform/imageio/imageio.h"

namespace quvel::imagectl {
namespace {

using test::Bytes;

// With 40 x 24 the black quarter ends at x = 20, in the middle of a byte, so a wrong bit order
// shows. PCX rows are also padded, from 5 bytes to 6.
constexpr int kWidth = 40;
constexpr int kHeight = 24;

// Clears the record when the scope ends, also when a failed ASSERT returns early from the test.
struct PictureHolder {
  CPICT_INFO p{};
  PictureHolder() { InitCPictInfo(&p); }
  ~PictureHolder() { ClearCPictInfo(&p); }
};

// Pixel (x, y) of a 1-bit or grey record is black.
bool blackAt(const CPICT_INFO& p, int x, int y) {
  // Rows lie bytesPerRow apart, which may be more than the pixels need, so the offset cannot be
  // worked out from the width.
  const std::uint8_t* row = p.pixels + std::size_t(y) * std::size_t(p.bytesPerRow);
  if (p.bitsPerPixel == 8) return row[x] < 128;
  // The leftmost pixel is the top bit: x = 20 is byte 2, mask 0x08.
  return (row[x / 8] & (0x80 >> (x % 8))) != 0;
}

// The record shows the fixtures' picture: black top-left quarter.
void expectLegacyPicture(const CPICT_INFO& p, const std::string& what, int bits = 1) {
  // Size and depth come first because the loop below reads pixels by them. A failed ASSERT leaves
  // only this helper; the calling test goes on.
  ASSERT_EQ(p.width, kWidth) << what;
  ASSERT_EQ(p.height, kHeight) << what;
  ASSERT_EQ(p.bitsPerPixel, bits) << what;
  int wrong = 0;
  for (int y = 0; y < kHeight; ++y) {
    // Mismatches are summed so that a mirrored picture gives one failure with a count, not up to
    // 960 messages.
    for (int x = 0; x < kWidth; ++x) wrong += blackAt(p, x, y) != test::legacyPixelBlack(x, y, kWidth, kHeight);
  }
  EXPECT_EQ(wrong, 0) << what;
}

struct Case {
  const char* name;
  Bytes bytes;
  int format;
  int bits;  // black and white, but a grey file stays grey
};

std::vector<Case> legacyFiles() {
  return {{"PCX", test::legacyPcx(kWidth, kHeight), kCtlFormatPcx, 1},
          {"GIF", test::legacyGif(kWidth, kHeight), kCtlFormatGif, 1},
          {"BMP RLE8", test::legacyBmpRle8(kWidth, kHeight), kCtlFormatBmp, 1},
          {"TGA", test::legacyTga(kWidth, kHeight), kCtlFormatTga, 8},
          {"PBM", test::legacyPbm(kWidth, kHeight), kCtlFormatPnm, 1}};
}

TEST(ImagingControl, DescribesAndLoadsEachOldFormatAsTheSamePicture) {
  // One control takes all the files in turn, so each load has to replace the picture before it.
  ImagingControl control;
  ASSERT_TRUE(control.ready());
  for (const Case& c : legacyFiles()) {
    // The description is checked before the load, so it has to come from the file's bytes and not
    // from a decoded picture.
    ASSERT_EQ(control.fileInfo(c.bytes, 1), kCtlOk) << c.name;
    EXPECT_EQ(control.info().format, c.format) << c.name;
    EXPECT_EQ(control.info().pageCount, 1) << c.name;
    EXPECT_EQ(control.info().width, kWidth) << c.name;
    EXPECT_EQ(control.info().height, kHeight) << c.name;
    ASSERT_EQ(control.load(c.bytes, 0, 1), kCtlOk) << c.name;
    EXPECT_EQ(control.bitsPerPixel(), c.bits) << c.name;
    PictureHolder picture;
    ASSERT_EQ(control.toPicture(picture.p), kCtlOk) << c.name;
    expectLegacyPicture(picture.p, c.name, c.bits);
  }
}

TEST(ImagingControl, RefusesFormatsOffTheListAndSizesPastTheLimits) {
  ImagingControl control;
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\"/>";
  const std::string list = "@/etc/hostname";
  const std::string postscript = "%!PS-Adobe-3.0\nshowpage\n";
  Bytes tooWide = test::legacyBmpRle8(kWidth, kHeight);
  // Offset 18 is the width in the BMP header. Only the header lies; the pixel data stays that of
  // the small picture.
  test::putLe32(tooWide, 18, kImgMaxDimension + 1);
  // 60000 x 60000 passes the side limit but not the pixel count.
  Bytes tooMany = test::legacyGif(kWidth, kHeight);
  // The image width is at 24: 6 bytes of signature, 7 of screen descriptor, 6 of palette, 1
  // separator and 4 of position come before it.
  for (std::size_t at : {6u, 24u}) test::putLe16(tooMany, at, 60000);  // screen and image width
  for (std::size_t at : {8u, 26u}) test::putLe16(tooMany, at, 60000);  // their heights
  const struct {
    const char* name;
    Bytes bytes;
    short code;
  } cases[] = {
      {"svg", Bytes(svg.begin(), svg.end()), kCtlFormatRefused},
      {"file list", Bytes(list.begin(), list.end()), kCtlFormatRefused},
      {"postscript", Bytes(postscript.begin(), postscript.end()), kCtlFormatRefused},
      {"too wide", tooWide, kCtlTooLarge},
      {"too many pixels", tooMany, kCtlTooLarge},
  };
  // Describing and loading must agree on the code, and a refused load must leave no picture
  // behind.
  for (const auto& c : cases) {
    EXPECT_EQ(control.fileInfo(c.bytes, 1), c.code) << c.name;
    EXPECT_EQ(control.load(c.bytes, 0, 1), c.code) << c.name;
    EXPECT_FALSE(control.loaded()) << c.name;
  }
  // The page number counts from 1 and this GIF has a single page.
  EXPECT_EQ(control.load(test::legacyGif(kWidth, kHeight), 0, 2), kCtlNoPage);
  Bytes truncated = test::legacyPcx(kWidth, kHeight);
  // 130 bytes keep the whole 128-byte header and one run of the pixel data, so the file is still
  // recognised as PCX and fails as bad data instead of a refused format.
  truncated.resize(130);
  EXPECT_EQ(control.load(truncated, 0, 1), kCtlBadData);
}

TEST(ImagingControl, ReadsNoFileLargerThanTheLimitAndNothingButRegularFiles) {
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(readImageFileBytes("/nonexistent/x.pcx", bytes), kCtlCannotRead);
  // A directory exists but is not a regular file.
  EXPECT_EQ(readImageFileBytes("/", bytes), kCtlCannotRead);
  const std::string path = testing::TempDir() + "imagectl_read.pcx";
  const Bytes pcx = test::legacyPcx(kWidth, kHeight);
  // The stream is a temporary: it is closed at the end of this statement, so the bytes are in the
  // file before it is read.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(pcx.data()), std::streamsize(pcx.size()));
  ASSERT_EQ(readImageFileBytes(path, bytes), kCtlOk);
  EXPECT_EQ(bytes, pcx);
  // One byte past the limit is the smallest size to be refused. Growing the file this way writes
  // no data.
  std::filesystem::resize_file(path, kCtlMaxFileBytes + 1);  // sparse
  EXPECT_EQ(readImageFileBytes(path, bytes), kCtlTooLarge);
  // The vector still held the PCX from the read before, so a failed read has to empty it.
  EXPECT_TRUE(bytes.empty());
  std::filesystem::remove(path);
}

TEST(ImagingControl, WritesTiffAndGifThatReadBackAsThePicture) {
  ImagingControl control;
  ASSERT_EQ(control.load(test::legacyPcx(kWidth, kHeight), 0, 1), kCtlOk);
  for (int format : {kCtlFormatTiffLzw, kCtlFormatTiff, kCtlFormatGif}) {
    std::vector<std::uint8_t> out;
    ASSERT_EQ(control.encode(format, 1, out), kCtlOk) << format;
    // Both TIFF formats are detected as plain TIFF; the first bytes do not tell the compression.
    EXPECT_EQ(detectImageFormat(out), format == kCtlFormatGif ? kCtlFormatGif : kCtlFormatTiff) << format;
    if (format == kCtlFormatGif) {
      // A second control reads the GIF back, so the picture still loaded in the first cannot pass
      // for it.
      ImagingControl again;
      ASSERT_EQ(again.load(out, 0, 1), kCtlOk);
      PictureHolder picture;
      ASSERT_EQ(again.toPicture(picture.p), kCtlOk);
      expectLegacyPicture(picture.p, "GIF written");
      continue;
    }
    // The TIFF through the image layer, as the image document reads it.
    const std::string path = testing::TempDir() + "imagectl_written.tif";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    PictureHolder picture;
    // The record keeps a pointer into `path`, which therefore has to outlive the load.
    picture.p.filePath = path.c_str();
    ASSERT_EQ(LoadImageFileProc(&picture.p, 0, 0), kImgOk) << format;
    expectLegacyPicture(picture.p, "TIFF written");
    std::filesystem::remove(path);
  }
  std::vector<std::uint8_t> out;
  EXPECT_EQ(control.encode(kCtlFormatPcx, 1, out), kCtlInvalid) << "PCX is read only";
  // GIF pixels are palette indexes of at most 8 bits, so 24 is refused.
  EXPECT_EQ(control.encode(kCtlFormatGif, 24, out), kCtlInvalid);
  ImagingControl empty;
  // Without a loaded picture the answer is kCtlNoImage, not kCtlInvalid.
  EXPECT_EQ(empty.encode(kCtlFormatTiffLzw, 0, out), kCtlNoImage);
}

TEST(ImagingControl, ReducesColoursToTheDepthAsked) {
  // A grey ramp: 8 bits, then black and white split at mid grey.
  Bytes tga = test::legacyTga(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    // The pixels start after the 18-byte header. The highest level is 39 * 6 = 234, so no value
    // wraps, and all rows are alike, so their order does not matter.
    for (int x = 0; x < kWidth; ++x) tga[18 + std::size_t(y) * kWidth + std::size_t(x)] = static_cast<std::uint8_t>(x * 6);
  }
  ImagingControl control;
  ASSERT_EQ(control.load(tga, 0, 1), kCtlOk);
  EXPECT_EQ(control.bitsPerPixel(), 8);
  // The reduction changes the loaded picture itself, as the depth read afterwards shows.
  ASSERT_EQ(control.colourReduce(1), kCtlOk);
  EXPECT_EQ(control.bitsPerPixel(), 1);
  PictureHolder picture;
  ASSERT_EQ(control.toPicture(picture.p), kCtlOk);
  // Columns 0, 20 and 22 have levels 0, 120 and 132, on both sides of the split.
  EXPECT_TRUE(blackAt(picture.p, 0, 5));
  EXPECT_TRUE(blackAt(picture.p, 20, 5)) << "level 120";
  EXPECT_FALSE(blackAt(picture.p, 22, 5)) << "level 132";
  // 3 is not a depth a picture can be reduced to.
  EXPECT_EQ(control.colourReduce(3), kCtlInvalid);
}

TEST(ImagingControl, APaletteLongerThanItsColoursGivesATableTheIndexesReach) {
  // An 8-bit BMP with a 256-entry palette of which three colours are used:
  // black, red and white in vertical bands.
  constexpr std::uint32_t kOffset = 14 + 40 + 256 * 4;
  // BMP rows are padded to a multiple of 4 bytes; at width 40 that adds nothing.
  const int rowBytes = (kWidth + 3) / 4 * 4;
  Bytes bmp(kOffset + std::size_t(rowBytes) * kHeight, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  test::putLe32(bmp, 2, static_cast<std::uint32_t>(bmp.size()));
  test::putLe32(bmp, 10, kOffset);
  test::putLe32(bmp, 14, 40);
  test::putLe32(bmp, 18, kWidth);
  test::putLe32(bmp, 22, kHeight);
  test::putLe16(bmp, 26, 1);
  // The colour count at offset 46 stays 0, which at 8 bits means the full palette of 256 entries.
  test::putLe16(bmp, 28, 8);
  const std::uint8_t palette[3][4] = {{0, 0, 0, 0}, {0, 0, 255, 0}, {255, 255, 255, 0}};  // blue, green, red
  // The palette starts at 54, after the two headers of 14 and 40 bytes. The 253 entries not set
  // here stay black.
  for (int i = 0; i < 3; ++i) std::copy_n(palette[i], 4, bmp.begin() + 54 + i * 4);
  for (int y = 0; y < kHeight; ++y) {
    // x * 3 / 40 gives index 0 for columns 0 to 13, 1 for 14 to 26 and 2 for 27 to 39.
    for (int x = 0; x < kWidth; ++x) bmp[kOffset + std::size_t(y) * std::size_t(rowBytes) + std::size_t(x)] = std::uint8_t(x * 3 / kWidth);
  }
  ImagingControl control;
  ASSERT_EQ(control.load(bmp, 0, 1), kCtlOk);
  // Three colours are too many for 1 bit, so the depth is 4, whatever the file's 8 bits and long
  // palette say.
  EXPECT_EQ(control.bitsPerPixel(), 4);
  PictureHolder picture;
  ASSERT_EQ(control.toPicture(picture.p), kCtlOk);
  ASSERT_EQ(picture.p.bitsPerPixel, 4);
  ASSERT_GE(picture.p.colorCount, 3);
  // A 4-bit index cannot reach past 16 entries, so a longer table would be of no use.
  ASSERT_LE(picture.p.colorCount, 16);
  // Looks up a pixel of the first row only, which is enough as all rows are alike. Even columns
  // are in the high nibble, odd ones in the low.
  const auto colourAt = [&](int x) {
    const std::uint8_t b = picture.p.pixels[x / 2];
    const PictColor& c = picture.p.colorTable[x % 2 == 0 ? b >> 4 : b & 15];
    return std::array<int, 3>{c.r, c.g, c.b};
  };
  EXPECT_EQ(colourAt(0), (std::array<int, 3>{0, 0, 0}));
  // Column 20 lies in the middle band. The file stores blue first, so a reader that swaps the
  // channels would show blue here.
  EXPECT_EQ(colourAt(kWidth / 2), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(colourAt(kWidth - 1), (std::array<int, 3>{255, 255, 255}));
}

TEST(MagickSession, TheLibraryStaysSetUpWhileAnySessionLives) {
  // Held by pointer so that the test can end this control before the third one starts.
  auto first = std::make_unique<ImagingControl>();
  {
    ImagingControl second;
    ASSERT_EQ(second.load(test::legacyGif(kWidth, kHeight), 0, 1), kCtlOk);
  }
  // The second session's end left the library to the first.
  ASSERT_EQ(first->load(test::legacyPcx(kWidth, kHeight), 0, 1), kCtlOk);
  // This ends the last control alive, so the session count falls to 0 and the library is torn
  // down.
  first.reset();
  // Set up again from nothing.
  ImagingControl third;
  EXPECT_EQ(third.load(test::legacyTga(kWidth, kHeight), 0, 1), kCtlOk);
}

}  // namespace
}  // namespace quvel::imagectl
