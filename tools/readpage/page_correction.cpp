/*
 * Runs the text corrector over the engine's layout image and scores plain text with the same model
 * files. A corrector session is one OcrThreadOpen paired with one OcrThreadClose, which is called
 * after a failed open too. correctPageText widens the cells before the corrector and narrows them
 * after it; textLikelihood opens no session here and passes the file paths straight to the scoring
 * call.
 */
#include "tools/readpage/page_correction.h"

#include <cstdint>

#include "engine/frame/dorvane.h"
#include "langmodel/ocr_thread.h"
#include "platform/base/data_folder.h"
#include "platform/base/cp932.h"
#include "records/half_width_cells.h"
#include "tools/readpage/odd_characters.h"

namespace quvel::readpage {

CorrectorPaths correctorPaths(const std::filesystem::path& dataFolder) {
  const std::filesystem::path folder =
      dataFolder.empty() ? quvel::dataFolder(reinterpret_cast<const void*>(&initLayoutParam)) : dataFolder;
  return {(folder / "THREAD.DIC").string(), (folder / "Kanji_ngram").string()};
}

std::string probeCorrector(const CorrectorPaths& paths) {
  // A blank page of one row opens the files as a page would.
  const std::uint8_t row[4] = {};
  const int opened = OcrThreadOpen(row, 1, 1, paths.dictionary.c_str(), paths.ngram.c_str(), nullptr, 300, 0);
  const std::string why = opened == 1 ? std::string() : OcrThreadMessage();
  (void)OcrThreadClose();
  return why;
}

int correctPageText(RecognizedText& text, const CorrectorPaths& paths, int dpi, const HalfWidthOutput& halfWidth) {
  // An unusable image gives -1 as well: none held, not 1-bit, or rows of another length than the
  // padded one. Width 33 needs (33 + 31) / 32 * 4 = 8 bytes.
  const CPICT_INFO* image = GetLayoutImage();
  // The corrector reads rows padded to 32 bits, as the engine keeps them.
  if (image == nullptr || image->pixels == nullptr || image->bitsPerPixel != 1 ||
      image->bytesPerRow != (image->width + 31) / 32 * 4)
    return -1;
  if (OcrThreadOpen(image->pixels, image->width, image->height, paths.dictionary.c_str(), paths.ngram.c_str(), nullptr,
                    dpi, 0) != 1) {
    (void)OcrThreadClose();
    return -1;
  }
  // Taken before the corrector runs, since narrowAfterCorrection needs these codes beside the
  // corrected cells.
  const std::vector<std::uint16_t> before = widenForCorrection(text.cells, text.count, halfWidth);
  const int changed = OcrThreadCorrect(reinterpret_cast<TextCell*>(text.cells.data()), 0, text.count,
                                       text.rects.data(), 0);
  (void)OcrThreadClose();
  narrowAfterCorrection(text.cells, before, halfWidth);
  return changed;
}

std::optional<double> textLikelihood(std::string_view text, const CorrectorPaths& paths) {
  // The model's runs are split by code 0, its vocabulary full-width.
  constexpr std::uint16_t kRunEdge = 0;
  constexpr char32_t kFullWidthOffset = 0xFEE0;  // U+FF01..U+FF5E from ASCII 0x21..0x7E
  std::vector<std::uint16_t> codes = cp932Codes(text);
  for (std::uint16_t& code : codes) {
    if (code == 0x8140 || code <= 0x20 || code == 0x7F) {
      code = kRunEdge;
    } else if (code < 0x7F) {
      // 'A' is 0x41, 0x41 + 0xFEE0 is U+FF21, and its CP932 code is 0x8260, so "A b" becomes
      // 0x8260, 0, 0x8282. A character without a wide code keeps its ASCII one.
      const std::uint16_t wide = unicodeToSjisCode(char32_t(code) + kFullWidthOffset);
      if (wide != 0) code = wide;
    }
  }
  double meanLog = 0;
  if (OcrThreadTextScore(paths.dictionary.c_str(), paths.ngram.c_str(), codes.data(), int(codes.size()), &meanLog) != 1)
    return std::nullopt;
  return meanLog;
}

}  // namespace quvel::readpage
