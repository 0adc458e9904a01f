// The horizontal driver on a page drawn in real glyphs (IPA Gothic at
// 400 dpi) with the generated dictionary set of the build (<build>/share/quvel,
// or $QUVEL_DATA_DIR) and the Japanese recogniser itself: a header line, a
// two-column body and the page number "12" in the footer, set apart by
// wide white bands, all stay as text fields through the judgements of the
// area cut. Fails when the set is missing; skipped when the face is not
// installed.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/components.h"
#include "engine/linerecog/tests/data_test_support.h"
#include "records/circular_list.h"
#include "records/fld_list.h"
#include "records/outline_lists.h"
#include "records/text_line_list.h"
#include "engine/layout/segmentation/area_judgements.h"
#include "engine/layout/segmentation/pending_areas.h"
#include "engine/layout/pipeline/segment_horizontal.h"
#include "engine/layout/tests/layout_recogniser.h"
#include "engine/layout/tests/region_fixture.h"
#include "platform/brennick/char_kind.h"
#include "platform/imageio/tests/test_pictures.h"
#include "recog_jpn/kestrun.h"
#include "tools/dictbuild/page_text.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace {

using segtest::RegionFixture;
namespace db = quvel::dictbuild;

constexpr double kEm = 64;  // 11.5 pt at 400 dpi
constexpr std::int32_t kLinePitch = 110;
constexpr std::int32_t kHeaderY = 120, kBodyY = 520, kFooterY = 2300;
constexpr std::int32_t kLeft = 120, kRight = 1040, kFooterX = 880;

const char* const kHeader = "文書画像の領域分割について";
const char* const kBody[2][6] = {
    {"紙の文書を読み取るとき、", "まず画像の中から文字の並", "ぶ領域を探し、行と段落に", "分けてから一文字ずつ認識", "する。見出しや柱、ページ", "番号も本文と同じく扱う。"},
    {"二段組みの本文は左の段か", "ら右の段へと読み進める。", "段の間の白い帯が区切りと", "なり、上下の余白にある柱", "やノンブルは別の欄として", "本文の前後に並べられる。"},
};
const char* const kPageNumber = "１２";

class SegmentPageData : public ::testing::Test {
 protected:
  void SetUp() override {
    segtest::openLayoutRecogniser(&recognizer_);
    if (HasFatalFailure()) return;
  }

  // Draws a line of text with its ink's top left corner near (x, y).
  void draw(db::FontFace& face, RegionFixture& page, const char* utf8, std::int32_t x, std::int32_t y) {
    const std::vector<std::uint16_t> codes = db::codesFromUtf8(utf8);
    db::LineStyle style;
    style.emPx = kEm;
    db::RenderedText text = db::renderLine(face, codes, style, 8, db::Degradation{}, false);
    CPICT_INFO line = datatest::pictureOf(text);
    for (std::int32_t ly = 0; ly < line.height; ++ly)
      for (std::int32_t lx = 0; lx < line.width; ++lx)
        if (imgtest::pixel(line, lx, ly) != 0 && x + lx < page.image().width && y + ly < page.image().height)
          imgtest::setPixel(page.image(), x + lx, y + ly, 1);
  }

  std::unique_ptr<datatest::OpenRecognizer> recognizer_;
};

bool holds(const Fld& f, std::int32_t x, std::int32_t y) { return f.x1 <= x && x <= f.x2 && f.y1 <= y && y <= f.y2; }

TEST_F(SegmentPageData, HeaderBodyAndPageNumberStayAsTextFields) {
  REQUIRE_FACE(face, "ipa-gothic");
  RegionFixture page(2000, 2600);
  page.chars(58, 58, 64, kLinePitch);
  draw(*face, page, kHeader, kLeft, kHeaderY);
  for (int c = 0; c < 2; ++c)
    for (int l = 0; l < 6; ++l) draw(*face, page, kBody[c][l], c == 0 ? kLeft : kRight, kBodyY + l * kLinePitch);
  draw(*face, page, kPageNumber, kFooterX, kFooterY);

  LayoutState& s = page.state();
  s.page = recognizer_->context();
  s.attrs.charKindMask = kKindAll;
  s.origAttrs = s.attrs;
  ASSERT_EQ(extractOutlineList(&s.outlines, &page.image(), s.areaRect, 1, 6, 100000, 1), kComponentOk);
  sortOutlineByY(s.outlines);

  LayoutFlds out{};
  ASSERT_EQ(segmentHorizontal(&out, s, 0), 1);
  std::vector<const Fld*> fields;
  for (const Fld* f : dorvane::listNodes(out.list[kLayoutFields]))
    if (f->attr.kind == kFldKindText) fields.push_back(f);
  std::string got;
  for (const Fld* f : fields)
    got += std::to_string(f->x1) + "," + std::to_string(f->y1) + "-" + std::to_string(f->x2) + "," +
           std::to_string(f->y2) + " ";
  ASSERT_EQ(fields.size(), 4u) << got;
  EXPECT_TRUE(holds(*fields.front(), kLeft + 30, kHeaderY + 30)) << got;
  EXPECT_TRUE(holds(*fields.back(), kFooterX + 30, kFooterY + 30)) << got;
  for (const std::int32_t x : {kLeft, kRight}) {
    int found = 0;
    for (const Fld* f : fields)
      if (holds(*f, x + 30, kBodyY + 30) && holds(*f, x + 30, kBodyY + 5 * kLinePitch + 30)) {
        ++found;
        EXPECT_EQ(numberOfTextLines(f->lines), 6) << x;
      }
    EXPECT_EQ(found, 1) << x << ": " << got;
  }
  freeLayoutFlds(&out);
}

}  // namespace
