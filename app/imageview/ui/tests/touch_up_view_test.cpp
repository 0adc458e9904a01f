// The touch-up tool in the image view offscreen, on a rendered page in
// image-edit mode: a pencil stroke and its undo, copy and paste through
// QClipboard, pictures dropped onto the page, and the selection's picture
// (image-edit-selection.png; scripts/screenshots.sh).

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <cstdlib>
#include <vector>

#include "app/core/ui/dib_painting.h"
#include "app/core/ui/tests/window_pictures.h"
#include "app/imageview/draw_edit.h"
#include "app/imageview/fixtures/fake_image_command_host.h"
#include "app/imageview/tests/image_doc_fixture.h"
#include "app/imageview/ui/ocr_dw_view.h"
#include "app/imageview/ui/tests/fake_view_host.h"
#include "app/imageview/ui/touch_up_port.h"
#include "platform/base/dib.h"

namespace quvel::app {
namespace {

// A white page with lines of text.
QImage renderedPage() {
  QImage image(1000, 700, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  QFont font = p.font();
  font.setPixelSize(36);
  p.setFont(font);
  p.setPen(Qt::black);
  // Baselines run from 100 to 590 (100 + 7 * 70), which leaves blank paper above and below the
  // text for the tests to draw, paste and drop on.
  for (int line = 0; line < 8; ++line) {
    p.drawText(60, 100 + line * 70, QStringLiteral("Touch-up line %1: the quick brown fox").arg(line + 1));
  }
  return image;
}

// Mouse and drop events go to the view's viewport, and the edits are judged by the document's
// pixels rather than by the screen. The page is shown at half size here, so a client point maps to
// twice its value in image pixels: (30, 30) is (60, 60).
class TouchUpView : public test::ImageDocTest {
 protected:
  void SetUp() override {
    test::ImageDocTest::SetUp();
    doc_.TakeNewImage(BitmapToDib(renderedPage(), kDibCompressionNone, 1), 400);
    ASSERT_TRUE(doc_.RegisterNewImage(input("page.tif"), kPageSourceImageFile, nullptr));
    view_.resize(640, 460);
    view_.SetPageImage(doc_.image(), doc_.width(), doc_.height());
    view_.AttachTouchUpTool(&tool_);
    view_.SetAutomation(false);
    view_.SetViewMode(kViewModeEdit);
    view_.show();
    // The tests send their events to a window that is already on screen; a fatal failure here
    // keeps the test body from running.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
  }
  void TearDown() override {
    // Members are destroyed in reverse order, so tool_ goes before view_; detaching first keeps
    // the view from holding a pointer to a destroyed tool.
    view_.AttachTouchUpTool(nullptr);
    test::ImageDocTest::TearDown();
  }
  // Copies the whole block behind the handle, so a snapshot stays as it was while the tool edits
  // the page.
  std::vector<std::uint8_t> pageBytes() const {
    GLockGuard lock(doc_.image());
    const auto* bytes = lock.as<const std::uint8_t>();
    return {bytes, bytes + ghSize(doc_.image())};
  }
  void mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
    QWidget* port = view_.viewport();
    QMouseEvent event(type, p, port->mapToGlobal(p), button, held, Qt::NoModifier);
    QApplication::sendEvent(port, &event);
  }
  // The held buttons are the state after each event, so the release carries none. The single move
  // jumps to the end point, and the tool has to fill in what lies between.
  void drag(QPoint from, QPoint to) {
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
  PageRaster page() const { return *rasterFromDib(doc_.image()); }
  // The page's pixels in `r` (image pixels), row by row.
  std::vector<std::uint32_t> pixels(const Rect& r) const {
    // x2 and y2 are excluded: {60, 60, 260, 120} gives 200 * 60 = 12000 values.
    const PageRaster p = page();
    std::vector<std::uint32_t> out;
    for (int y = r.y1; y < r.y2; ++y) {
      for (int x = r.x1; x < r.x2; ++x) out.push_back(p.pixel(x, y));
    }
    return out;
  }
  bool drop(const QByteArray& png, QPoint at) {
    auto* data = new QMimeData;
    data->setData("image/png", png);
    // A drop goes to the widget that accepted the drag's entry.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view_.viewport(), &enter);
    bool accepted = false;
    if (enter.isAccepted()) {
      QDropEvent event(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(view_.viewport(), &event);
      accepted = event.isAccepted();
    }
    // The two events only borrow the data, so it is freed here, after both.
    delete data;
    return accepted;
  }

  // Declaration order is construction order: view_ is built on viewHost_, port_ on view_, and
  // tool_ on commandHost_ and port_.
  test::FakeViewHost viewHost_;
  COcrDwView view_{viewHost_, 2};
  test::FakeImageCommandHost commandHost_{host_.pages};
  ViewTouchUpPort port_{view_};
  CDrawEdit tool_{doc_, engine_, commandHost_, port_, 2};
};

TEST_F(TouchUpView, PencilStrokeThenUndoGivesThePageBack) {
  const std::vector<std::uint8_t> before = pageBytes();
  tool_.SetTool(kToolPencil);
  drag({300, 20}, {360, 20});  // display row 20: image row 41, above the text
  EXPECT_NE(pageBytes(), before);
  // Column 661 lies between the events at 600 and 720, so it is black only if the stroke was
  // joined up. nearestValue gives black as the page's own format stores it.
  EXPECT_EQ(page().pixel(661, 41), page().nearestValue({0, 0, 0}));
  tool_.Undo();
  EXPECT_EQ(pageBytes(), before);
}

TEST_F(TouchUpView, CopyAndPasteElsewhereThroughTheClipboard) {
  tool_.SetTool(kToolSelect);
  drag({30, 30}, {130, 60});  // the first line's start
  const Rect source = view_.GetEditSelRect();
  EXPECT_EQ(source, (Rect{60, 60, 260, 120}));
  tool_.Copy();
  const QImage copied = QGuiApplication::clipboard()->image();
  EXPECT_EQ(copied.size(), QSize(200, 60));
  // The drag starts at image (400, 600), where the paste lands. This selection is only 20 by 20
  // image pixels, yet the pasted piece keeps its copied 200 by 60.
  drag({200, 300}, {210, 310});  // outside the selection: a new one
  tool_.Paste();
  EXPECT_EQ(pixels(Rect{400, 600, 600, 660}), pixels(source));
  EXPECT_TRUE(rectIsEmpty(view_.GetEditSelRect()));
}

TEST_F(TouchUpView, APngDropLandsAtThePointAndAreaModeRefusesIt) {
  QImage square(40, 30, QImage::Format_RGB32);
  square.fill(Qt::black);
  QByteArray png;
  QBuffer buffer(&png);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
  ASSERT_TRUE(square.save(&buffer, "PNG"));

  view_.SetViewMode(kViewModeArea);
  const std::vector<std::uint8_t> before = pageBytes();
  EXPECT_FALSE(drop(png, {250, 320}));
  EXPECT_EQ(pageBytes(), before);

  view_.SetViewMode(kViewModeEdit);
  EXPECT_TRUE(drop(png, {250, 320}));  // image (500, 640)
  const std::uint32_t black = page().nearestValue({0, 0, 0});
  // 40 * 30 = 1200 values: the picture goes in at one image pixel per picture pixel, whatever the
  // display scale.
  EXPECT_EQ(pixels(Rect{500, 640, 540, 670}), std::vector<std::uint32_t>(1200, black));
  EXPECT_NE(page().pixel(499, 640), black);
}

TEST_F(TouchUpView, TintedSelectionOverThePage) {
  tool_.SetTool(kToolSelect);
  // Covers roughly image (50, 50) to (660, 190), which takes in the first two lines of text.
  drag({25, 25}, {330, 95});
  EXPECT_FALSE(rectIsEmpty(view_.GetEditSelRect()));
  view_.viewport()->repaint();
  test::savePictureIfAsked(view_.grab().toImage(), "image-edit-selection.png");
}

}  // namespace
}  // namespace quvel::app
