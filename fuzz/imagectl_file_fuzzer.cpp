// Fuzz driver of the imaging control's readers (PCX, GIF, BMP, TGA, PNM
// and the rest of its allow-list, through GraphicsMagick). The input is a
// whole file, described and loaded as its first and second page; a loaded
// picture must have the size its description gave, within the limits, hand
// out a picture record holding its pixels, and write as TIFF.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/imagectl/imaging_control.h"
#include "platform/imageio/imageio.h"

namespace {

using quvel::fuzz::fuzzCheck;
using namespace quvel::imagectl;

void loadPage(ImagingControl& control, std::span<const std::uint8_t> file, int page) {
  if (control.fileInfo(file, page) != kCtlOk) return;
  const ImagingFileInfo info = control.info();
  fuzzCheck(info.width > 0 && info.height > 0 && info.width <= kImgMaxDimension && info.height <= kImgMaxDimension,
            "a description past the limits");
  if (control.load(file, 0, page) != kCtlOk) return;
  fuzzCheck(control.width() == info.width && control.height() == info.height, "a page of another size than described");
  CPICT_INFO picture;
  InitCPictInfo(&picture);
  if (control.toPicture(picture) == kCtlOk) {
    fuzzCheck(picture.pixels != nullptr && picture.width == info.width, "a picture record without its pixels");
    volatile std::uint8_t last = picture.pixels[std::size_t(picture.height) * std::size_t(picture.bytesPerRow) - 1];
    (void)last;
    if (picture.colorCount > 0) {
      fuzzCheck(picture.colorCount <= (1 << picture.bitsPerPixel), "a colour table longer than the indexes reach");
      for (std::int32_t y = 0; y < picture.height; ++y) {
        const std::uint8_t* row = picture.pixels + std::size_t(y) * std::size_t(picture.bytesPerRow);
        for (std::int32_t x = 0; x < picture.width; ++x) {
          const int index = picture.bitsPerPixel == 8 ? row[x] : (x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15);
          fuzzCheck(index < picture.colorCount, "an index past the colour table");
        }
      }
    }
  }
  ClearCPictInfo(&picture);
  std::vector<std::uint8_t> tiff;
  fuzzCheck(control.encode(kCtlFormatTiffLzw, 0, tiff) == kCtlOk && !tiff.empty(), "a loaded page that does not write");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One control for the whole run: the library is set up once.
  static ImagingControl control;
  const std::span<const std::uint8_t> file(data, size);
  loadPage(control, file, 1);
  loadPage(control, file, 2);
  return 0;
}
