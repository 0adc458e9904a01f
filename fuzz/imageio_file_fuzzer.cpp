// Fuzz driver of the image file readers (TIFF, PNG, JPEG, BMP). The input is
// a whole file, offered to LookImageInfo and LoadImageFileProc for its first
// and second page; a first page of more than 1 bit is also loaded binarised.
// A loaded picture must hold the pixels its description promises.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "platform/imageio/imageio.h"

namespace {

using quvel::fuzz::fuzzCheck;

// Owns a picture record for one call.
struct Picture {
  CPICT_INFO record;
  Picture(const std::string& path, std::int16_t page) {
    InitCPictInfo(&record);
    record.filePath = path.c_str();
    record.pageToLoad = page;
  }
  ~Picture() { ClearCPictInfo(&record); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
};

void checkLoaded(const CPICT_INFO& p) {
  fuzzCheck(p.pixels != nullptr && p.width > 0 && p.height > 0, "a loaded picture without pixels");
  fuzzCheck(p.bytesPerRow >= CalculateCje(p.width, p.bitsPerPixel), "rows shorter than the width");
  // The last byte of the last row is there.
  volatile std::uint8_t last = p.pixels[std::size_t(p.height) * std::size_t(p.bytesPerRow) - 1];
  (void)last;
}

// Describes and loads one page; the loaded depth, or 0 when it did not load.
int loadPage(const std::string& path, std::int16_t page, int oneBit) {
  Picture picture(path, page);
  if (LookImageInfo(&picture.record) != kImgOk) return 0;
  if (LoadImageFileProc(&picture.record, oneBit, 0) != kImgOk) return 0;
  checkLoaded(picture.record);
  if (oneBit != 0) fuzzCheck(picture.record.bitsPerPixel == 1, "a binarised load of more than 1 bit");
  return picture.record.bitsPerPixel;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = quvel::fuzz::scratchFolder().write("picture", std::span(data, size));
  if (loadPage(path, 1, 0) > 1) (void)loadPage(path, 1, 1);
  (void)loadPage(path, 2, 0);
  return 0;
}
