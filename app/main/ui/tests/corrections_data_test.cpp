// The page corrections in the program's main window over a rendered page
// (label "data"; skipped without the data set or IPA Gothic): specks
// scattered over the margins removed by the noise removal, and a page
// photographed under yellow light balanced by the automatic colour
// correction.

#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <filesystem>

#include "app/core/dib_blocks.h"
#include "app/core/dib_pictures.h"
#include "app/core/picture_holder.h"
#include "app/imageview/draw_edit.h"
#include "app/imageview/image_commands.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/imageview/page_corrections.h"
#include "app/imageview/ui/ocr_dw_view.h"
#include "app/main/ui/tests/rendered_page_window.h"
#include "app/shell/ui/frame_image_commands.h"
#include "app/shell/ui/page_image_window.h"
#include "engine/frame/fixtures/recognition_page.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
namespace rp = recognitionpage;

// Pixels are packed eight to a byte with the leftmost in the highest bit, and a set bit is ink: x
// = 10 reads byte 1 shifted right by 5. Only valid for a 1-bit picture with x and y inside it.
bool black(const CPICT_INFO& p, int x, int y) {
  return (p.pixels[static_cast<std::size_t>(y) * p.bytesPerRow + x / 8] >> (7 - x % 8)) & 1;
}

// ORs in the bit that black() reads, leaving the other seven pixels of the byte alone; x = 10
// gives byte 1, mask 0x20.
void setBlack(CPICT_INFO& p, int x, int y) {
  p.pixels[static_cast<std::size_t>(y) * p.bytesPerRow + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
}

// The right and bottom edges of `r` are excluded, so an empty rectangle counts 0.
long blackCount(const CPICT_INFO& p, const Rect& r) {
  long n = 0;
  for (int y = r.y1; y < r.y2; ++y)
    for (int x = r.x1; x < r.x2; ++x) n += black(p, x, y) ? 1 : 0;
  return n;
}

class PageCorrectionsWindow : public test::RenderedPageWindowTest {
 protected:
  shell::PageImageWindow& window() { return *frame_->ImageWindow(); }
};

TEST_F(PageCorrectionsWindow, SpecksOfARenderedPageAreRemoved) {
  rp::Page page;
  rp::renderPage(*face_, page);
  // Specks of 2 × 2 pixels every 60 pixels along the empty band above the
  // text.
  std::vector<std::pair<int, int>> specks;
  const int y = page.textArea.y1 / 2;
  ASSERT_GT(y, 4);
  for (int x = 100; x + 2 < page.image.width - 100; x += 60) {
    // d from 0 to 3 gives the offsets (0,0), (1,0), (0,1) and (1,1), the four pixels of one speck.
    for (int d = 0; d < 4; ++d) setBlack(page.image, x + d % 2, y + d / 2);
    specks.emplace_back(x, y);
  }
  const fs::path file = test::writePng(page.image, home_->root() / "specks.png");
  ASSERT_FALSE(file.empty());
  ASSERT_EQ(frame_->LoadImageToView(file.string(), 2, false), 0);
  // black() reads single bits, so a page that loaded at another depth is reduced before anything
  // is counted.
  if (GetDibBitCount(frame_->ImageDoc().image()) != 1) {
    ASSERT_TRUE(window().Commands().ReduceToBlackAndWhite());
  }

  PictureHolder before;
  ASSERT_TRUE(ConvertDibHandleToPict(frame_->ImageDoc().image(), &before.p));
  int present = 0;
  // One pixel, the top left, stands for each speck here and in the count after the removal.
  // Without this check, specks lost on loading would pass as removed.
  for (const auto& [x, sy] : specks) present += black(before.p, x, sy) ? 1 : 0;
  ASSERT_EQ(present, static_cast<int>(specks.size())) << "the specks came in with the page";

  ASSERT_TRUE(window().ImageTools().Corrections().RemoveImageNoise(25, 25));
  PictureHolder after;
  ASSERT_TRUE(ConvertDibHandleToPict(frame_->ImageDoc().image(), &after.p));
  int left = 0;
  for (const auto& [x, sy] : specks) left += black(after.p, x, sy) ? 1 : 0;
  EXPECT_EQ(left, 0) << "specks left";
  const long text = blackCount(before.p, page.textArea);
  // Guards against a removal that clears specks by eating strokes: of 10000 black text pixels at
  // least 9700 must remain.
  EXPECT_GE(blackCount(after.p, page.textArea), text * 97 / 100) << "the text stays";
  EXPECT_EQ(window().ImageTools().TouchUp().ImageEdited(), 1);
}

TEST_F(PageCorrectionsWindow, AColourCastPageIsBalanced) {
  rp::Page page;
  rp::renderPage(*face_, page);
  // The upper part of the page in colour: yellowish paper, brown ink, with
  // the sensor's grain (up to 12 levels either way).
  const int height = std::min(page.image.height, page.textArea.y1 + 900);
  QImage colour(page.image.width, height, QImage::Format_RGB888);
  for (int y = 0; y < height; ++y) {
    auto* row = colour.scanLine(y);
    for (int x = 0; x < page.image.width; ++x) {
      const bool ink = black(page.image, x, y);
      // A hash of the position modulo 25, less 12, gives -12 to 12, the same on every run. Added
      // equally to all three channels it leaves the cast unchanged, and the sums stay between 8
      // and 252, so no byte wraps.
      const int grain = static_cast<int>((static_cast<unsigned>(x) * 2654435761u ^ static_cast<unsigned>(y) * 40503u) % 25) - 12;
      row[3 * x] = static_cast<std::uint8_t>((ink ? 60 : 240) + grain);
      row[3 * x + 1] = static_cast<std::uint8_t>((ink ? 40 : 215) + grain);
      row[3 * x + 2] = static_cast<std::uint8_t>((ink ? 20 : 150) + grain);
    }
  }
  // 11811 dots per metre is 300 dpi.
  colour.setDotsPerMeterX(11811);
  colour.setDotsPerMeterY(11811);
  const fs::path file = home_->root() / "yellow.png";
  ASSERT_TRUE(colour.save(QString::fromStdString(file.string())));
  ASSERT_EQ(frame_->LoadImageToView(file.string(), 2, false), 0);
  ASSERT_EQ(GetDibBitCount(frame_->ImageDoc().image()), 24);

  window().View().SetViewMode(kViewModeEdit);
  EXPECT_TRUE(frame_->OnCommand(kCmdCorrectColourAndBlurAuto));
  PictureHolder result;
  ASSERT_TRUE(ConvertDibHandleToPict(frame_->ImageDoc().image(), &result.p));
  ASSERT_EQ(result.p.bitsPerPixel, 24);
  // The paper: the band above the text.
  double sums[3] = {0, 0, 0};
  long n = 0;
  // The 10 pixel inset keeps the page edges and the start of the text out of the average; n counts
  // pixels, not channel values.
  for (int y = 10; y < page.textArea.y1 - 10; ++y) {
    const std::uint8_t* row = result.p.pixels + static_cast<std::size_t>(y) * result.p.bytesPerRow;
    for (int x = 10; x < result.p.width - 10; ++x, ++n)
      for (int c = 0; c < 3; ++c) sums[c] += row[3 * x + c];
  }
  ASSERT_GT(n, 0);
  // The converted picture stores blue first, unlike the RGB888 image written above, so index 0 is
  // blue and 2 is red.
  const double blue = sums[0] / n;
  const double red = sums[2] / n;
  std::fprintf(stderr, "paper after the correction: red %.0f, green %.0f, blue %.0f\n", red, sums[1] / n, blue);
  EXPECT_LE(red - blue, 20.0) << "was 90 apart";
  // Darkening red to 150 would also close the gap, so blue has to rise from its original 150.
  EXPECT_GE(blue, 200.0) << "the paper stays light";
}

}  // namespace
}  // namespace quvel::app
