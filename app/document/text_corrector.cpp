// The text corrector over libocrthread (text_corrector.h).

#include "app/document/text_corrector.h"

#include <algorithm>
#include <vector>

#include "langmodel/ocr_thread.h"

namespace quvel::app {

int OcrThreadCorrector::Open(const std::uint8_t* pixels, int width, int height, const std::string& dictionaryPath,
                             const std::string& ngramPath, int resolution) {
  return OcrThreadOpen(pixels, width, height, dictionaryPath.c_str(), ngramPath.c_str(), nullptr, resolution, 0);
}

int OcrThreadCorrector::Correct(std::span<TextCell> cells, std::span<const Rect> rects, int accuracyPriority) {
  // The corrector reads a cell's rectangle by its index alone: hand it a
  // block as large as any index may reach, zero past the page's rectangles.
  std::vector<CellRect> block(kOcrThreadMaxRects, CellRect{0, 0, 0, 0});
  const std::size_t count = std::min(rects.size(), block.size());
  for (std::size_t i = 0; i < count; ++i) block[i] = CellRect{rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2};
  return OcrThreadCorrect(cells.data(), 0, static_cast<int>(cells.size()), block.data(), accuracyPriority);
}

void OcrThreadCorrector::Close() { (void)OcrThreadClose(); }

}  // namespace quvel::app
