#include "tools/readpage/page_correction.h"

#include <algorithm>
#include <cstdint>

#include "engine/frame/dorvane.h"
#include "langmodel/ocr_thread.h"
#include "platform/base/data_folder.h"
#include "platform/base/half_width.h"
#include "records/text_cells.h"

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

namespace {

TextCell& cellAt(std::span<std::uint8_t> cells, std::size_t i) {
  return *reinterpret_cast<TextCell*>(cells.data() + i * kTextCellSize);
}

void setCode(TextCell& cell, std::uint16_t code) {
  cell.bytes[kCellLeadOffset] = static_cast<std::uint8_t>(code >> 8);
  cell.bytes[kCellCodeOffset] = static_cast<std::uint8_t>(code);
}

}  // namespace

std::vector<std::uint16_t> widenForCorrection(std::span<std::uint8_t> cells, int count,
                                              const HalfWidthOutput& halfWidth) {
  const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), cells.size() / kTextCellSize);
  std::vector<std::uint16_t> before(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    TextCell& cell = cellAt(cells, i);
    const TextCellFields f = readTextCell(cell);
    if (f.sort != TextCellSort::Character) continue;
    before[i] = f.code;
    if (halfWidth.on && f.code < 0x100 && f.rectIndex > 0) setCode(cell, fullWidthForm(f.code));
  }
  return before;
}

void narrowAfterCorrection(std::span<std::uint8_t> cells, std::span<const std::uint16_t> before,
                           const HalfWidthOutput& halfWidth) {
  if (!halfWidth.on) return;
  for (std::size_t i = 0; i < before.size() && (i + 1) * kTextCellSize <= cells.size(); ++i) {
    if (before[i] == 0) continue;
    TextCell& cell = cellAt(cells, i);
    const std::uint16_t code = readTextCell(cell).code;
    if (code == before[i]) continue;
    if (before[i] < 0x100 && code == fullWidthForm(before[i])) {
      setCode(cell, before[i]);
    } else {
      setCode(cell, listedHalfWidth(code, halfWidth.symbols));
    }
  }
}

int correctPageText(RecognizedText& text, const CorrectorPaths& paths, int dpi, const HalfWidthOutput& halfWidth) {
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
  const std::vector<std::uint16_t> before = widenForCorrection(text.cells, text.count, halfWidth);
  const int changed = OcrThreadCorrect(reinterpret_cast<TextCell*>(text.cells.data()), 0, text.count,
                                       text.rects.data(), 0);
  (void)OcrThreadClose();
  narrowAfterCorrection(text.cells, before, halfWidth);
  return changed;
}

}  // namespace quvel::readpage
