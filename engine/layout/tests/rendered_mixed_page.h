#pragma once
// The mixed page of engine/layout/fixtures/mixed_page.h with its text
// rendered in Japanese by the dictionary builder's renderer (10.5 point):
// an underlined heading, a paragraph and a word in every cell of the table.

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/bit_rows.h"
#include "engine/layout/fixtures/mixed_page.h"
#include "tools/dictbuild/page_text.h"
#include "tools/dictbuild/text_render.h"

namespace mixedpage {

// What was drawn: the box of the heading's own ink and the top row of its
// underline (which overlaps the ink's bottom row, so that they touch).
struct RenderedMixedPage {
  quvel::Rect heading;
  std::int32_t underlineTop = 0;
};

inline RenderedMixedPage renderMixedPage(quvel::dictbuild::FontFace& face, CPICT_INFO& page) {
  using quvel::dictbuild::PlacedChar;
  constexpr double kEm = 10.5 / 72 * kDpi;
  const auto place = [&](const char* text, double x, double baseline, int line) {
    const auto run = quvel::dictbuild::shapeCodes(face, quvel::dictbuild::codesFromUtf8(text), false);
    return quvel::dictbuild::placeRun(face, run, kEm, false, x, baseline, 0, line);
  };
  static const char* const kCells[kRows][kColumns] = {
      {"品名", "数量", "単価", "金額", "備考"},
      {"事務用机", "二台", "四万五千円", "九万円", "至急"},
      {"書類棚", "一台", "二万八千円", "二万八千円", "在庫確認"},
      {"回転椅子", "四脚", "一万二千円", "四万八千円", "色は黒"},
  };
  std::vector<PlacedChar> chars = place("御見積書のご案内", kTextLeft, kHeadingBaseline, 0);
  const std::size_t headingChars = chars.size();
  const char* const paragraph[] = {"下記のとおり御見積申し上げます。納期は受注後二週間とします。",
                                   "支払条件は月末締め翌月末払いとし、価格には消費税を含みます。"};
  for (int l = 0; l < 2; ++l) {
    auto run = place(paragraph[l], kTextLeft, kParagraphBaseline + l * 60, 1 + l);
    chars.insert(chars.end(), run.begin(), run.end());
  }
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      auto cell = place(kCells[r][c], kTableLeft + c * kCellW + 30, kTableTop + r * kCellH + 100, 3 + r);
      chars.insert(chars.end(), cell.begin(), cell.end());
    }
  }
  const auto rendered = quvel::dictbuild::renderPlaced(face, chars, kEm, kWidth, kHeight, {}, false);
  const std::size_t row = static_cast<std::size_t>(std::min(rendered.bits.bytesPerRow, page.bytesPerRow));
  for (int y = 0; y < kHeight; ++y) {
    std::memcpy(bitRow(page, y), &rendered.bits.bits[static_cast<std::size_t>(y) * rendered.bits.bytesPerRow], row);
  }
  RenderedMixedPage drawn{{kWidth, kHeight, 0, 0}, 0};
  for (std::size_t i = 0; i < headingChars && i < rendered.chars.size(); ++i) {
    if (!rendered.chars[i].ink) continue;
    const auto& ink = *rendered.chars[i].ink;
    drawn.heading = {std::min(drawn.heading.x1, ink.x1), std::min(drawn.heading.y1, ink.y1),
                     std::max(drawn.heading.x2, ink.x2), std::max(drawn.heading.y2, ink.y2)};
  }
  drawGraphics(page);
  drawn.underlineTop = drawn.heading.y2;
  drawUnderline(page, drawn.heading.x1, drawn.heading.x2, drawn.underlineTop);
  return drawn;
}

}  // namespace mixedpage
