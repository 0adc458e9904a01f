/*
 * Turns rendered buffers and stored samples into picture records, and writes such records as PNG
 * files. Each converter starts with newPicture, which resets the record and allocates its pixels,
 * and returns a failure before any row is touched. The save functions hold their record in a
 * PictureRecord, so it is cleared on every way out, and hand the converter's result code to
 * savePng, which does not try to save a record that could not be made.
 */
#include "tools/dictbuild/picture_output.h"

#include <algorithm>
#include <cstring>

#include "platform/imageio/imageio.h"

namespace quvel::dictbuild {

namespace {

short newPicture(int width, int height, int bits, int dpi, CPICT_INFO& out) {
  InitCPictInfo(&out);
  out.width = width;
  out.height = height;
  out.bitsPerPixel = static_cast<std::int16_t>(bits);
  out.xResolution = out.yResolution = out.workResolution = static_cast<std::int16_t>(dpi);
  return CreateNewImageToCPictInfo(&out);
}

// Saves a record just made (`made` is the result of making it).
bool savePng(short made, CPICT_INFO& picture, const std::filesystem::path& path, std::string* error) {
  const std::string name = path.string();
  if (made != kImgOk) {
    if (error) *error = name + ": out of memory for the picture";
    return false;
  }
  // filePath only borrows the characters of the local name, while the record outlives this
  // function, so the pointer is taken back before either return.
  picture.filePath = name.c_str();
  picture.saveFileType = kPictFilePng;
  const short result = SaveImageFileProc(&picture);
  picture.filePath = nullptr;
  if (result != kImgOk) {
    if (error) *error = name + ": the picture could not be saved (code " + std::to_string(result) + ")";
    return false;
  }
  return true;
}

}  // namespace

PictureRecord::PictureRecord() { InitCPictInfo(&record_); }
PictureRecord::~PictureRecord() { ClearCPictInfo(&record_); }

short bitImageToPicture(const BitImage& image, int dpi, CPICT_INFO& out) {
  const short result = newPicture(image.width, image.height, 1, dpi, out);
  if (result != kImgOk) return result;
  // Same row layout: bit 7 leftmost, set bits black, rows padded to 4 bytes.
  const int rowBytes = std::min(out.bytesPerRow, image.bytesPerRow);
  for (int y = 0; y < image.height; ++y) {
    std::memcpy(out.pixels + static_cast<std::size_t>(y) * out.bytesPerRow,
                image.bits.data() + static_cast<std::size_t>(y) * image.bytesPerRow, rowBytes);
  }
  return kImgOk;
}

short greyRasterToPicture(const GreyRaster& raster, int dpi, CPICT_INFO& out) {
  const short result = newPicture(raster.width, raster.height, 8, dpi, out);
  if (result != kImgOk) return result;
  for (int y = 0; y < raster.height; ++y) {
    std::uint8_t* row = out.pixels + static_cast<std::size_t>(y) * out.bytesPerRow;
    // Ink runs the other way from grey: coverage 255 becomes 0 (black), coverage 0 becomes 255.
    for (int x = 0; x < raster.width; ++x) row[x] = static_cast<std::uint8_t>(255 - raster.ink[raster.index(x, y)]);
  }
  return kImgOk;
}

short samplePicture(const SampleRecord& sample, int margin, CPICT_INFO& out, Rect& box) {
  margin = std::max(margin, 0);
  const short result = newPicture(sample.width + 2 * margin, sample.height + 2 * margin, 1,
                                  sample.dpi ? sample.dpi : 300, out);
  if (result != kImgOk) return result;
  for (int y = 0; y < sample.height; ++y) {
    std::uint8_t* row = out.pixels + static_cast<std::size_t>(y + margin) * out.bytesPerRow;
    for (int x = 0; x < sample.width; ++x) {
      // Bits are only ever set, so the margin stays as newPicture left it. With a margin of 10, x
      // = 3 lands at 13: byte 1, mask 0x80 >> 5 = 0x04.
      if (sample.black(x, y)) row[(x + margin) / 8] |= static_cast<std::uint8_t>(0x80 >> ((x + margin) % 8));
    }
  }
  // Inclusive corners: a margin of 10 and a width of 20 give x from 10 to 29.
  box = Rect{margin, margin, margin + sample.width - 1, margin + sample.height - 1};
  return kImgOk;
}

bool saveGreyPng(const GreyRaster& raster, int dpi, const std::filesystem::path& path, std::string* error) {
  PictureRecord picture;
  // The record is filled while the arguments are evaluated; the second one is just a reference to
  // it, so their order does not matter.
  return savePng(greyRasterToPicture(raster, dpi, *picture.get()), *picture.get(), path, error);
}

bool saveBitPng(const BitImage& image, int dpi, const std::filesystem::path& path, std::string* error) {
  PictureRecord picture;
  return savePng(bitImageToPicture(image, dpi, *picture.get()), *picture.get(), path, error);
}

}  // namespace quvel::dictbuild
