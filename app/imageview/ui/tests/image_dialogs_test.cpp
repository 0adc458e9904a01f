// The two skew dialogs offscreen: the spread dialog's preview, geometry and
// clicks; the reference-line dialog over the image commands (radio
// buttons, a refused line, OK and Cancel). With $QUVEL_SCREENSHOT_DIR set
// both are pictured over a page (manual-rotation-dialog.png,
// spread-skew-dialog.png; scripts/screenshots.sh).

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/core/ui/dib_painting.h"
#include "app/core/ui/tests/window_pictures.h"
#include "app/imageview/fixtures/fake_image_command_host.h"
#include "app/imageview/image_commands.h"
#include "app/imageview/tests/image_doc_fixture.h"
#include "app/imageview/ui/manual_rotation_dialog.h"
#include "app/imageview/ui/ocr_dw_view.h"
#include "app/imageview/ui/skew_dialog.h"
#include "app/imageview/ui/tests/fake_view_host.h"
#include "platform/base/dib.h"

namespace quvel::app {
namespace {

// A spread of two pages: the page $QUVEL_SCREENSHOT_PAGE names on each
// half (fitted), else lines of "text" drawn here; the whole turned by
// `degrees` about its centre. `guide` is a line just below the first line
// of text, turned with it (page pixels).
struct Spread {
  QImage image;
  QLineF guide;
};

// The rows [top, bottom) of the first line of ink of `image`, and its
// columns [left, right); false without ink.
bool firstInkLine(const QImage& image, int& top, int& bottom, int& left, int& right) {
  auto inkAt = [&image](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
  top = -1;
  left = image.width();
  right = 0;
  for (int y = 0; y < image.height(); ++y) {
    bool ink = false;
    for (int x = 0; x < image.width(); ++x) {
      if (!inkAt(x, y)) continue;
      ink = true;
      left = std::min(left, x);
      right = std::max(right, x + 1);
    }
    if (ink && top < 0) top = y;
    if (!ink && top >= 0) {
      bottom = y;
      return true;
    }
  }
  return false;
}

Spread spreadImage(int width, int height, double degrees) {
  QImage flat(width, height, QImage::Format_RGB32);
  flat.fill(Qt::white);
  {
    QPainter p(&flat);
    const char* path = std::getenv("QUVEL_SCREENSHOT_PAGE");
    const QImage text = path != nullptr && *path != '\0' ? QImage(QString::fromUtf8(path)) : QImage();
    for (int half = 0; half < 2; ++half) {
      const QRectF area(half * width / 2.0, 0, width / 2.0, height);
      if (!text.isNull()) {
        const QSizeF fitted = QSizeF(text.size()).scaled(area.size(), Qt::KeepAspectRatio);
        p.drawImage(QRectF(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), text);
        continue;
      }
      for (int row = 0; row < 14; ++row) {
        p.fillRect(QRectF(area.left() + width * 0.06, height * 0.1 + row * height * 0.055, width * 0.38,
                          height * 0.02),
                   Qt::black);
      }
    }
  }
  Spread spread;
  int top = 0, bottom = 0, left = 0, right = 0;
  if (firstInkLine(flat, top, bottom, left, right)) spread.guide = QLineF(left, bottom + 4, right, bottom + 4);
  QTransform turn;
  turn.translate(width / 2.0, height / 2.0).rotate(degrees).translate(-width / 2.0, -height / 2.0);
  spread.guide = turn.map(spread.guide);
  spread.image = QImage(width, height, QImage::Format_RGB32);
  spread.image.fill(Qt::white);
  QPainter p(&spread.image);
  p.setTransform(turn);
  p.drawImage(0, 0, flat);
  return spread;
}

UniqueGHandle dibOfImage(const QImage& image, int bits) {
  return UniqueGHandle(BitmapToDib(image, kDibCompressionNone, bits));
}

// The page shown at 1/4 with `dialog` drawn over it at `at`.
QImage overPage(const QImage& page, QWidget& dialog, QPoint at) {
  QImage shot = page.scaled(page.width() / 4, page.height() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_RGB32);
  QPainter p(&shot);
  p.drawImage(at, dialog.grab().toImage());
  return shot;
}

// `view` as it shows now with `dialog` drawn over it where it stands.
QImage overView(QWidget& view, QWidget& dialog) {
  QImage shot = view.grab().toImage();
  QPainter p(&shot);
  p.drawImage(view.mapFromGlobal(dialog.mapToGlobal(QPoint(0, 0))), dialog.grab().toImage());
  return shot;
}

TEST(SpreadSkewDialog, PreviewSplitAndButtons) {
  const QImage page = spreadImage(2480, 1760, 1.5).image;
  const UniqueGHandle dib = dibOfImage(page, 1);
  CSkewDlg dialog;
  dialog.SetSource(dib.get(), 2480, 1760);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QWidget* frame = dialog.PreviewFrame();
  EXPECT_EQ(frame->geometry(), QRect(1, 1, 158, 113));
  EXPECT_EQ(dialog.SplitColumn(), 77);
  auto* ok = dialog.findChild<QPushButton*>("1");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->pos(), QPoint(163, 5));
  EXPECT_EQ(dialog.width(), ok->width() + 158 + 8);

  // A release outside the preview leaves the split; inside it moves it.
  QTest::mouseRelease(frame, Qt::LeftButton, Qt::NoModifier, QPoint(157, 20));
  EXPECT_EQ(dialog.SplitColumn(), 77);
  QTest::mouseMove(frame, QPoint(40, 30));
  EXPECT_EQ(dialog.Model().HoverColumn(), 40);
  QTest::mouseRelease(frame, Qt::LeftButton, Qt::NoModifier, QPoint(80, 20));
  EXPECT_EQ(dialog.SplitColumn(), 80);
  const QImage shown = frame->grab().toImage();
  EXPECT_EQ(shown.pixelColor(80, 50), QColor(0, 255, 255));
  EXPECT_EQ(shown.pixelColor(40, 50), QColor(0, 255, 0));
  test::savePictureIfAsked(overPage(page, dialog, {230, 170}), "spread-skew-dialog.png");
  ok->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Model().SplitInPage(), 1280);
}

// The image window as the commands see it, with the real dialog.
class DialogCommandHost : public test::FakeImageCommandHost {
 public:
  using test::FakeImageCommandHost::FakeImageCommandHost;
  CManulRotDlg* dialog = nullptr;
  void OpenManualRotationDialog() override { dialog->Create(); }
  void CloseManualRotationDialog() override { dialog->hide(); }
};

class ManualRotationDialog : public test::ImageDocTest {
 protected:
  void SetUp() override {
    test::ImageDocTest::SetUp();
    doc_.TakeNewImage(dibOfImage(page_, 1).release(), 300);
    ASSERT_TRUE(doc_.RegisterNewImage(input("page.tif"), kPageSourceImageFile, nullptr));
    pageView_.resize(640, 460);
    pageView_.SetPageImage(doc_.image(), doc_.width(), doc_.height());
    pageView_.AttachImageCommands(&commands_);
    pageView_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pageView_));
    view_.dialog = &dialog_;
  }
  void TearDown() override {
    pageView_.AttachImageCommands(nullptr);
    test::ImageDocTest::TearDown();
  }
  // The left button drawn from `from` to `to` on the view.
  void drawLine(QPoint from, QPoint to) {
    QWidget* port = pageView_.viewport();
    QMouseEvent press(QEvent::MouseButtonPress, from, port->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(port, &press);
    QMouseEvent move(QEvent::MouseMove, to, port->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(port, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, port->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(port, &release);
  }
  Spread spread_ = spreadImage(2480, 1760, -2.0);
  QImage page_ = spread_.image;
  test::FakeViewHost viewHost_;
  COcrDwView pageView_{viewHost_, 4};
  DialogCommandHost view_{host_.pages};
  ImageCommands commands_{doc_, engine_, view_};
  CManulRotDlg dialog_{commands_, &pageView_};
};

TEST_F(ManualRotationDialog, RadiosRefusalOkAndCancel) {
  view_.rotationBaseline = 1;
  commands_.StartReferenceLineTool();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog_));
  EXPECT_TRUE(dialog_.IsVertical()) << "from RotationBaseline";
  dialog_.findChild<QRadioButton*>("1699")->click();
  EXPECT_FALSE(commands_.ReferenceVertical());
  auto* run = dialog_.findChild<QPushButton*>("1");
  ASSERT_NE(run, nullptr);

  // No line yet: refused, the dialog stays.
  run->click();
  EXPECT_TRUE(dialog_.isVisible());
  EXPECT_EQ(view_.messages, std::vector<std::string>{noSkewMessage()});
  EXPECT_EQ(view_.runMode, kRunModeManualRotation);

  // A line under the page's first line of text, drawn on the view at 1/4.
  dialog_.move(pageView_.mapToGlobal(QPoint(300, 250)));
  const QPoint from = (spread_.guide.p1() / 4).toPoint();
  const QPoint to = (spread_.guide.p2() / 4).toPoint();
  ASSERT_NE(from, to);
  drawLine(from, to);
  ASSERT_NE(commands_.referenceLine(), nullptr);
  EXPECT_EQ(commands_.referenceLine()->state, 2);
  test::savePictureIfAsked(overView(pageView_, dialog_), "manual-rotation-dialog.png");
  run->click();
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_EQ(view_.runMode, 0);
  EXPECT_EQ(engine_.named("RotateImage"), std::vector<std::string>{"RotateImage(8)"});
  EXPECT_NEAR(engine_.lastAngle, std::atan(double(to.y() - from.y()) / (to.x() - from.x())) * 180.0 / kSkewPi, 1e-9);
  EXPECT_NEAR(engine_.lastAngle, -2.0, 0.5) << "the line follows the text";
  EXPECT_EQ(commands_.referenceLine(), nullptr);

  // Cancel: the page stays, the run mode goes back to 0.
  const GHandle before = doc_.image();
  commands_.StartReferenceLineTool();
  ASSERT_TRUE(dialog_.isVisible());
  dialog_.findChild<QPushButton*>("2")->click();
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_EQ(doc_.image(), before);
  EXPECT_EQ(view_.runMode, 0);
}

}  // namespace
}  // namespace quvel::app
