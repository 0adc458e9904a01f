/*
 * Draws small patterned pictures, saves each through the image layer into a scratch folder, reads
 * the file back and hands its bytes to the seed writer. The kSaved table drives the first loop: a
 * Picture is made for the depth, its record gets path, file type and compression, and
 * SaveImageFileProc works from that record. The two-page TIFF goes through the multi-page calls
 * instead, and the BMP variants are built in memory. A failed save or read throws, so a seed that
 * cannot be made stops the writing instead of being left out.
 */
#include "fuzz/seeds/image_seeds.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "fuzz/scratch_folder.h"
#include "platform/imageio/fixtures/bmp_variants.h"
#include "platform/imageio/imageio.h"

namespace quvel::fuzz {

namespace {

constexpr std::int32_t kWidth = 21;
constexpr std::int32_t kHeight = 13;

// Owns a picture record while the seeds are written.
struct Picture {
  CPICT_INFO record;
  // Size and depth must be in the record before CreateNewImageToCPictInfo makes the pixels;
  // bytesPerRow is read only after that call.
  explicit Picture(std::int16_t bits) {
    InitCPictInfo(&record);
    record.width = kWidth;
    record.height = kHeight;
    record.bitsPerPixel = bits;
    record.xResolution = record.yResolution = record.workResolution = 200;
    if (bits == 4) record.colorCount = 16;
    if (CreateNewImageToCPictInfo(&record) != kImgOk) throw std::runtime_error("cannot make a picture");
    // A diagonal pattern, so that every compression has runs to code.
    const std::int32_t rowBytes = record.bytesPerRow;
    // Row 0 starts F0 00 00 F0 and row 1 starts 0F 0F F0: the F0 bytes move one place left with
    // each row.
    for (std::int32_t y = 0; y < kHeight; ++y)
      for (std::int32_t i = 0; i < rowBytes; ++i)
        record.pixels[y * rowBytes + i] = static_cast<std::uint8_t>((i + y) % 3 == 0 ? 0xF0 : 0x0F * (y % 2));
  }
  ~Picture() { ClearCPictInfo(&record); }
  // A copy would share the record's pixels, and both destructors would then clear them.
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
};

Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Saved {
  const char* name;
  std::int16_t bits;
  std::int16_t fileType;
  std::int16_t compression;
};

constexpr Saved kSaved[] = {
    {"bits1.bmp", 1, kPictFileBmp, 0},
    {"bits4.bmp", 4, kPictFileBmp, 0},
    {"bits8.bmp", 8, kPictFileBmp, 0},
    {"bits24.bmp", 24, kPictFileBmp, 0},
    {"bits1.png", 1, kPictFilePng, 0},
    {"bits8.png", 8, kPictFilePng, 0},
    {"bits24.png", 24, kPictFilePng, 0},
    {"bits8.jpg", 8, kPictFileJpeg, 0},
    {"bits24.jpg", 24, kPictFileJpeg, 0},
    {"bits1_none.tif", 1, kPictFileTiff, kTiffCompressionNone},
    {"bits1_huffman.tif", 1, kPictFileTiff, kTiffCompressionHuffman},
    {"bits1_g3.tif", 1, kPictFileTiff, kTiffCompressionG3},
    {"bits1_g4.tif", 1, kPictFileTiff, kTiffCompressionG4},
    {"bits1_packbits.tif", 1, kPictFileTiff, kTiffCompressionPackBits},
    {"bits8_lzw.tif", 8, kPictFileTiff, kTiffCompressionLzw},
    {"bits24_none.tif", 24, kPictFileTiff, kTiffCompressionNone},
};

Bytes twoPageTiff(const ScratchFolder& folder) {
  const std::string path = folder.path() + "pages.tif";
  Picture first(1);
  Picture second(8);
  first.record.tiffCompression = kTiffCompressionG4;
  second.record.tiffCompression = kTiffCompressionLzw;
  // These calls pass no handle, so the open file is state kept behind them: open, append in page
  // order, then close. The file is read back only after the close has succeeded.
  if (MTIFFOpen(path.c_str()) != kImgOk || AppendToMultiPageTiffFileFromCPict(&first.record) != kImgOk ||
      AppendToMultiPageTiffFileFromCPict(&second.record) != kImgOk || MTIFFClose() != kImgOk)
    throw std::runtime_error("cannot write " + path);
  return readFile(path);
}

}  // namespace

void writeImageSeeds(const SeedWriter& seeds) {
  const std::string reader = "imageio_file";
  const ScratchFolder folder;
  for (const Saved& s : kSaved) {
    Picture picture(s.bits);
    const std::string path = folder.path() + s.name;
    picture.record.filePath = path.c_str();
    picture.record.saveFileType = s.fileType;
    picture.record.tiffCompression = s.compression;
    if (SaveImageFileProc(&picture.record) != kImgOk) throw std::runtime_error(std::string("cannot write ") + s.name);
    // The record only borrows the text of path, which is destroyed before picture is. The pointer
    // is taken out so that ClearCPictInfo does not meet a dangling one.
    picture.record.filePath = nullptr;
    seeds.writeWithDamage(reader, s.name, readFile(path));
  }
  seeds.writeWithDamage(reader, "pages.tif", twoPageTiff(folder));
  // BMP files of other programs: run-length coded, OS/2 headers, top-down.
  using bmpvariants::BmpKind;
  const struct {
    const char* name;
    int bits;
    BmpKind kind;
  } variants[] = {{"rle8.bmp", 8, BmpKind::Rle},        {"rle4.bmp", 4, BmpKind::Rle},
                  {"os2_core.bmp", 8, BmpKind::Os2Core}, {"os2_short.bmp", 4, BmpKind::Os2Short},
                  {"top_down.bmp", 8, BmpKind::TopDown}};
  for (const auto& v : variants) {
    seeds.writeWithDamage(reader, v.name, bmpvariants::bmpFile(bmpvariants::samplePicture(v.bits), v.kind));
  }
  seeds.write(reader, "empty", {});
}

}  // namespace quvel::fuzz
