#pragma once
// The image PDF that the page-image saves build: one page per page image,
// each showing an image file. The program's PDF writer implements it; until
// the program has one, the main window makes none and the saves say the
// format is not available.

#include <string>
#include <string_view>

#include "platform/base/rect.h"

namespace quvel::app {

// Creator and producer of every image PDF.
inline constexpr std::string_view kImagePdfCreator = "Quorvel PRO v.15.0";
// Said (UTF-8) when an image PDF is asked for while the program has no
// writer.
inline constexpr std::string_view kImagePdfNotYet = "「画像PDF」形式の保存はまだ用意されていません。";

// One page: the image file shown, the part of it (image pixels), the
// placement mode (1: the part fills the page), the resolution colour and
// grey images are written at, and their JPEG quality.
struct ImagePdfPage {
  std::string imagePath;  // UTF-8
  Rect rect;
  int mode = 1;
  int dpi = 192;
  int quality = 30;
};

class ImagePdfFile {
 public:
  virtual ~ImagePdfFile() = default;
  // Adds a page after the others: false when it cannot (ErrorText says why).
  virtual bool AddPage(const ImagePdfPage& page) = 0;
  virtual void SetCreator(std::string_view creator) = 0;
  virtual void SetProducer(std::string_view producer) = 0;
  // Writes the file to `path` (UTF-8), replacing one there only once it is
  // complete: false when it cannot.
  virtual bool SaveAs(const std::string& path) = 0;
  // What went wrong last (CP932), for the error box.
  virtual std::string ErrorText() const = 0;
};

}  // namespace quvel::app
