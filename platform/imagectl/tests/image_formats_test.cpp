// The allow-list: formats recognised by their first bytes, everything else
// (scripts, vector drawings, file lists, addresses) refused.

#include <gtest/gtest.h>

#include <string>

#include "platform/imagectl/image_formats.h"
#include "platform/imagectl/tests/legacy_image_files.h"

namespace quvel::imagectl {
namespace {

using test::Bytes;

// The bytes carry no terminating zero, so a detector has to go by the size.
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(ImageFormats, RecognisesTheAllowedFormatsByTheirFirstBytes) {
  // Byte order mark, the number 42 in that order, then the offset of the first directory, 8. The
  // header alone is enough to be recognised.
  const Bytes tiffLe = {'I', 'I', 42, 0, 8, 0, 0, 0};
  const Bytes tiffBe = {'M', 'M', 0, 42, 0, 0, 0, 8};
  const Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0};
  const Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16};
  const struct {
    Bytes head;
    int format;
  } cases[] = {
      {test::legacyPcx(32, 20), kCtlFormatPcx},   {test::legacyGif(32, 20), kCtlFormatGif},
      {test::legacyBmpRle8(32, 20), kCtlFormatBmp}, {test::legacyTga(32, 20), kCtlFormatTga},
      {test::legacyPbm(32, 20), kCtlFormatPnm},   {tiffLe, kCtlFormatTiff},
      {tiffBe, kCtlFormatTiff},                   {png, kCtlFormatPng},
      {jpeg, kCtlFormatJpeg},
  };
  // The first byte is printed on failure to tell which case it was.
  for (const auto& c : cases) EXPECT_EQ(detectImageFormat(c.head), c.format) << int(c.head[0]);
  // TIFF with LZW has a format number of its own but shares the coder name with plain TIFF.
  EXPECT_STREQ(imageFormatCoder(kCtlFormatTiffLzw), "TIFF");
  // An unknown number gives a null pointer, so callers must check before using the name as a
  // string.
  EXPECT_EQ(imageFormatCoder(55), nullptr);
  EXPECT_TRUE(isTiffFormat(kCtlFormatTiffLzw));
  EXPECT_FALSE(isTiffFormat(kCtlFormatGif));
}

TEST(ImageFormats, RefusesWhatTheDecodingLibraryWouldInterpret) {
  Bytes pcxWithoutHeader = test::legacyPcx(32, 20);
  // The PCX header takes 128 bytes. The first bytes are still right at 100, so this shows that
  // they alone do not suffice.
  pcxWithoutHeader.resize(100);  // shorter than its header
  Bytes tgaInterleaved = test::legacyTga(32, 20);
  // Byte 17 is the TGA image descriptor; 0x40 sets one of its two interleaving bits and leaves the
  // rest of the header valid.
  tgaInterleaved[17] = 0x40;
  const Bytes cases[] = {
      text("<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\"/>"),
      text("<svg width=\"20\" height=\"20\"><image href=\"/etc/passwd\"/></svg>"),
      text("%!PS-Adobe-3.0\n/Helvetica findfont\n"),
      text("@/etc/passwd"),
      text("viewbox 0 0 20 20\nimage over 0,0 0,0 'msl:/tmp/x'\n"),
      text("https://example.com/page.png"),
      text("BM"),
      pcxWithoutHeader,
      tgaInterleaved,
      Bytes{},
  };
  // Empty input and a bare "BM" are answered with kCtlFormatNone like the texts, so callers have
  // one value to test for.
  for (const Bytes& c : cases) EXPECT_EQ(detectImageFormat(c), kCtlFormatNone) << std::string(c.begin(), c.end());
}

}  // namespace
}  // namespace quvel::imagectl
