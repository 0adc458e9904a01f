// GetLayout of a scanned-looking page with the generated dictionary set:
// Japanese paragraphs and a picture, a black band down the left edge, a dark
// band along the bottom and two punch holes in the left margin. With the
// border-noise switch on the bands and holes give no fields; off, the holes
// do.

#include <gtest/gtest.h>

#include <vector>

#include "engine/frame/fixtures/recognition_page.h"
#include "engine/frame/tests/started_engine.h"
#include "engine/frame/page_state.h"
#include "records/circular_list.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace {

namespace rp = recognitionpage;

// What the scan added to the page.
struct ScanMarks {
  quvel::Rect leftBand;
  quvel::Rect bottomBand;
  std::vector<quvel::Rect> holes;
};

void fillDisc(quvel::dictbuild::BitImage& bits, int cx, int cy, int r) {
  for (int y = cy - r; y <= cy + r; ++y) {
    for (int x = cx - r; x <= cx + r; ++x) {
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) bits.set(x, y, true);
    }
  }
}

ScanMarks addScanMarks(rp::Page& page) {
  quvel::dictbuild::BitImage& bits = page.rendered.bits;
  const int w = bits.width, h = bits.height;
  ScanMarks marks{{0, 0, 59, h - 1}, {0, h - 108, w - 1, h - 1}, {}};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool band = x <= marks.leftBand.x2 || y >= marks.bottomBand.y1;
      if (band) bits.set(x, y, true);
    }
  }
  // Filing holes of 3 mm, 80 mm apart, in the left margin.
  for (const int cy : {h / 2 - 472, h / 2 + 472}) {
    fillDisc(bits, 80, cy, 18);
    marks.holes.push_back({62, cy - 18, 98, cy + 18});
  }
  return marks;
}

bool overlaps(const Fld& f, const quvel::Rect& r) {
  return f.x1 <= r.x2 && r.x1 <= f.x2 && f.y1 <= r.y2 && r.y1 <= f.y2;
}

// The fields of the result and separator lists that overlap the rectangle.
int fieldsOver(const quvel::Rect& r) {
  int n = 0;
  const LayoutFlds& layout = pageState().curLayout;
  for (int list : {kLayoutFields, kLayoutHSeparators, kLayoutVSeparators}) {
    if (layout.list[list] == nullptr) continue;
    for (const Fld* f : dorvane::listNodes(layout.list[list])) n += overlaps(*f, r) ? 1 : 0;
  }
  return n;
}

class BorderNoisePage : public dorvane::test::StartedEngineTest {
 protected:
  BorderNoisePage() : StartedEngineTest("border-noise-page") {}
  void TearDown() override {
    SetBorderNoiseRemove(1);
    StartedEngineTest::TearDown();
  }

  // Sets the page up and lays the whole page out. GetLayout's result.
  static int layOutWholePage(const rp::Page& page) {
    const quvel::GHandle dib = dorvane::makeDibFromPicture(page.image);
    if (dib == nullptr) return 0;
    const int setUp = SetLayoutImage(dib, 1, 0, 0, 0, 0, 0, 0);
    quvel::ghFree(dib);
    if (setUp != 0) return -1000 + setUp;
    AreaAttributes defaults = rp::textAreaAttributes();
    Fld* areas = nullptr;
    const int result = GetLayout(nullptr, &defaults, &areas, "", -1, 0);
    freeFldList(&areas);
    return result;
  }
};

TEST_F(BorderNoisePage, BandsAndHolesGiveNoFieldsWhileTheSwitchIsOn) {
  REQUIRE_FACE(face, "ipa-gothic");
  rp::Page page;
  rp::renderPage(*face, page);
  const ScanMarks marks = addScanMarks(page);

  ASSERT_EQ(GetBorderNoiseRemove(), 1);
  ASSERT_EQ(layOutWholePage(page), 1);
  int textOverText = 0;
  for (const Fld* f : dorvane::listNodes(pageState().curLayout.list[kLayoutFields])) {
    textOverText += f->attr.kind == kFldKindText && overlaps(*f, page.textArea) ? 1 : 0;
  }
  EXPECT_GT(textOverText, 0);
  EXPECT_EQ(fieldsOver(marks.leftBand), 0);
  EXPECT_EQ(fieldsOver(marks.bottomBand), 0);
  for (const quvel::Rect& hole : marks.holes) EXPECT_EQ(fieldsOver(hole), 0);

  // Switched off, the holes come back as fields. (The layout drops bands
  // this long along the page's edges by itself, so they give no fields
  // either way.)
  ASSERT_EQ(SetBorderNoiseRemove(0), 0);
  ASSERT_EQ(layOutWholePage(page), 1);
  for (const quvel::Rect& hole : marks.holes) EXPECT_GT(fieldsOver(hole), 0);
}

}  // namespace
