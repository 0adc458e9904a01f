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

std::vector<std::uint16_t> characterCodes(std::span<const std::uint8_t> cells, int count) {
  std::vector<std::uint16_t> codes(static_cast<std::size_t>(std::max(count, 0)), 0);
  for (std::size_t i = 0; i < codes.size() && (i + 1) * kTextCellSize <= cells.size(); ++i) {
    const TextCellFields f = readTextCell(*reinterpret_cast<const TextCell*>(cells.data() + i * kTextCellSize));
    if (f.sort == TextCellSort::Character) codes[i] = f.code;
  }
  return codes;
}

void halfWidthChangedCells(std::span<std::uint8_t> cells, std::span<const std::uint16_t> before,
                           const HalfWidthOutput& halfWidth) {
  if (!halfWidth.on) return;
  const std::vector<std::uint16_t> after = characterCodes(cells, static_cast<int>(before.size()));
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i] == before[i] || after[i] < 0x100) continue;
    const std::uint16_t code = listedHalfWidth(after[i], halfWidth.symbols);
    std::uint8_t* cell = cells.data() + i * kTextCellSize;
    cell[kCellLeadOffset] = static_cast<std::uint8_t>(code >> 8);
    cell[kCellCodeOffset] = static_cast<std::uint8_t>(code);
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
  const std::vector<std::uint16_t> before = characterCodes(text.cells, text.count);
  const int changed = OcrThreadCorrect(reinterpret_cast<TextCell*>(text.cells.data()), 0, text.count,
                                       text.rects.data(), 0);
  (void)OcrThreadClose();
  halfWidthChangedCells(text.cells, before, halfWidth);
  return changed;
}

}  // namespace quvel::readpage
