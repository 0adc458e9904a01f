// The skew correction in the program's main window over the generated data
// set (label "data"; skipped without it or without IPA Gothic): the page
// reader's rendered page skewed by 2 degrees, straightened by the
// automatic correction (32818) and recognised by the selected-image
// command reads within the page reader's floor for the unskewed page.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <cstring>
#include <filesystem>
#include <memory>

#include "app/document/text_document.h"
#include "app/imageview/ocr_dw_doc.h"
#include "app/imageview/rotate_selected_images.h"
#include "app/main/menu_state.h"
#include "app/main/ui/tests/read_text_rate.h"
#include "app/main/ui/tests/rendered_page_window.h"
#include "engine/frame/fixtures/recognition_page.h"
#include "records/text_cells.h"
#include "tools/dictbuild/tests/test_fonts.h"

namespace quvel::app {
namespace {

namespace fs = std::filesystem;
namespace rp = recognitionpage;

// The 1-bit page as an image, turned by `degrees` about its centre (white
// corners), at its resolution.
QImage turnedPage(const CPICT_INFO& image, double degrees) {
  QImage page(image.width, image.height, QImage::Format_Mono);
  page.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  const int rowBytes = std::min(static_cast<int>(page.bytesPerLine()), static_cast<int>(image.bytesPerRow));
  const auto* bits = static_cast<const std::uint8_t*>(image.pixels);
  for (int y = 0; y < image.height; ++y)
    std::memcpy(page.scanLine(y), bits + static_cast<std::size_t>(y) * image.bytesPerRow, rowBytes);
  QImage grey = page.convertToFormat(QImage::Format_RGB32);
  QImage turned(grey.size(), QImage::Format_RGB32);
  turned.fill(Qt::white);
  QPainter painter(&turned);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.translate(grey.width() / 2.0, grey.height() / 2.0);
  painter.rotate(degrees);
  painter.drawImage(QPointF(-grey.width() / 2.0, -grey.height() / 2.0), grey);
  painter.end();
  QImage out = turned.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
  const int dotsPerMeter = static_cast<int>(image.xResolution / 0.0254 + 0.5);
  out.setDotsPerMeterX(dotsPerMeter);
  out.setDotsPerMeterY(dotsPerMeter);
  return out;
}

class SkewCorrection : public test::RenderedPageWindowTest {
 protected:
  // The character error rate (percent) of recognised page 1 against `page`.
  double errorRate(const rp::Page& page) {
    COcrTxDoc* doc = frame_->TextDocument();
    EXPECT_NE(doc, nullptr);
    if (doc == nullptr) return 100.0;
    return test::errorRatePercent(page, test::pageCodes(*doc));
  }
};

TEST_F(SkewCorrection, ASkewedPageStraightenedReadsWithinTheFloor) {
  rp::Page page;
  rp::renderPage(*face_, page);
  const fs::path file = home_->root() / "skewed-page.png";
  ASSERT_TRUE(turnedPage(page.image, 2.0).save(QString::fromStdString(file.string())));
  ASSERT_EQ(frame_->LoadImageToView(file.string(), 2, false), 0);
  const int id = frame_->GetCurPageId();
  ASSERT_GT(id, 0);
  const GHandle skewed = frame_->ImageDoc().image();

  EXPECT_TRUE(frame_->OnCommand(kCmdSkewAuto));
  EXPECT_NE(frame_->ImageDoc().image(), skewed) << "the page was straightened";
  EXPECT_EQ(frame_->ImageDoc().rotation(), 0);
  EXPECT_EQ(frame_->GetRunMode(), 0);

  EXPECT_TRUE(frame_->OnCommand(kCmdRecognize));
  EXPECT_EQ(frame_->PageList().GetPageStatus(id), 1);
  const double rate = errorRate(page);
  EXPECT_LE(rate, test::kCerFloorPercent);
  std::fprintf(stderr, "character error rate after the correction: %.1f %%\n", rate);
}

}  // namespace
}  // namespace quvel::app
