#pragma once
// Page pictures of image files, read through the image layer and handed on
// as the packed bitmap the engine's page set-up takes.

#include <cstdint>
#include <string>

#include "platform/base/global_memory.h"
#include "platform/imageio/cpict_info.h"

namespace quvel::readpage {

// Resolution given to a page whose file states none, or one outside
// 1..600 dots per inch.
inline constexpr int kDefaultPageDpi = 300;
// Pages this narrow or low (pixels) are refused: there is nothing to read.
inline constexpr int kMinPageSide = 16;

// Why a page could not be read, in words for a message; empty when it was.
struct PageError {
  std::string reason;
  explicit operator bool() const { return !reason.empty(); }
};

// The number of pages of an image file (1 for every format but TIFF), or
// an error naming what is wrong with the file.
PageError countPages(const std::string& path, int& pages);

// A picture record that frees its pixels.
class PagePicture {
 public:
  PagePicture();
  ~PagePicture();
  PagePicture(const PagePicture&) = delete;
  PagePicture& operator=(const PagePicture&) = delete;
  CPICT_INFO& record() { return record_; }
  const CPICT_INFO& record() const { return record_; }
  // Frees the pixels: the record is an empty one again.
  void clear();

 private:
  CPICT_INFO record_;
};

// Loads page `page` (1 = first) of the file: pictures with unequal
// horizontal and vertical resolutions are stretched along the lower one,
// and a resolution outside 1..600 becomes `defaultDpi`.
PageError loadPage(const std::string& path, int page, int defaultDpi, PagePicture& picture);

// A packed bitmap block of the picture (header, colour table, rows), which
// the caller frees with ghFree; null when it cannot be made.
GHandle packedBitmapOf(const CPICT_INFO& picture);

// Words for a result code of the image layer.
std::string imageResultReason(short code);

// Why a file cannot be opened for reading: missing, permission denied, a
// folder, a FIFO, a device; empty when it opens as a regular file.
std::string fileOpenReason(const std::string& path);

}  // namespace quvel::readpage
