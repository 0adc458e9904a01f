// Page images written as single-image files (page_image_writers.h).

#include "app/imageview/page_image_writers.h"

#include "app/core/dib_pictures.h"
#include "app/core/image_io_progress.h"
#include "app/core/message_boxes.h"
#include "app/core/output_extensions.h"
#include "app/core/picture_holder.h"
#include "app/imageview/pict_reductions.h"
#include "platform/base/cp932.h"
#include "platform/imageio/imageio.h"

namespace quvel::app {
namespace {

constexpr std::int16_t kJpegQuality = 75;
constexpr std::int16_t kPngLevel = 6;

// Writes `dib` as `code` after `prepare` has had the picture: 1 or 0.
template <typename Prepare>
int saveDib(const std::string& path, GHandle dib, CProgShow* progress, int code, Prepare&& prepare) {
  PictureHolder picture;
  if (!ConvertDibHandleToPict(dib, &picture.p)) return 0;
  if (!prepare(picture.p)) return 0;
  if (!setPictureSaveFields(picture.p, code)) return 0;
  return savePictureWithProgress(picture.p, path, progress);
}

// For formats that take the picture at its own depth.
bool keep(CPICT_INFO&) { return true; }

}  // namespace

// The one table that the savers consult for a code. Multi-page TIFF codes repeat the single-page
// rows: 2 to 5 correspond to 6 to 9, and 13 to 14. Huffman, G3 and G4 are marked 1-bit only, while
// uncompressed and LZW TIFF keep their colours.
std::optional<ImageFormatFields> imageFormatFields(int code) {
  using F = ImageFormatFields;
  switch (code) {
    case 1: return F{kPictFileBmp, 0, false, false};
    case 2: return F{kPictFileTiff, kTiffCompressionNone, false, false};
    case 3: return F{kPictFileTiff, kTiffCompressionHuffman, false, true};
    case 4: return F{kPictFileTiff, kTiffCompressionG3, false, true};
    case 5: return F{kPictFileTiff, kTiffCompressionG4, false, true};
    case 13: return F{kPictFileTiff, kTiffCompressionLzw, false, false};
    case 6: return F{kPictFileTiff, kTiffCompressionNone, true, false};
    case 7: return F{kPictFileTiff, kTiffCompressionHuffman, true, true};
    case 8: return F{kPictFileTiff, kTiffCompressionG3, true, true};
    case 9: return F{kPictFileTiff, kTiffCompressionG4, true, true};
    case 14: return F{kPictFileTiff, kTiffCompressionLzw, true, false};
    // File type 0 marks a known code that the image layer does not write, which sets it apart from
    // the nullopt of an unknown code.
    case 10: return F{0, 0, false, false};
    case 11: return F{kPictFileJpeg, 0, false, false};
    case 12: return F{kPictFilePng, 0, false, false};
    default: return std::nullopt;
  }
}

std::string_view GetImageFileExtension(int code) { return CopyImageExtension(code); }

bool askColourReduction() {
  const std::string text = utf8ToCp932(kColourReductionQuestion, Unconvertible::Replace).value_or("");
  return showMessageBox(mainWindow(), text, kMbOkCancel | kMbIconQuestion) == kIdOk;
}

bool setPictureSaveFields(CPICT_INFO& picture, int code) {
  const std::optional<ImageFormatFields> fields = imageFormatFields(code);
  // Returns before any field is changed, so a refused picture is as it was.
  if (!fields || fields->fileType == 0) return false;
  picture.saveFileType = fields->fileType;
  picture.tiffCompression = fields->compression;
  picture.tiffOption = 0;
  picture.jpegOption = 0;
  if (fields->fileType == kPictFileJpeg) picture.jpegQuality = kJpegQuality;
  if (fields->fileType == kPictFilePng) {
    picture.pngInterlace = 0;
    picture.pngLevel = kPngLevel;
  }
  return true;
}

int savePictureWithProgress(CPICT_INFO& picture, const std::string& path, CProgShow* progress) {
  // The picture borrows the path's characters for the call only. The pointer is cleared afterwards
  // so that the picture does not keep one into a string that may be gone.
  picture.filePath = path.c_str();
  const short result = SaveImageFileProcEx(&picture, ImageIoProgressCallback, nullptr, progress);
  picture.filePath = nullptr;
  return result == kImgOk ? 1 : 0;
}

// Takes only single-page TIFF codes; multi-page ones return 0, as they need the open, append and
// close sequence of `StagedMultiPageTiff`.
int SaveDibAsTiff(const std::string& path, GHandle dib, CProgShow* progress, int code, bool ask) {
  const std::optional<ImageFormatFields> fields = imageFormatFields(code);
  if (!fields || fields->fileType != kPictFileTiff || fields->multiPage) return 0;
  return saveDib(path, dib, progress, code, [&](CPICT_INFO& picture) {
    // A 24-bit picture passes unchanged for code 2 or 13. For code 5 it goes on to the question,
    // if `ask` is set, and is then reduced; Cancel makes `saveDib` return 0 with no file written.
    if (!fields->oneBitOnly || picture.bitsPerPixel <= 1) return true;
    if (ask && !askColourReduction()) return false;
    return ReduceToOneBitPict(&picture) == 1;
  });
}

int SaveDibAsPng(const std::string& path, GHandle dib, CProgShow* progress) {
  return saveDib(path, dib, progress, 12, keep);
}

int SaveDibAsJpeg(const std::string& path, GHandle dib, CProgShow* progress) {
  return saveDib(path, dib, progress, 11, keep);
}

int SaveDibAsBmp(const std::string& path, GHandle dib, CProgShow* progress) {
  return saveDib(path, dib, progress, 1, keep);
}

// Serves the saves of many pages, where a question for each page would be out of place: TIFF is
// written with `ask` false, so deeper pictures are reduced without asking. Multi-page codes and
// the PDF code return 0.
int SaveDibAsCode(const std::string& path, GHandle dib, CProgShow* progress, int code) {
  switch (code) {
    case 1: return SaveDibAsBmp(path, dib, progress);
    case 2:
    case 3:
    case 4:
    case 5:
    case 13: return SaveDibAsTiff(path, dib, progress, code, false);
    case 11: return SaveDibAsJpeg(path, dib, progress);
    case 12: return SaveDibAsPng(path, dib, progress);
    default: return 0;
  }
}

}  // namespace quvel::app
