// The layout main on pages of Japanese text scanned as a 1-bit fax: half the
// vertical resolution stretched back. In thin horizontal print the thin
// horizontal strokes are lost and characters fall apart into vertical
// pieces; the layout must still find every line of the page whole, in one
// column and in two: one text line per printed line, spanning it, with
// nothing cut into upper and lower halves or joined across the columns. In
// heavy vertical print the characters of a column run together into one
// component; every column must still come out as text, none as a picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/layout/measures/layout_thresholds.h"
#include "engine/layout/pipeline/layout_main.h"
#include "engine/layout/rules/keisen_params.h"
#include "engine/layout/tests/fake_recogniser.h"
#include "engine/layout/tests/keisen_test_page.h"
#include "engine/layout/tests/region_test_page.h"
#include "records/circular_list.h"
#include "tools/dictbuild/page_text.h"
#include "tools/dictbuild/tests/test_fonts.h"
#include "tools/dictbuild/text_render.h"

namespace {

using keisentest::OwnedLists;
using keisentest::TestPage;
using quvel::dictbuild::Degradation;
using quvel::dictbuild::PageSpec;
using quvel::dictbuild::RenderedText;
using regiontest::OwnedLayout;

constexpr int kDpi = 200;

// Sentences whose lines, in either column width, never hold only a
// closing mark (a lone small mark is dropped as a speck on the fax).
const char kParagraph[] =
    "送られてきた文書は細い明朝体で印刷されていて、横線の多くが受信のときに消えてしまいました。"
    "それでも各行の文字は同じ高さに並び、行と行の間には十分な空白が残っているので、"
    "配置の解析は一行ずつ正しく切り出せるはずです。縦の画だけが残った文字も行からはみ出しません\n";

// A printed or a found line: its box, and the column it lies in.
struct PageLine {
  int column = 0;
  int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
};

bool columnThenTop(const PageLine& a, const PageLine& b) {
  return a.column != b.column ? a.column < b.column : a.y1 < b.y1;
}

// A page of `columns` equal columns side by side, each drawn on its own
// with the scan degradation.
struct ColumnPage {
  int columnWidth = 0;
  std::vector<RenderedText> columns;
};

ColumnPage renderColumns(quvel::dictbuild::FontFace& face, const Degradation& scan, int columns) {
  std::string text;
  for (int i = 0; i < 3; ++i) text += kParagraph;
  PageSpec setup;
  setup.dpi = kDpi;
  setup.widthInch = 6.0 / columns;
  setup.heightInch = 3.4;
  setup.marginInch = columns == 1 ? 0.5 : 0.3;
  ColumnPage page;
  for (int c = 0; c < columns; ++c)
    page.columns.push_back(quvel::dictbuild::renderPage(face, quvel::dictbuild::codesFromUtf8(text), setup, scan, false));
  page.columnWidth = page.columns.front().bits.width;
  return page;
}

// The ink extent of each printed line of the page, in page pixels.
std::vector<PageLine> printedLines(const ColumnPage& page) {
  std::vector<PageLine> lines;
  for (std::size_t c = 0; c < page.columns.size(); ++c) {
    const std::size_t first = lines.size();
    const int shift = static_cast<int>(c) * page.columnWidth;
    for (const auto& ch : page.columns[c].chars) {
      if (!ch.ink) continue;
      const std::size_t at = first + static_cast<std::size_t>(ch.line);
      if (at >= lines.size()) lines.resize(at + 1, PageLine{static_cast<int>(c)});
      PageLine& l = lines[at];
      l.x1 = std::min(l.x1, ch.ink->x1 + shift), l.x2 = std::max(l.x2, ch.ink->x2 + shift);
      l.y1 = std::min(l.y1, ch.ink->y1), l.y2 = std::max(l.y2, ch.ink->y2);
    }
  }
  return lines;
}

// The lines of the text fields of a layout of the whole page as one text
// area, as the page reader lays out a page, and the number of its picture
// fields.
struct LaidOutPage {
  std::vector<PageLine> lines;
  int pictures = 0;
};

LaidOutPage laidOutPage(const ColumnPage& drawn) {
  const int width = drawn.columnWidth * static_cast<int>(drawn.columns.size());
  const int height = drawn.columns.front().bits.height;
  TestPage page(width, height, kDpi), rcg(width, height, kDpi);
  for (std::size_t c = 0; c < drawn.columns.size(); ++c) {
    const quvel::dictbuild::BitImage& bits = drawn.columns[c].bits;
    for (int y = 0; y < bits.height; ++y) {
      for (int x = 0; x < bits.width; ++x) {
        if (bits.black(x, y)) page.fill(x + static_cast<int>(c) * drawn.columnWidth, y,
                                        x + static_cast<int>(c) * drawn.columnWidth, y);
      }
    }
  }
  OwnedLists rules;
  OwnedLayout flds;
  Fld* area = createFld(&flds[kLayoutAreas]);
  area->x1 = 0, area->y1 = 0, area->x2 = width - 1, area->y2 = height - 1;
  area->attr.code = kAreaCodeText;
  layouttest::FakeRecogniser reader;
  EXPECT_EQ(layoutFldList(&flds.flds, page.record(), rcg.record(), &rules.lists, 0, nullptr, reader.context()), 1);
  LaidOutPage found;
  for (const Fld* f : dorvane::listNodes(flds[kLayoutFields])) {
    if (f->attr.kind == kFldKindPicture) ++found.pictures;
    if (f->attr.kind != kFldKindText || f->lines == nullptr) continue;
    for (const TextLine* t : dorvane::listNodes(f->lines))
      found.lines.push_back({t->x1 / drawn.columnWidth, t->x1, t->y1, t->x2, t->y2});
  }
  return found;
}

// Each printed line is matched by exactly one found line of its column
// that spans it across (within a quarter of the line's height) and along
// (within two characters).
void expectLinesWhole(std::vector<PageLine> printed, std::vector<PageLine> found) {
  ASSERT_EQ(found.size(), printed.size());
  std::sort(printed.begin(), printed.end(), columnThenTop);
  std::sort(found.begin(), found.end(), columnThenTop);
  for (std::size_t i = 0; i < printed.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i));
    const PageLine& p = printed[i];
    const PageLine& f = found[i];
    const int height = p.y2 - p.y1 + 1;
    EXPECT_EQ(f.column, p.column);
    EXPECT_LE(std::abs(f.y1 - p.y1), height / 4);
    EXPECT_LE(std::abs(f.y2 - p.y2), height / 4);
    EXPECT_LE(std::abs(f.x1 - p.x1), 2 * height);
    EXPECT_LE(std::abs(f.x2 - p.x2), 2 * height);
  }
}

TEST(BrokenStrokeLayout, EveryLineOfAFaxPageIsFoundWhole) {
  REQUIRE_FACE(face, "ipa-mincho");
  LayoutThresholdInit();
  VLayoutThresholdInit();
  keisenParamInit();
  // A light fax of thin Mincho print: the threshold keeps only the darker
  // half of the blurred strokes, and the rows of the half-resolution scan
  // are repeated.
  Degradation fax;
  fax.blurTenths = 6;
  fax.threshold = 112;
  fax.fax = true;
  fax.seed = 47;
  struct Case {
    const char* name;
    Degradation scan;
    int columns;
  };
  for (const Case& c : {Case{"clean", Degradation{}, 1}, Case{"fax", fax, 1}, Case{"clean, two columns", Degradation{}, 2},
                        Case{"fax, two columns", fax, 2}}) {
    SCOPED_TRACE(c.name);
    const ColumnPage drawn = renderColumns(*face, c.scan, c.columns);
    const std::vector<PageLine> printed = printedLines(drawn);
    ASSERT_GE(printed.size(), 6u * static_cast<std::size_t>(c.columns));
    expectLinesWhole(printed, laidOutPage(drawn).lines);
  }
}

// A page of heavy Gothic print written in columns, right to left, as the
// fax leaves it: the characters of a column run together into components
// nearly twice as wide as the separate marks and pieces that set the
// area's character size.
TEST(BrokenStrokeLayout, HeavyVerticalFaxColumnsStayText) {
  REQUIRE_FACE(face, "vl-gothic");
  LayoutThresholdInit();
  VLayoutThresholdInit();
  keisenParamInit();
  Degradation fax;
  fax.blurTenths = 8;
  fax.threshold = 130;
  fax.fax = true;
  fax.seed = 48;
  // Four weight steps of a Gothic face.
  fax.emboldenX = 4 * 48;
  fax.emboldenY = 4 * 54;
  std::string text;
  for (int i = 0; i < 4; ++i) text += kParagraph;
  PageSpec setup;
  setup.dpi = kDpi;
  setup.widthInch = 6.0;
  setup.heightInch = 7.0;
  setup.marginInch = 0.5;
  setup.vertical = true;
  ColumnPage drawn;
  drawn.columns.push_back(
      quvel::dictbuild::renderPage(*face, quvel::dictbuild::codesFromUtf8(text), setup, fax, false));
  drawn.columnWidth = drawn.columns.front().bits.width;
  std::vector<PageLine> printed = printedLines(drawn);
  ASSERT_GE(printed.size(), 10u);
  const LaidOutPage laid = laidOutPage(drawn);
  EXPECT_EQ(laid.pictures, 0);
  // Each printed column is covered by text lines over most of its length.
  for (const PageLine& p : printed) {
    SCOPED_TRACE("column at x " + std::to_string(p.x1));
    int covered = 0;
    for (const PageLine& f : laid.lines) {
      const int across = std::min(f.x2, p.x2) - std::max(f.x1, p.x1);
      if (across * 2 < p.x2 - p.x1) continue;
      covered += std::max(0, std::min(f.y2, p.y2) - std::max(f.y1, p.y1) + 1);
    }
    EXPECT_GE(covered * 10, (p.y2 - p.y1 + 1) * 9);
  }
}

}  // namespace
