/*
 * Exercises loading, describing and saving image files through real files in a temporary folder.
 * Most tests build a picture from a repeatable noise function, save it, load it into a second
 * record and compare pixels, resolution and colour table. Others damage or hand-assemble the bytes
 * in between, to pin down which error code each kind of broken, oversized or unsuitable file
 * gives. Multi-page TIFFs follow a fixed order: open, append the pages, close, and only then load.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/byte_order.h"
#include "platform/base/private_temp_folder.h"
#include "platform/base/set_manifest.h"
#include "platform/imageio/fixtures/bmp_variants.h"
#include "platform/imageio/imageio.h"
#include "platform/imageio/tests/test_pictures.h"

using namespace imgtest;
namespace fs = std::filesystem;

namespace {

// Gives each test its own temporary folder, so file names can be reused between tests. If the
// folder cannot be made, the assertion in SetUp keeps the test body from running.
class ImageFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.ok()); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Must stay declared before dir_, whose initialiser reads this folder's path; members are
  // initialised in declaration order.
  quvel::PrivateTempFolder folder_{"imageio-"};
  fs::path dir_ = folder_.path();
};

// Masks the noise to the depth's range, so the value written can be compared directly with the
// value read back.
std::uint32_t valueFor(int bits, int x, int y) {
  const std::uint32_t n = noise(x, y, 3);
  return bits == 1 ? n & 1 : bits == 4 ? n & 15 : bits == 8 ? n & 255 : n & 0xFFFFFF;
}

// An 8-bit palette picture.
void makePalette8(CPICT_INFO& p, int w, int h) {
  ClearCPictInfo(&p);
  p.width = w;
  p.height = h;
  p.bitsPerPixel = 8;
  // The count has to be set before the image is created, because creation allocates the colour
  // table that the loop below fills.
  p.colorCount = 200;
  p.xResolution = p.yResolution = 150;
  ASSERT_EQ(CreateNewImageToCPictInfo(&p), kImgOk);
  // The channels differ so that a swap shows up: entry 150 is red 150, green 49, blue 75.
  for (int i = 0; i < 200; ++i) p.colorTable[i] = {std::uint16_t(i), std::uint16_t(199 - i), std::uint16_t(i / 2)};
  // The remainder keeps every index inside the 200 table entries.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) setPixel(p, x, y, noise(x, y) % 200);
}

// The record only borrows the path for the length of the call. It is reset to null afterwards
// because callers pass temporary strings that die with the statement.
short save(CPICT_INFO& p, const std::string& file, std::int16_t type, std::int16_t compression = 0) {
  p.filePath = file.c_str();
  p.saveFileType = type;
  p.tiffCompression = compression;
  const short r = SaveImageFileProc(&p);
  p.filePath = nullptr;
  return r;
}

// Clearing first drops the previous picture along with its resolution and path, so one record can
// be loaded repeatedly without old values passing for loaded ones. A non-zero oneBit asks for a
// 1-bit result.
short load(Pict& p, const std::string& file, int page = 0, int oneBit = 0) {
  ClearCPictInfo(p.get());
  p->filePath = file.c_str();
  p->pageToLoad = static_cast<std::int16_t>(page);
  return LoadImageFileProc(p.get(), oneBit, 0);
}

// The stream is a temporary, so the file is flushed and closed before the function returns and can
// be loaded at once. An existing file of that name is replaced.
void writeBytes(const std::string& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<std::uint8_t> readBytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST_F(ImageFiles, LosslessFormatsRoundTripEveryDepthAndResolution) {
  struct Case {
    std::int16_t type, compression;
    std::vector<int> depths;
  } cases[] = {
      {kPictFileTiff, kTiffCompressionNone, {1, 4, 8, 24}},
      {kPictFileTiff, kTiffCompressionLzw, {1, 4, 8, 24}},
      {kPictFileTiff, kTiffCompressionPackBits, {1, 4, 8, 24}},
      {kPictFileTiff, kTiffCompressionHuffman, {1}},
      {kPictFileTiff, kTiffCompressionG3, {1}},
      {kPictFileTiff, kTiffCompressionG4, {1}},
      {kPictFilePng, 0, {1, 4, 8, 24}},
      {kPictFileBmp, 0, {1, 4, 8, 24}},
  };
  // The CCITT codings appear with depth 1 only, since they code black and white runs; the other
  // formats go through all four depths.
  for (const auto& c : cases) {
    for (int bits : c.depths) {
      SCOPED_TRACE(testing::Message() << "type " << c.type << " compression " << c.compression << " bits " << bits);
      Pict p, back;
      // Width 37 leaves padding at every depth: the rows use 5, 19, 37 and 111 bytes and are
      // padded to 8, 20, 40 and 112.
      make(p.p, 37, 11, bits, [&](int x, int y) { return valueFor(bits, x, y); }, 300);
      p->yResolution = 600;  // unequal resolutions survive too
      // The name has no extension, so the type checked after loading has to come from the file's
      // contents.
      const std::string file = path("round");
      ASSERT_EQ(save(p.p, file, c.type, c.compression), kImgOk);
      ASSERT_EQ(load(back, file), kImgOk);
      EXPECT_TRUE(samePixels(p.p, back.p));
      EXPECT_EQ(back->xResolution, 300);
      EXPECT_EQ(back->yResolution, 600);
      // With 300 across and 600 down, the working resolution follows the horizontal one.
      EXPECT_EQ(back->workResolution, 300);
      EXPECT_EQ(back->saveFileType, c.type);
      EXPECT_EQ(back->bytesPerRow, CalculateCje(37, bits));
      if (bits == 4) {
        ASSERT_NE(back->colorTable, nullptr);
        EXPECT_EQ(back->colorTable[5].r, p->colorTable[5].r);
        EXPECT_EQ(back->colorTable[5].g, p->colorTable[5].g);
      }
    }
  }
}

// An 8-bit picture with a palette must come back with its table, and a grey one without. The BMP
// case matters most, because an 8-bit BMP stores a colour table even for grey, so the loader has
// to recognise the ramp.
TEST_F(ImageFiles, PalettesAndGreyKeepTheirKind) {
  Pict pal, back;
  makePalette8(pal.p, 19, 7);
  for (std::int16_t type : {kPictFileTiff, kPictFilePng, kPictFileBmp}) {
    ASSERT_EQ(save(pal.p, path("pal"), type), kImgOk);
    ASSERT_EQ(load(back, path("pal")), kImgOk);
    EXPECT_TRUE(samePixels(pal.p, back.p)) << type;
    ASSERT_NE(back->colorTable, nullptr);
    // Green was stored as 199 minus the index, so entry 150 holds 49.
    EXPECT_EQ(back->colorTable[150].g, 49);
  }
  Pict grey;
  // The largest value is 4 * 50 + 4 = 204, which fits in 8 bits.
  make(grey.p, 5, 5, 8, [](int x, int y) { return x * 50 + y; });
  ASSERT_EQ(save(grey.p, path("g.bmp"), kPictFileBmp), kImgOk);
  ASSERT_EQ(load(back, path("g.bmp")), kImgOk);
  EXPECT_EQ(back->colorTable, nullptr);  // grey ramp
}

// Interlacing and compression level change how the file is stored, not what it shows, so the
// pixels must match exactly.
TEST_F(ImageFiles, PngInterlaceAndLevelAreHonoured) {
  Pict p, back;
  make(p.p, 33, 17, 24, [](int x, int y) { return valueFor(24, x, y); });
  p->pngInterlace = 1;
  p->pngLevel = 9;
  ASSERT_EQ(save(p.p, path("i.png"), kPictFilePng), kImgOk);
  ASSERT_EQ(load(back, path("i.png")), kImgOk);
  EXPECT_TRUE(samePixels(p.p, back.p));
}

// Plain files are decoded straight into the picture's rows (a 1-bit one
// inverted after), interlaced ones through a buffer: both read back every
// pixel, with the bits past a 1-bit row's last pixel clear.
TEST_F(ImageFiles, PngRowsOfEveryLayoutReadAsWritten) {
  for (int bits : {1, 8, 24}) {
    // At 1 bit, 37 pixels end inside a byte, 64 fill their 8-byte row with no padding, and 3 use
    // less than one byte of a 4-byte row.
    for (int width : {37, 64, 3}) {
      for (std::int16_t interlace : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "bits " << bits << " width " << width << " interlace " << interlace);
        Pict p, back;
        make(p.p, width, 9, bits, [&](int x, int y) { return valueFor(bits, x, y); });
        p->pngInterlace = interlace;
        ASSERT_EQ(save(p.p, path("r.png"), kPictFilePng), kImgOk);
        ASSERT_EQ(load(back, path("r.png")), kImgOk);
        EXPECT_TRUE(samePixels(p.p, back.p));
        if (bits != 1) continue;
        for (int y = 0; y < 9; ++y) {
          const std::uint8_t* row = back->pixels + std::size_t(y) * std::size_t(back->bytesPerRow);
          // Pixels are packed from the highest bit down, so x = 37 is bit 2 of byte 4. For width 3
          // the loop covers bits 3 to 31 of each row.
          for (int x = width; x < back->bytesPerRow * 8; ++x) EXPECT_EQ((row[x / 8] >> (7 - x % 8)) & 1, 0) << x;
        }
      }
    }
  }
}

// JPEG is lossy, so the picture is two flat halves split at x = 20 and is probed at x = 5 and x =
// 35, well away from the edge where ringing appears.
TEST_F(ImageFiles, JpegKeepsSizeResolutionAndApproximatePixels) {
  for (int bits : {8, 24, 1}) {
    Pict p, back;
    make(p.p, 40, 24, bits, [&](int x, int) { return bits == 1 ? (x < 20) : bits == 8 ? (x < 20 ? 30 : 220) : (x < 20 ? 0x2040C0u : 0xF0E0D0u); }, 200);
    p->jpegQuality = 95;
    ASSERT_EQ(save(p.p, path("j.jpg"), kPictFileJpeg), kImgOk);
    ASSERT_EQ(load(back, path("j.jpg")), kImgOk);
    EXPECT_EQ(back->width, 40);
    EXPECT_EQ(back->height, 24);
    // JPEG has no 1-bit form, so a 1-bit picture comes back as 8-bit grey.
    EXPECT_EQ(back->bitsPerPixel, bits == 24 ? 24 : 8);
    EXPECT_EQ(back->xResolution, 200);
    const std::uint32_t left = pixel(back.p, 5, 10), right = pixel(back.p, 35, 10);
    if (bits == 24) {
      EXPECT_NEAR(int(left >> 16), 0x20, 8);
      EXPECT_NEAR(int(right & 255), 0xD0, 8);
    } else {
      // One pair of bounds serves both remaining depths: 30 and 220 for grey, and black and white
      // for 1 bit, where the set pixels on the left are the dark ones.
      EXPECT_LT(left, 60u);
      EXPECT_GT(right, 200u);
    }
  }
}

TEST_F(ImageFiles, DescriptionWithoutPixelsAndPresetResolution) {
  Pict p;
  make(p.p, 21, 9, 1, [](int x, int y) { return valueFor(1, x, y); });
  p->xResolution = p->yResolution = 0;  // no resolution in the file
  ASSERT_EQ(save(p.p, path("nores.bmp"), kPictFileBmp), kImgOk);
  Pict info;
  const std::string file = path("nores.bmp");
  info->filePath = file.c_str();
  // These values are set before the call and must survive it, since the file states no resolution
  // of its own.
  info->xResolution = info->yResolution = 400;
  ASSERT_EQ(LookImageInfo(info.get()), kImgOk);
  EXPECT_EQ(info->pixels, nullptr);
  EXPECT_EQ(info->width, 21);
  EXPECT_EQ(info->height, 9);
  EXPECT_EQ(info->bitsPerPixel, 1);
  // 21 pixels at 1 bit need 3 bytes, padded to 4. The row length is filled in although no pixels
  // are loaded.
  EXPECT_EQ(info->bytesPerRow, 4);
  EXPECT_EQ(info->xResolution, 400);
  EXPECT_EQ(info->pageCount, 1);
  EXPECT_EQ(info->saveFileType, kPictFileBmp);
}

TEST_F(ImageFiles, MultiPageTiffAppendsPagesAndLoadsTheChosenOne) {
  const std::string file = path("multi.tif");
  // The open file is state kept behind the interface: no handle is returned, and appending and
  // closing act on whichever file is open. That is why a second open is refused until MTIFFClose.
  ASSERT_EQ(MTIFFOpen(file.c_str()), kImgOk);
  EXPECT_EQ(MTIFFOpen(file.c_str()), kImgInvalid);  // one at a time
  Pict pages[3];
  // The pages differ in size, depth, resolution and compression, so a page loaded from the wrong
  // place cannot match.
  make(pages[0].p, 30, 20, 1, [](int x, int y) { return valueFor(1, x, y); }, 200);
  pages[0]->tiffCompression = kTiffCompressionG4;
  make(pages[1].p, 10, 12, 24, [](int x, int y) { return valueFor(24, x, y); }, 300);
  pages[1]->tiffCompression = kTiffCompressionLzw;
  make(pages[2].p, 7, 3, 8, [](int x, int y) { return valueFor(8, x, y); }, 400);
  pages[2]->tiffCompression = kTiffCompressionPackBits;
  for (auto& p : pages) ASSERT_EQ(AppendToMultiPageTiffFileFromCPict(p.get()), kImgOk);
  Pict grey;
  make(grey.p, 4, 4, 8, [](int, int) { return 0; });
  grey->tiffCompression = kTiffCompressionG4;
  // The refused page must not disturb the file being built: after closing it still has exactly
  // three pages.
  EXPECT_EQ(AppendToMultiPageTiffFileFromCPict(grey.get()), kImgUnsupported);  // CCITT needs 1 bit
  EXPECT_FALSE(fs::exists(file));  // appears only when complete
  ASSERT_EQ(MTIFFClose(), kImgOk);
  // The first close ended the session, so there is nothing left to close.
  EXPECT_EQ(MTIFFClose(), kImgInvalid);

  // Page numbers start at 1, the array at 0.
  for (int page = 1; page <= 3; ++page) {
    Pict back;
    ASSERT_EQ(load(back, file, page), kImgOk) << page;
    EXPECT_TRUE(samePixels(pages[page - 1].p, back.p)) << page;
    EXPECT_EQ(back->pageCount, 3);
    EXPECT_EQ(back->xResolution, pages[page - 1]->xResolution);
  }
  Pict back;
  EXPECT_EQ(load(back, file, 0), kImgOk);  // 0 is the first page
  EXPECT_EQ(back->width, 30);
  EXPECT_EQ(back->tiffCompression, kTiffCompressionG4);
  EXPECT_EQ(load(back, file, 4), kImgReadError);
}

TEST_F(ImageFiles, SaveFailuresAndUnsupportedRequests) {
  Pict p;
  make(p.p, 8, 8, 8, [](int, int) { return 0; });
  // The picture itself is valid in this and the next three calls; only the path, type or
  // compression is wrong, and each kind has its expected code.
  EXPECT_EQ(save(p.p, path("no/such/folder/x.tif"), kPictFileTiff), kImgCannotOpen);
  EXPECT_EQ(save(p.p, path("g4.tif"), kPictFileTiff, kTiffCompressionG4), kImgUnsupported);
  EXPECT_EQ(save(p.p, path("x.gif"), 9), kImgUnsupported);
  EXPECT_EQ(save(p.p, path("odd.tif"), kPictFileTiff, 7), kImgUnsupported);
  // No file and no temporary file are left behind.
  EXPECT_TRUE(fs::is_empty(dir_));
  Pict empty;
  // A record without size or pixels is refused as invalid.
  EXPECT_EQ(save(empty.p, path("e.tif"), kPictFileTiff), kImgInvalid);
}

TEST_F(ImageFiles, ProgressReportsAndCancels) {
  Pict p, back;
  make(p.p, 16, 50, 8, [](int x, int y) { return x + y; });
  struct Seen {
    // Without a lower stopAt the limit of 1 << 30 is out of reach, so the callback lets the whole
    // operation run.
    int calls = 0, lastDone = 0, total = 0, stopAt = 1 << 30;
  } seen;
  auto proc = [](const CPICT_INFO*, int done, int total, int phase, void* user) -> int {
    auto* s = static_cast<Seen*>(user);
    EXPECT_EQ(phase, 1);
    s->calls++, s->lastDone = done, s->total = total;
    // A non-zero return means go on and zero means cancel. With stopAt 10, the first report of 10
    // or more rows done stops the work.
    return done < s->stopAt ? 1 : 0;
  };
  const std::string file = path("p.png");
  p->filePath = file.c_str();
  p->saveFileType = kPictFilePng;
  ASSERT_EQ(SaveImageFileProcEx(p.get(), proc, nullptr, &seen), kImgOk);
  EXPECT_GT(seen.calls, 0);
  back->filePath = file.c_str();
  // Reset so that the figures below come from the load alone and not from the save before it.
  seen = Seen{};
  ASSERT_EQ(LoadImageFileProcEx(back.get(), 0, 0, proc, nullptr, &seen), kImgOk);
  // Progress is counted in rows, and the picture has 50.
  EXPECT_EQ(seen.total, 50);
  seen = Seen{};
  seen.stopAt = 10;
  p->saveFileType = kPictFileTiff;
  const std::string tif = path("p.tif");
  p->filePath = tif.c_str();
  EXPECT_EQ(SaveImageFileProcEx(p.get(), proc, nullptr, &seen), kImgCancelled);
  // A cancelled save must not leave a partial file under the requested name.
  EXPECT_FALSE(fs::exists(tif));
  // The path strings were declared after p and are destroyed before it, so the record must not
  // keep pointing into them.
  p->filePath = nullptr;
}

TEST_F(ImageFiles, OneBitLoadBinarisesGreyPages) {
  Pict p, back;
  make(p.p, 12, 3, 8, [](int x, int) { return x < 6 ? 20u : 230u; });
  ASSERT_EQ(save(p.p, path("g.png"), kPictFilePng), kImgOk);
  // Page 1 with the 1-bit flag set: the six pixels of value 20 turn black and the six of 230
  // white.
  ASSERT_EQ(load(back, path("g.png"), 1, 1), kImgOk);
  EXPECT_EQ(back->bitsPerPixel, 1);
  EXPECT_EQ(toArt(back.p)[2], "######......");
}

TEST_F(ImageFiles, MissingAndUnknownFiles) {
  Pict p;
  EXPECT_EQ(load(p, path("missing.tif")), kImgCannotOpen);
  // A null path is reported like a file that cannot be opened.
  p->filePath = nullptr;
  EXPECT_EQ(LookImageInfo(p.get()), kImgCannotOpen);
  EXPECT_EQ(load(p, dir_.string()), kImgCannotOpen);  // a folder
  // The .tif name does not help: the contents match no known format, so the file is unsupported
  // rather than damaged. The empty .png below is treated the same way.
  writeBytes(path("text.tif"), {'h', 'e', 'l', 'l', 'o', '\n'});
  EXPECT_EQ(load(p, path("text.tif")), kImgUnsupported);
  writeBytes(path("empty.png"), {});
  EXPECT_EQ(load(p, path("empty.png")), kImgUnsupported);
}

TEST_F(ImageFiles, TruncatedFilesOfEveryFormatFailCleanly) {
  struct Case {
    std::int16_t type, compression;
    int bits;
  } cases[] = {{kPictFileTiff, kTiffCompressionNone, 8}, {kPictFileTiff, kTiffCompressionG4, 1},
               {kPictFileTiff, kTiffCompressionLzw, 24}, {kPictFilePng, 0, 24},
               {kPictFileJpeg, 0, 24},                  {kPictFileBmp, 0, 8}};
  // Noise compresses poorly, so the pixel data makes up much of each file and the cuts at half and
  // nine tenths tend to fall inside it.
  for (const auto& c : cases) {
    Pict p;
    make(p.p, 64, 64, c.bits, [&](int x, int y) { return valueFor(c.bits, x, y); });
    ASSERT_EQ(save(p.p, path("whole"), c.type, c.compression), kImgOk);
    const auto bytes = readBytes(path("whole"));
    for (double keep : {0.1, 0.5, 0.9}) {
      std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() * keep));
      writeBytes(path("cut"), cut);
      Pict back;
      const short r = load(back, path("cut"));
      // Only the sign is checked, because the format and the place of the cut decide which error
      // comes back. Whatever the code, no partly decoded picture may remain.
      EXPECT_LT(r, 0) << "type " << c.type << " kept " << keep;
      EXPECT_EQ(back->pixels, nullptr);
    }
  }
}

// Offset of the second directory's colour map in a little-endian TIFF.
std::size_t secondColourMap(const std::vector<std::uint8_t>& b) {
  // Bytes 4 to 7 of a TIFF give the offset of the first directory.
  std::size_t ifd = quvel::readLe32(b.data() + 4);
  // A directory is a 2-byte count, 12 bytes per entry and then the offset of the next one. With 10
  // entries that offset sits 2 + 120 = 122 bytes in.
  ifd = quvel::readLe32(b.data() + ifd + 2 + 12 * quvel::readLe16(b.data() + ifd));
  for (std::size_t i = 0; i < quvel::readLe16(b.data() + ifd); ++i) {
    const std::uint8_t* e = b.data() + ifd + 2 + 12 * i;
    // Tag 320 is ColorMap. Its values do not fit in the entry, so the last four bytes hold their
    // offset. Zero can stand for "not found" because the file header occupies that position.
    if (quvel::readLe16(e) == 320) return quvel::readLe32(e + 8);
  }
  return 0;
}

// A page whose colour map is cut is broken, not grey: libtiff would drop
// the map and hand the palette indexes over as grey levels.
TEST_F(ImageFiles, APageWhoseColourMapIsCutIsAReadError) {
  const std::string file = path("two.tif");
  ASSERT_EQ(MTIFFOpen(file.c_str()), kImgOk);
  Pict first, second;
  // The first page is grey and has no colour map, so only the second page is affected by the cut.
  make(first.p, 16, 8, 8, [](int x, int y) { return valueFor(8, x, y); });
  first->tiffCompression = kTiffCompressionNone;
  makePalette8(second.p, 20, 10);
  second->tiffCompression = kTiffCompressionNone;
  ASSERT_EQ(AppendToMultiPageTiffFileFromCPict(first.get()), kImgOk);
  ASSERT_EQ(AppendToMultiPageTiffFileFromCPict(second.get()), kImgOk);
  ASSERT_EQ(MTIFFClose(), kImgOk);
  auto bytes = readBytes(file);
  const std::size_t map = secondColourMap(bytes);
  ASSERT_GT(map, 0u);
  ASSERT_GT(bytes.size(), map + 600);
  // The map takes 1536 bytes, 512 per channel. Keeping 600 leaves all the reds and 88 bytes of the
  // greens.
  bytes.resize(map + 600);  // inside the map of 3 x 256 entries
  writeBytes(file, bytes);
  Pict back;
  EXPECT_EQ(load(back, file, 2), kImgReadError);
  EXPECT_EQ(back->pixels, nullptr);
}

// libjpeg fills what a scan does not hold with grey and only warns; data
// that ends early is a broken file. Extraneous bytes before a marker are
// harmless and still load.
TEST_F(ImageFiles, AJpegScanThatEndsEarlyIsAReadError) {
  Pict p;
  make(p.p, 64, 48, 24, [](int x, int y) { return valueFor(24, x, y); });
  ASSERT_EQ(save(p.p, path("whole.jpg"), kPictFileJpeg), kImgOk);
  const auto bytes = readBytes(path("whole.jpg"));
  std::size_t scan = 0;
  // Finds the start-of-scan marker, FF DA, beginning after the two bytes of the start-of-image
  // marker.
  for (std::size_t i = 2; i + 1 < bytes.size() && scan == 0; ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA) scan = i;
  ASSERT_GT(scan, 0u);
  // Keeps the headers and half of what follows the marker, then adds an end-of-image marker. The
  // marker structure is complete and only the coded pixels run out.
  std::vector<std::uint8_t> early(bytes.begin(), bytes.begin() + std::ptrdiff_t(scan + (bytes.size() - scan) / 2));
  early.push_back(0xFF);
  early.push_back(0xD9);
  writeBytes(path("early.jpg"), early);
  Pict back;
  EXPECT_EQ(load(back, path("early.jpg")), kImgReadError);
  // Takes off the end-of-image marker, puts three stray bytes in its place and adds the marker
  // again, so the scan data itself stays whole.
  std::vector<std::uint8_t> extra(bytes.begin(), bytes.end() - 2);
  for (std::uint8_t b : {0x12, 0x34, 0x56}) extra.push_back(b);
  extra.push_back(0xFF);
  extra.push_back(0xD9);
  writeBytes(path("extra.jpg"), extra);
  Pict fine;
  EXPECT_EQ(load(fine, path("extra.jpg")), kImgOk);
}

// Only regular files are read: a pipe would block, a folder or device is no
// picture. Each is refused at once.
TEST_F(ImageFiles, OnlyRegularFilesAreOpened) {
  // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test
  // rather than fail it.
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  fs::create_directory(path("folder"));
  for (const std::string& file : {path("pipe"), path("folder"), std::string("/dev/zero")}) {
    Pict back;
    EXPECT_EQ(load(back, file), kImgCannotOpen) << file;
    CPICT_INFO info{};
    info.filePath = file.c_str();
    EXPECT_EQ(LookImageInfo(&info), kImgCannotOpen) << file;
  }
}

// BMP files as other programs write them: run-length coded, with OS/2
// headers, top-down. Each reads as the plain bottom-up file of the same
// picture, colours included.
TEST_F(ImageFiles, BmpVariantsReadLikeThePlainFile) {
  using bmpvariants::BmpKind;
  // Run-length coding exists for 4-bit and 8-bit BMPs, so both are covered.
  for (int bits : {4, 8}) {
    const bmpvariants::IndexedPicture picture = bmpvariants::samplePicture(bits);
    writeBytes(path("plain.bmp"), bmpvariants::bmpFile(picture, BmpKind::Plain));
    Pict plain;
    ASSERT_EQ(load(plain, path("plain.bmp")), kImgOk);
    ASSERT_EQ(plain->bitsPerPixel, bits);
    ASSERT_NE(plain->colorTable, nullptr);
    // The plain file is checked against the source picture first, because it is the reference for
    // all the variants. Two distant pixels are enough to expose flipped rows.
    EXPECT_EQ(pixel(plain.p, 0, 0), picture.at(0, 0));
    EXPECT_EQ(pixel(plain.p, 22, 8), picture.at(22, 8));
    EXPECT_EQ(plain->colorTable[3].g, bmpvariants::sampleColour(3)[1]);
    for (BmpKind kind : {BmpKind::TopDown, BmpKind::Rle, BmpKind::Os2Core, BmpKind::Os2Short}) {
      SCOPED_TRACE(testing::Message() << bits << " bits, kind " << int(kind));
      writeBytes(path("variant.bmp"), bmpvariants::bmpFile(picture, kind));
      Pict back;
      ASSERT_EQ(load(back, path("variant.bmp")), kImgOk);
      EXPECT_TRUE(samePixels(plain.p, back.p));
      ASSERT_EQ(back->colorCount, plain->colorCount);
      for (int i = 0; i < plain->colorCount; ++i) EXPECT_EQ(back->colorTable[i].r, plain->colorTable[i].r) << i;
      const std::string variant = path("variant.bmp");
      CPICT_INFO info{};
      info.filePath = variant.c_str();
      EXPECT_EQ(LookImageInfo(&info), kImgOk);
      EXPECT_EQ(info.width, picture.width);
    }
  }
}

// Run-length codes that point outside the picture write nothing outside it;
// codes that end early are read errors.
TEST_F(ImageFiles, RunLengthCodesAreBoundedByThePicture) {
  bmpvariants::IndexedPicture picture{4, 3, 8, std::vector<std::uint8_t>(12, 0)};
  const std::vector<std::uint8_t> full = bmpvariants::bmpFile(picture, bmpvariants::BmpKind::Rle);
  // The run-length code is the last part of the file, so its length counted back from the end
  // gives its start. Each case keeps the headers and replaces the code.
  const std::size_t codeAt = full.size() - bmpvariants::rleCode(picture).size();
  // Rows are coded bottom row first: y = 2, then 1, then 0.
  struct Case {
    // In RLE8 a pair is a count and a value. After a zero, 0 ends the row, 1 ends the picture, 2
    // moves by the next two bytes, and 3 or more announces that many single pixels, padded to an
    // even length.
    const char* what;
    std::vector<std::uint8_t> code;
    short result;
    // In the first case 255 sevens meet a 4-pixel row: four are stored and the rest dropped,
    // giving 7, 7, 0. In "rows past the last one" the rows of 7, 8 and 9 fill y = 2, 1 and 0,
    // while the 6 and 5 have no row to go to; it loads although no end code follows.
    std::array<int, 3> read;  // pixels (0, 2), (3, 2) and (0, 1)
  } cases[] = {
      {"a run past the row's end", {255, 7, 0, 0, 0, 1}, kImgOk, {7, 7, 0}},
      {"single pixels past the row's end", {0, 6, 7, 7, 7, 7, 7, 7, 0, 1}, kImgOk, {7, 7, 0}},
      {"a move past the last row", {2, 7, 0, 2, 200, 200, 9, 9, 0, 1}, kImgOk, {7, 0, 0}},
      {"a move past the row's end", {0, 2, 200, 0, 9, 9, 0, 0, 1, 8, 0, 1}, kImgOk, {0, 0, 8}},
      {"rows past the last one", {4, 7, 0, 0, 4, 8, 0, 0, 4, 9, 0, 0, 4, 6, 0, 0, 4, 5}, kImgOk, {7, 7, 8}},
      {"a code without its end", {4, 7, 0, 0}, kImgReadError, {}},
      {"single pixels cut short", {0, 200, 1, 2, 3}, kImgReadError, {}},
      {"a move cut short", {0, 2, 1}, kImgReadError, {}},
      {"half a pair", {4}, kImgReadError, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> file(full.begin(), full.begin() + std::ptrdiff_t(codeAt));
    file.insert(file.end(), c.code.begin(), c.code.end());
    writeBytes(path("rle.bmp"), file);
    Pict back;
    ASSERT_EQ(load(back, path("rle.bmp")), c.result);
    // The failing cases have no picture to probe, and their expected pixels are not used.
    if (c.result != kImgOk) continue;
    EXPECT_EQ(int(pixel(back.p, 0, 2)), c.read[0]);
    EXPECT_EQ(int(pixel(back.p, 3, 2)), c.read[1]);
    EXPECT_EQ(int(pixel(back.p, 0, 1)), c.read[2]);
  }
  // RLE8 names 8-bit pixels: on a 4-bit header it is a corrupt file.
  std::vector<std::uint8_t> wrong = full;
  // Offset 28 is the header's bit count and 46 its number of colours used; the compression field
  // still says RLE8.
  quvel::writeLe16(&wrong[28], 4);
  quvel::writeLe32(&wrong[46], 16);  // and a table of 16 colours
  writeBytes(path("rle.bmp"), wrong);
  Pict back;
  EXPECT_EQ(load(back, path("rle.bmp")), kImgReadError);
}

TEST_F(ImageFiles, FilesThatClaimHugeOrImpossibleSizesAreRefused) {
  // A BMP header claiming 60000 x 60000 at 24 bits over a few bytes.
  std::vector<std::uint8_t> bmp(54 + 16, 0);
  bmp[0] = 'B', bmp[1] = 'M';
  // 54 is the 14-byte file header plus the 40-byte info header. The claimed rows would need 60000
  // * 3 * 60000 bytes, about 10.8 thousand million, where 16 follow.
  quvel::writeLe32(&bmp[10], 54);
  quvel::writeLe32(&bmp[14], 40);
  quvel::writeLe32(&bmp[18], 60000);
  quvel::writeLe32(&bmp[22], 60000);
  quvel::writeLe16(&bmp[26], 1);
  quvel::writeLe16(&bmp[28], 24);
  writeBytes(path("huge.bmp"), bmp);
  Pict p;
  EXPECT_EQ(load(p, path("huge.bmp")), kImgReadError);
  // A pixel offset past the end of the file.
  quvel::writeLe32(&bmp[22], 2);
  // A 2 x 2 picture needs two rows of 8 bytes, exactly the 16 present, so the pixel offset of 5000
  // is the only thing wrong.
  quvel::writeLe32(&bmp[18], 2);
  quvel::writeLe32(&bmp[10], 5000);
  writeBytes(path("off.bmp"), bmp);
  EXPECT_EQ(load(p, path("off.bmp")), kImgReadError);

  // A PNG whose header claims 40000 x 40000 grey: the file cannot hold it.
  Pict small;
  make(small.p, 4, 4, 8, [](int, int) { return 9; });
  ASSERT_EQ(save(small.p, path("s.png"), kPictFilePng), kImgOk);
  auto png = readBytes(path("s.png"));
  quvel::writeLe32(&png[16], 0);  // width and height are big-endian at 16 and 20
  // 0x9C40 is 40000.
  png[16] = 0, png[17] = 0, png[18] = 0x9C, png[19] = 0x40;
  png[20] = 0, png[21] = 0, png[22] = 0x9C, png[23] = 0x40;
  writeBytes(path("big.png"), png);  // the header's CRC no longer matches either
  EXPECT_LT(load(p, path("big.png")), 0);
  // A sound header of 100000 x 100000 pixels: too large, not corrupt.
  png[16] = 0, png[17] = 0x01, png[18] = 0x86, png[19] = 0xA0;
  // 0x0186A0 is 100000.
  png[20] = 0, png[21] = 0x01, png[22] = 0x86, png[23] = 0xA0;
  // A PNG chunk's CRC covers its type and data but not its length: 4 + 13 = 17 bytes from offset
  // 12. It has to be right here, or the file would count as corrupt before its size is judged.
  const std::uint32_t crc = quvel::crc32Of(std::span<const std::uint8_t>(&png[12], 17));
  // The CRC follows the data at offset 29, highest byte first.
  for (int i = 0; i < 4; ++i) png[29 + i] = std::uint8_t(crc >> (24 - 8 * i));
  writeBytes(path("huge.png"), png);
  EXPECT_EQ(load(p, path("huge.png")), kImgTooLarge);
  const std::string huge = path("huge.png");
  CPICT_INFO hugeInfo{};
  hugeInfo.filePath = huge.c_str();
  EXPECT_EQ(LookImageInfo(&hugeInfo), kImgTooLarge);

  // A colour TIFF page of 40000 x 40000 pixels: more than the layer takes.
  Pict wide;
  // Saving one real row of 40000 pixels gives a valid file in which only the height needs
  // changing. At 40000 rows the pixels would take 4.8 thousand million bytes.
  make(wide.p, 40000, 1, 24, [](int, int) { return 0; });
  ASSERT_EQ(save(wide.p, path("w.tif"), kPictFileTiff, kTiffCompressionLzw), kImgOk);
  auto tif = readBytes(path("w.tif"));
  // Find the ImageLength entry (tag 257, SHORT or LONG, one value) and make it 40000 rows.
  bool patched = false;
  const std::uint32_t ifd = quvel::readLe32(&tif[4]);
  const std::uint16_t entries = quvel::readLe16(&tif[ifd]);
  for (std::uint32_t e = 0; e < entries; ++e) {
    std::uint8_t* entry = &tif[ifd + 2 + 12 * e];
    if (quvel::readLe16(entry) != 257) continue;
    // Type 3 is SHORT. In a little-endian file such a value fills the first two bytes of the
    // field, and 40000 still fits in 16 unsigned bits.
    if (quvel::readLe16(entry + 2) == 3) {
      quvel::writeLe16(entry + 8, 40000);
    } else {
      quvel::writeLe32(entry + 8, 40000);
    }
    patched = true;
  }
  // Without this check a missing entry would leave a valid one-row file and a misleading failure
  // below.
  ASSERT_TRUE(patched);
  writeBytes(path("tall.tif"), tif);
  EXPECT_EQ(load(p, path("tall.tif")), kImgTooLarge);
  EXPECT_EQ(p->pixels, nullptr);
}
